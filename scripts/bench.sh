#!/usr/bin/env bash
# Measures what Nivora costs and prints its tables (Markdown): the program's costs, the shader
# cost and the frames per second of /s: installs the packages, builds Release with the
# benchmarks into build-bench/ (or the folder given), and runs them under private X servers
# with Mesa's software rasteriser. Takes 40 to 50 minutes on 2 cores.
#   scripts/bench.sh [BUILD_DIR]
# NIVORA_BENCH_QUICK=1 runs fewer repetitions (a rough look, not figures to quote).
# NIVORA_BENCH_ONLY=shader prints the shader-cost table alone (a few minutes).
# NIVORA_BENCH_ONLY=fps prints the frames-per-second table alone (about 10 minutes).
# NIVORA_BENCH_ONLY=launch prints the start-up and exit rows alone (a few minutes).
# NIVORA_BENCH_ONLY=rate prints the processor time and frames per second of /s at each frame
# rate alone (about 10 minutes).
# NIVORA_BENCH_ONLY=memory prints the peak memory of /s on one monitor of 1920x1080 and of
# 3840x2160 alone (a few minutes).
# NIVORA_BENCH_ONLY takes several parts too, separated by commas: launch,fps,memory.
# NIVORA_BENCH_BASELINE=REV also builds the program as it was at that git revision and starts
# it in turn with this one for the start-up, exit and frames-per-second rows, which then give
# both and the ratio.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-bench}

"$root/scripts/install-deps.sh" >/dev/null
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DNIVORA_BUILD_BENCH=ON -DNIVORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$dir" -j2 --target nivora nivora_bench nivora_bench_swaptrace >/dev/null

# shellcheck source-path=SCRIPTDIR source=lib/xvfb.sh
. "$root/scripts/lib/xvfb.sh"
work=$(mktemp -d /tmp/nivora-bench.XXXXXX)
cleanup() {
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# -br: a black root, so nothing but the program's own frames is drawn.
# Wide enough for the widget and the two bare windows side by side at 1920x1080.
xvfb_start "$work/wide" -screen 0 5760x1080x24 -dpi 96 -br
wide=$xvfb_display
# The program's full-screen mode on one 1920x1080 screen, and on one 800x600 screen.
xvfb_start "$work/full" -screen 0 1920x1080x24 -dpi 96 -br
full=$xvfb_display
xvfb_start "$work/small" -screen 0 800x600x24 -dpi 96 -br
small=$xvfb_display
xvfb_start "$work/uhd" -screen 0 3840x2160x24 -dpi 96 -br
uhd=$xvfb_display

mkdir -m 700 "$work/runtime"
mkdir -p "$work/config" "$work/cache"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR

bench="$dir/bench/nivora_bench"
if [ -n "${NIVORA_BENCH_BASELINE:-}" ]; then
  rev=$(git -C "$root" rev-parse --short "${NIVORA_BENCH_BASELINE}^{commit}")
  mkdir "$work/baseline"
  git -C "$root" archive "$rev" | tar -x -C "$work/baseline"
  cmake -S "$work/baseline" -B "$work/baseline-build" -DCMAKE_BUILD_TYPE=Release -DNIVORA_BUILD_TESTS=OFF >/dev/null
  cmake --build "$work/baseline-build" -j2 --target nivora >/dev/null
  export NIVORA_BENCH_BASELINE_PROGRAM="$work/baseline-build/nivora" NIVORA_BENCH_BASELINE_NAME="at $rev"
fi
quick=${NIVORA_BENCH_QUICK:-0}
only=${NIVORA_BENCH_ONLY:-}
# Whether the part $1 is to run: all of them without NIVORA_BENCH_ONLY.
wants() {
  [ -z "$only" ] || [[ ",$only," == *",$1,"* ]]
}
renderer=$(DISPLAY="$wide" glxinfo -B 2>/dev/null | sed -n 's/^ *OpenGL renderer string: //p')
glversion=$(DISPLAY="$wide" glxinfo -B 2>/dev/null | sed -n 's/^ *OpenGL version string: //p')
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n1)
qt=$(dpkg-query -W -f='${Version}' libqt5core5a 2>/dev/null || echo unknown)

