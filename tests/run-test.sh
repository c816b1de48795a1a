#!/usr/bin/env bash
# Runs one test program under a private Xvfb (1920x1080, 96 dpi, GLX on Mesa) with private
# XDG directories. Usage: run-test.sh PROGRAM [ARGS...]
# NIVORA_XVFB_ARGS replaces the server's screen options (scripts/lib/xvfb.sh starts it).
# NIVORA_TEST_SCALE_FACTOR becomes QT_SCALE_FACTOR (otherwise the scale factors are unset).
#
# A Qt Test program that skipped anything (a "SKIP   :" line) and failed nothing ends with
# exit code 77, which CTest reports as a skip (SKIP_RETURN_CODE). The outcome, with the
# reasons of the skips, is recorded for the test command's summary (scripts/lib/results.sh)
# under NIVORA_TEST_NAME (else the program's name) and the run's NIVORA_RUN_LABEL.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../scripts/lib/xvfb.sh
. "$here/../scripts/lib/xvfb.sh"
# shellcheck source-path=SCRIPTDIR source=../scripts/lib/results.sh
. "$here/../scripts/lib/results.sh"
work=$(mktemp -d /tmp/nivora-test.XXXXXX)
cleanup() {
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/runtime" "$work/config" "$work/home"
chmod 700 "$work/runtime"
read -ra screen <<<"${NIVORA_XVFB_ARGS:--screen 0 1920x1080x24 -dpi 96}"
xvfb_start "$work/xvfb" "${screen[@]}" || exit 1

export DISPLAY=$xvfb_display
export XDG_RUNTIME_DIR="$work/runtime"
export XDG_CONFIG_HOME="$work/config"
export NIVORA_TEST_TMP="$work"
export LIBGL_ALWAYS_SOFTWARE=1
export QT_QPA_PLATFORM=xcb
# No system bus: every suite runs as on mains power, whatever the machine runs on (a laptop
# on battery would halve the frame rates); the battery suite starts a bus of its own.
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-system-bus"
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
# NIVORA_TEST_SCALE_FACTOR runs the program at that device pixel ratio.
if [ -n "${NIVORA_TEST_SCALE_FACTOR:-}" ]; then
  export QT_SCALE_FACTOR="$NIVORA_TEST_SCALE_FACTOR"
fi
"$@" 2>&1 | tee "$work/output"
status=${PIPESTATUS[0]}

name=${NIVORA_TEST_NAME:-$(basename "$1")}
[ -z "${NIVORA_RUN_LABEL:-}" ] || name="$name ($NIVORA_RUN_LABEL)"
skips=$(sed -n 's/^SKIP   : //p' "$work/output" | sort -u | paste -sd ';' -)
if [ "$status" -ne 0 ]; then
  results_record failed "$name" "exit code $status"
  # A program that failed must never look like one that skipped.
  [ "$status" -ne "$results_skip_code" ] || status=1
elif [ -n "$skips" ]; then
  status=$results_skip_code
  results_record skipped "$name" "$skips"
else
  results_record passed "$name"
fi
exit "$status"
