#ifndef NIVORA_BENCH_SETTLEDSCALE_H
#define NIVORA_BENCH_SETTLEDSCALE_H

#include <QSize>
#include <QString>

namespace bench {

// The scale at which the render widget of a full-screen program settled, as the table shows
// it: the last size its picture was given ("iResolution", from the swap trace) against the
// screen's; "n/a" when the trace saw none.
QString settledScale(const QSize &resolution, const QSize &screen);

} // namespace bench

#endif
