#!/usr/bin/env bash
# Sets up, builds and runs the screen saver: installs only what building and running the
# program needs (scripts/install-deps.sh --program) and builds only the program, without the
# test suites, into build-demo/. With a display it opens the configuration dialog (pass /s
# for full screen); without one it runs full screen on a virtual X server, saves a screenshot
# and says where it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-demo"
"$root/scripts/install-deps.sh" --program
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DNIVORA_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target nivora -j"$(nproc)"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$build/nivora" "$@"
fi

out="$root/out"
mkdir -p "$out"
# shellcheck source-path=SCRIPTDIR source=lib/xvfb.sh
. "$root/scripts/lib/xvfb.sh"
work=$(mktemp -d /tmp/nivora-demo.XXXXXX)
cleanup() {
  if [ -n "${app:-}" ]; then kill "$app" 2>/dev/null || true; fi
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT
xvfb_start "$work/xvfb" -screen 0 1280x720x24 -dpi 96
export DISPLAY=$xvfb_display
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config"

"$build/nivora" /s &
app=$!
# Wait for the sky to be on screen (the software renderer may take a while on a busy
# machine), then keep the screenshot.
shown=0
for _ in $(seq 1 90); do
  sleep 1
  import -window root "$work/shot.png"
  if [ "$(convert "$work/shot.png" -format '%[fx:maxima.b > 0.02]' info:)" = 1 ]; then
    shown=1
    break
  fi
done
cp "$work/shot.png" "$out/nivora-screen.png"
if [ "$shown" != 1 ]; then
  echo "nothing was drawn on the virtual display within 90 s" >&2
  exit 1
fi
echo "The sky is on the virtual display after ${SECONDS} s."
sleep 2
import -window root "$out/nivora-screen.png"
# Any key ends the screen saver.
xdotool key space
for _ in $(seq 1 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then
  echo "nivora did not end on a key press" >&2
  exit 1
fi
wait "$app"
app=""
echo "Nivora ran full screen on a virtual display and ended on a key press."
echo "Screenshot: $out/nivora-screen.png"
