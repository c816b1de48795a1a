#ifndef NIVORA_BENCH_SETTLEDSCALE_H
#define NIVORA_BENCH_SETTLEDSCALE_H

#include <QString>

namespace bench {

// The scale at which the render widget of the program with process id `pid` settled, as the
// table shows it: "n/a" while the program tells no such scale.
QString settledScale(qint64 pid);

} // namespace bench

#endif
