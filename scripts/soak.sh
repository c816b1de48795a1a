#!/usr/bin/env bash
# Runs the preview for a long time under AddressSanitizer and LeakSanitizer and records
# its resident memory and what it shows at a fixed interval. Fails when the preview draws
# nothing, when the picture in its host is the same at two samples in a row (it stopped
# drawing), when resident memory grows beyond noise after the warm-up, when the program does
# not end cleanly on SIGTERM, or when any leak or sanitizer report is written.
#   scripts/soak.sh [SECONDS [INTERVAL]]   default: one hour, one sample a minute
# The sanitizer build in build-asan/ is configured when it is not there yet and brought up
# to date before the run, so that the soak runs the program as it is now. The samples are
# written to build-asan/soak/rss.csv (seconds since the first frame, resident KiB, 1 when
# the picture changed since the previous sample, else 0).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-asan"
duration=${1:-3600}
interval=${2:-60}
supp="$root/tests/sanitizers"
# shellcheck source-path=SCRIPTDIR source=lib/xvfb.sh
. "$root/scripts/lib/xvfb.sh"

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNIVORA_BUILD_TESTS=ON -DNIVORA_SANITIZE=ON >/dev/null
fi
cmake --build "$build" --target nivora -j2 >/dev/null

out="$build/soak"
rm -rf "$out"
mkdir -p "$out/reports" "$out/runtime" "$out/config" "$out/program"
chmod 700 "$out/runtime"
# A copy of its own, so that a failure log would land in the soak's folder.
cp "$build/nivora" "$out/program/Soak.scr"

# shellcheck disable=SC2317  # only called from the EXIT trap
cleanup() {
  if [ -n "${app:-}" ]; then kill -KILL "$app" 2>/dev/null || true; fi
  xvfb_stop
}
trap cleanup EXIT

# The preview's host is the root window of a screen the size of a preview area: it lives
# as long as the server, so the preview runs until it is told to stop.
xvfb_start "$out/xvfb" -screen 0 320x240x24 -dpi 96
export DISPLAY=$xvfb_display
host=$(xwininfo -root | awk '/Window id:/ {print $4}')

# A small quarantine: freed memory that ASan holds back to catch late uses would otherwise
# look like growth for the first minutes of every run.
export ASAN_OPTIONS="detect_leaks=1:quarantine_size_mb=8:suppressions=$supp/asan.supp:log_path=$out/reports/asan"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp:log_path=$out/reports/ubsan"
# Keeps Mesa's driver loaded until exit (see scripts/test.d/20-sanitizers.sh).
dri=$(find /usr/lib/*-linux-gnu/dri -name swrast_dri.so 2>/dev/null | head -n1 || true)
XDG_RUNTIME_DIR="$out/runtime" XDG_CONFIG_HOME="$out/config" LIBGL_ALWAYS_SOFTWARE=1 \
  QT_QPA_PLATFORM=xcb LD_PRELOAD="$dri" "$out/program/Soak.scr" /p "$((host))" &
app=$!

# picture: a checksum of what the screen, that is the preview's host, shows now.
picture() {
  local sum
  if ! sum=$(import -window root rgb:- | md5sum); then
    echo "soak: could not read the screen" >&2
    exit 1
  fi
  echo "${sum%% *}"
}

# The run is timed from the preview's first frame: how soon that comes depends on the
# machine, and is no part of the verdict.
launched=$SECONDS
first=$(picture) || exit 1
last=$first
for ((i = 0; i < 600; i++)); do
  [ "$last" = "$first" ] || break
  if ! kill -0 "$app" 2>/dev/null; then
    echo "soak: the preview ended by itself before it drew anything" >&2
    exit 1
  fi
  sleep 0.2
  last=$(picture) || exit 1
done
if [ "$last" = "$first" ]; then
  echo "soak: the preview drew nothing within 120 s" >&2
  exit 1
fi
echo "soak: the preview draws, $((SECONDS - launched)) s after its start"

echo "seconds,rss_kib,picture_changed" >"$out/rss.csv"
start=$SECONDS
while :; do
  sleep "$interval"
  if ! kill -0 "$app" 2>/dev/null; then
    echo "soak: the preview ended by itself after $((SECONDS - start)) s" >&2
    exit 1
  fi
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$app/status")
  # The sky drifts all the time: a picture that is the same as at the last sample is one
  # that nothing has been drawn into since.
  now=$(picture) || exit 1
  changed=0
  if [ "$now" != "$last" ]; then changed=1; fi
  last=$now
  echo "$((SECONDS - start)),$rss,$changed" >>"$out/rss.csv"
  echo "soak: $((SECONDS - start)) s, resident $rss KiB, picture $([ "$changed" = 1 ] && echo changed || echo UNCHANGED)"
  [ $((SECONDS - start)) -ge "$duration" ] && break
done

# A polite stop: the program tears down as after a normal end, and LeakSanitizer checks
# at exit.
kill -TERM "$app"
code=0
wait "$app" || code=$?
app=""
status=0
if [ "$code" -ne 0 ]; then
  echo "soak: the preview ended with $code on SIGTERM" >&2
  status=1
fi
if compgen -G "$out/reports/*" >/dev/null; then
  cat "$out"/reports/* >&2
  status=1
fi

# Drawing: the picture changed between every two samples.
still=$(awk -F, 'NR > 1 && $3 == 0 { printf "%s%d-%d s", (n++ ? ", " : ""), prev, $1 } NR > 1 { prev = $1 }' "$out/rss.csv")
if [ -n "$still" ]; then
  echo "soak: the picture did not change from one sample to the next ($still): the preview stopped drawing" >&2
  status=1
else
  echo "soak: the picture changed between every two samples"
fi

# Growth after the warm-up (the first third of the samples): the last sample against the
# smallest sample after warm-up, allowed max(4 MiB, 3 %) of noise.
verdict=$(awk -F, 'NR > 1 { rss[n++] = $2 }
  END {
    if (n < 3) { print "too few samples"; exit }
    w = int(n / 3); if (w < 1) w = 1
    base = rss[w]; for (i = w; i < n; i++) if (rss[i] < base) base = rss[i]
    grow = rss[n - 1] - base; allow = base * 0.03; if (allow < 4096) allow = 4096
    printf "%s: grew %d KiB after warm-up (allowed %d KiB), %d samples\n", (grow > allow ? "GROWTH" : "flat"), grow, allow, n
  }' "$out/rss.csv")
echo "soak: $verdict"
case "$verdict" in flat*) ;; *) status=1 ;; esac
exit "$status"
