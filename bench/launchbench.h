#ifndef NIVORA_BENCH_LAUNCHBENCH_H
#define NIVORA_BENCH_LAUNCHBENCH_H

namespace bench {

// Starts the real program (/s, then /c) `repetitions` times each, with a cold and with a
// warm shader cache: time from the process start to its first frame presented, the part of
// it spent compiling shaders, the peak resident memory of /s, and the time from a key press
// in /s to its last window leaving the screen and to the process's exit. Prints the table rows. With NIVORA_BENCH_BASELINE_PROGRAM set,
// that earlier build is started in turn with the program in every row and each figure is
// also given as a ratio to it (named by NIVORA_BENCH_BASELINE_NAME).
bool runLaunch(int repetitions);

// Peak resident memory of the program in /s on the X server's one screen, against the bare
// program (one window drawing the shipped shaders without samples) and any earlier build
// (NIVORA_BENCH_BASELINE_PROGRAM), started in turn `repetitions` times each with a warm
// shader cache, each read 2 s after its first frame. Prints one row.
bool runPeak(int repetitions);

} // namespace bench

#endif