echo "Machine: $cpu, $(nproc) logical processors, $(awk '/MemTotal/ {printf "%.0f GiB", $2/1048576}' /proc/meminfo);" \
  "$(. /etc/os-release && echo "$PRETTY_NAME"); Qt $qt; $renderer, $glversion"
echo "Load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
if [ -z "$only" ]; then
  echo "| Figure | Measured (median) | Target | Verdict |"
  echo "|---|---|---|---|"
  if [ "$quick" = 1 ]; then
    DISPLAY="$wide" "$bench" frame --quick
    DISPLAY="$wide" "$bench" memory 2000
    DISPLAY="$wide" "$bench" idle 3
  else
    DISPLAY="$wide" "$bench" frame
    DISPLAY="$wide" "$bench" memory 20000
    DISPLAY="$wide" "$bench" idle 5
  fi
fi
if wants launch; then
  [ -n "$only" ] && printf '%s\n%s\n' "| Figure | Measured (median) | Target | Verdict |" "|---|---|---|---|"
  DISPLAY="$full" "$bench" launch "$([ "$quick" = 1 ] && echo 2 || echo 5)"
  echo
fi
if wants shader; then
  echo "Shader cost: mean ms per frame, from the draw until glFinish returns, shipped shaders against the"
  echo "reference shaders (resources/shader/reference), frame by frame in turn over 20 s of shader time"
  echo "in 25 ms steps; the processor-time ratio counts the rasteriser's threads."
  echo
  echo "| Viewport | Frames | Count | Shipped (ms) | Reference (ms) | Shipped/reference | Processor time shipped/reference | Target | Verdict |"
  echo "|---|---|---|---|---|---|---|---|---|"
  if [ "$quick" = 1 ]; then
    DISPLAY="$wide" "$bench" shader --quick
  else
    DISPLAY="$wide" "$bench" shader
  fi
  echo
fi
if wants fps; then
  echo "Frames per second: the program in /s against the bare reference program (the reference shaders"
  echo "drawn straight into a full-screen window with 4 samples, as fast as it can) and against the same"
  echo "bare program drawing the shipped shaders, started in turn; frames whose shader time is 4 to 14 s."
  echo
  echo "| Figure | Measured (median) | Target | Verdict |"
  echo "|---|---|---|---|"
  reps=$([ "$quick" = 1 ] && echo 1 || echo 3)
  DISPLAY="$small" "$bench" fps "$reps"
  DISPLAY="$full" "$bench" fps "$reps"
  echo
fi
if wants rate; then
  seconds=$([ "$quick" = 1 ] && echo 5 || echo 10)
  reps=$([ "$quick" = 1 ] && echo 1 || echo 3)
  echo "Frame rate: the program in /s --fps N, left 4 s after its first frame, then measured over"
  echo "$seconds s: processor time (user + system, all threads, from /proc/<pid>/stat) per wall second, and"
  echo "the frames it presented (buffer swaps showing a new shader time) per second; median of $reps"
  echo "runs, the rates in turn."
  echo
  echo "| Screen | --fps | Processor time (CPU s per s) | Frames presented per s | CPU ms per frame | Runs |"
  echo "|---|---|---|---|---|---|"
  DISPLAY="$small" "$bench" rate "$seconds" "$reps"
  DISPLAY="$full" "$bench" rate "$seconds" "$reps"
  echo
fi
if wants memory; then
  echo "Peak resident memory of one monitor: the program in /s, the bare program (one window, the shipped"
  echo "shaders without samples) and any earlier build in turn, each read 2 s after its first frame."
  echo
  printf '%s\n%s\n' "| Figure | Measured (median) | Target | Verdict |" "|---|---|---|---|"
  reps=$([ "$quick" = 1 ] && echo 2 || echo 3)
  DISPLAY="$full" "$bench" peak "$reps"
  DISPLAY="$uhd" "$bench" peak "$reps"
  echo
fi
echo "Load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
