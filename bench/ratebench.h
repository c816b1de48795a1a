#ifndef NIVORA_BENCH_RATEBENCH_H
#define NIVORA_BENCH_RATEBENCH_H

namespace bench {

// Processor time per second and frames presented per second of the real program in
// `/s --fps N` on this screen, at 40, 20 and 10 fps: each run started with the swap trace
// preloaded, left to settle for `settleSeconds` after its first frame (the first frames
// compile shaders), then measured over `seconds`; the rates in turn, `repetitions` times.
// Prints one Markdown table row per rate, the medians.
bool runRate(int seconds, int settleSeconds, int repetitions);

} // namespace bench

#endif
