#ifndef NIVORA_BENCH_IDLEBENCH_H
#define NIVORA_BENCH_IDLEBENCH_H

#include <QSize>

namespace bench {

// Processor time per second of this process (all threads) while render widgets exist but
// are hidden or covered, and of the full-screen window with the displays on and off,
// against a process with no window at all. Prints the table rows.
bool runIdle(const QSize &size, int seconds);

} // namespace bench

#endif
