#ifndef NIVORA_BENCH_FPSBENCH_H
#define NIVORA_BENCH_FPSBENCH_H

#include <QString>

namespace bench {

// The bare reference program: one full-screen window with 4 samples and its own context that
// draws the reference shaders (resources/shader/reference) straight into the window, frame
// after frame as fast as it can, the shader time being the milliseconds since its first frame
// began. It stops after `seconds` or at SIGTERM. Returns the process's exit code. With
// `shipped` it draws the program's own shaders instead, the least the program could do; with
// `samples` 0 into a window without samples, as the program draws. With `scale` below 1 it
// draws the picture that much smaller and scales it up, as the program does on a slow driver;
// with `intervalMs` it begins a frame at most every that many milliseconds, as the program's
// repaint timer does (a frame that takes longer is followed at once by the next).
int runBare(int seconds, bool shipped, int samples = 4, qreal scale = 1.0, int intervalMs = 0);

// Frames per second of the real program in /s against the bare reference program on the same
// screen, and against the bare program with the shipped shaders: all three started in turn,
// `repetitions` times each, with the swap trace preloaded; the frames counted are those whose
// shader time lies in [from, to) seconds. With NIVORA_BENCH_BASELINE_PROGRAM set, that earlier
// build's /s is started in turn with them too. Prints a row per comparison.
bool runFps(int repetitions, double from, double to);

} // namespace bench

#endif
