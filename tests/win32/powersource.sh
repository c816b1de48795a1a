#!/usr/bin/env bash
# Nivora.scr's frame rate on battery and on mains power, under Wine: it starts on mains
# power, the machine goes on battery and back, and after each change the power-status
# broadcast reaches the program's windows as Windows sends it (nivora_hosthelper
# powerstatus); a second run starts on battery. With FrameRate=10 the program must draw
# about 5 frames a second on battery and 10 on mains.
#
# Wine's GetSystemPowerStatus reads the Linux machine's /sys/class/power_supply. The program
# runs in a mount namespace of its own where a folder of this script's stands there: a mains
# supply whose "online" the script writes, and a discharging battery. The frames are counted by
# Mesa at the buffer swaps (GALLIUM_HUD=fps written to a file when the program's contexts
# go, so the run ends with a key press), one figure a second from the first frame.
#
# The program runs on a 640x480 Xvfb of the script's own, where a loaded machine still
# draws 10 frames a second.
#
# Usage (scripts/test.d/40-windows.sh, with WINEPREFIX set to a prepared prefix):
#   powersource.sh NIVORA_SCR NIVORA_HOSTHELPER
# Exit code 0 when the rate followed, 1 when it did not, 77 (a skip) when no mount namespace
# can be made here or the machine draws too few frames on mains power to tell 10 from 5.
set -u
scr=${1:?usage: powersource.sh NIVORA_SCR NIVORA_HOSTHELPER}
helper=${2:?usage: powersource.sh NIVORA_SCR NIVORA_HOSTHELPER}
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/wait.sh
. "$root/scripts/lib/wait.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/xvfb.sh
. "$root/scripts/lib/xvfb.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/screen.sh
. "$root/scripts/lib/screen.sh"

work=$(mktemp -d /tmp/nivora-power.XXXXXX)
pid=""
cleanup() {
  [ -n "$pid" ] && stop_tree "$pid"
  wine reg delete 'HKCU\Software\Nivora' /f >/dev/null 2>&1
  timeout 60 wineserver -w || wineserver -k
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT

# The namespace: root makes one directly, anyone else through a user namespace as root.
namespace=(unshare --mount)
[ "$(id -u)" = 0 ] || namespace=(unshare --map-root-user --mount)
if ! "${namespace[@]}" true 2>/dev/null; then
  echo "SKIP   : no mount namespace can be made here (${namespace[*]})"
  exit 77
fi

# Wine's server of the caller's display ends first: the one started here serves this display.
timeout 60 wineserver -w || wineserver -k
xvfb_start "$work/xvfb" -screen 0 640x480x24 -dpi 96 || exit 1
export DISPLAY=$xvfb_display

# The machine's power supplies as Linux lists them.
supplies="$work/power_supply"
mkdir -p "$supplies/AC" "$supplies/BAT0" "$work/hud"
echo Mains >"$supplies/AC/type"
echo Battery >"$supplies/BAT0/type"
for pair in present=1 status=Discharging capacity=50 energy_full=50000000 energy_now=25000000 \
  power_now=10000000 voltage_now=12000000; do
  echo "${pair#*=}" >"$supplies/BAT0/${pair%%=*}"
done
mains() { echo "$1" >"$supplies/AC/online"; }
# in_namespace COMMAND...: runs COMMAND where /sys/class/power_supply is the folder above.
in_namespace() {
  # shellcheck disable=SC2016 # expanded by the inner shell
  "${namespace[@]}" sh -c 'mount --bind "$0" /sys/class/power_supply && exec "$@"' "$supplies" "$@"
}
# tell: the broadcast as Windows sends it; prints the AC line status a program reads now.
tell() { in_namespace wine "$helper" powerstatus 2>/dev/null | tr -d '\r' | sed -n 's/^ac_line=//p'; }

# The window of the program and its first frames: the middle of the screen changes.
middle_sum() { import -window root -crop 160x120+240+180 rgb:- 2>/dev/null | md5sum; }
drawing() { [ "$(middle_sum)" != "$first_sum" ]; }

# The seconds since the program's first frame, in tenths.
now() { echo $((($(date +%s%N) - first_frame) / 100000000)); }
# run_scr ONLINE END [SECOND:ONLINE...]: Nivora.scr /s with the mains supply online (1) or
# not (0) at its start; at each SECOND after its first frame the supply changes and the
# broadcast is sent; at END a key ends the program. Sets rates (the figures a second, from
# the first frame), seen (the AC line status a program read at the start and after each
# change) and sent (the tenth of a second after the first frame when each broadcast had been
# delivered: a Wine program takes seconds to start on a loaded machine).
run_scr() {
  local change window
  mains "$1"
  seen=$(tell)
  rm -f "$work/hud/fps"
  in_namespace env GALLIUM_HUD=fps GALLIUM_HUD_VISIBLE=false GALLIUM_HUD_PERIOD=1 \
    GALLIUM_HUD_DUMP_DIR="$work/hud" wine "$scr" /s &
  pid=$!
  first_sum=$(middle_sum)
  if ! wait_until 60 x_windows --onlyvisible --class '^nivora\.scr$' >/dev/null || ! wait_until 60 drawing; then
    echo "FAIL!  : Nivora.scr /s drew nothing within a minute"
    exit 1
  fi
  first_frame=$(date +%s%N)
  sent=""
  for change in "${@:3}"; do
    sleep "$(awk -v t="${change%%:*}" -v n="$(now)" 'BEGIN { print t - n / 10 }')"
    mains "${change#*:}"
    seen="$seen $(tell)"
    sent="$sent $(now)"
  done
  sleep "$(awk -v t="$2" -v n="$(now)" 'BEGIN { print t - n / 10 }')"
  window=$(x_windows --onlyvisible --class '^nivora\.scr$' | head -n1 | cut -d' ' -f1)
  xdotool windowfocus "$window" 2>/dev/null
  xdotool key --clearmodifiers space
  wait_exit 30 "$pid"
  pid=""
  rates=$(paste -sd' ' "$work/hud/fps" 2>/dev/null)
  echo "AC line status read by a program: $seen; frames a second: ${rates:-nothing counted}"
  if [ "$exit_code" != 0 ]; then
    echo "FAIL!  : Nivora.scr /s ended with exit code $exit_code"
    exit 1
  fi
}
# The middle figure of seconds FIRST..LAST of rates; empty when the count did not reach them.
middle() {
  local values
  values=$(tr ' ' '\n' <<<"$rates" | sed -n "$(($1 + 1)),$(($2 + 1))p" | sort -g)
  [ "$(grep -c . <<<"$values")" = $(($2 - $1 + 1)) ] && sed -n "$((($2 - $1) / 2 + 2))p" <<<"$values"
}
# below LIMIT FIGURE...: every figure is there and below LIMIT.
below() { local limit=$1 figure; shift; for figure; do awk -v f="$figure" -v l="$limit" 'BEGIN { exit !(f != "" && f < l) }' || return 1; done; }

wine reg add 'HKCU\Software\Nivora' /v FrameRate /t REG_SZ /d 10 /f >/dev/null
echo "FrameRate=10: on mains power, on battery from second 12, on mains from second 24"
# The first stretch is the longest: a Wine program's first seconds are unsteady.
run_scr 1 36 12:0 24:1
# The stretches compared: from two seconds after a broadcast was delivered (the counter's
# seconds and the first frame seen here differ by up to one) to two seconds before the
# next change began.
read -r to_battery to_mains <<<"$sent"
echo "Broadcasts delivered $((to_battery / 10)).$((to_battery % 10)) s and $((to_mains / 10)).$((to_mains % 10)) s after the first frame"
reach=$(middle 3 10) battery=$(middle $((to_battery / 10 + 2)) 22) back=$(middle $((to_mains / 10 + 2)) 32)
seen_changes=$seen
echo "Started on battery power"
run_scr 0 8
start_battery=$(middle 2 6) seen_changes="$seen_changes, $seen"
echo "Middle figures: $reach on mains, $battery on battery, $back on mains again; $start_battery started on battery"
if [ "$seen_changes" != "1 0 1, 0" ]; then
  echo "FAIL!  : the stand-in supplies did not reach Wine as written ($seen_changes)"
  exit 1
fi
if [ -z "$reach" ] || [ -z "$battery" ] || [ -z "$back" ] || [ -z "$start_battery" ]; then
  echo "FAIL!  : Mesa counted too few seconds"
  exit 1
fi
# On battery at most 5 and the counter's rounding. On mains the whole rate, which a machine
# that draws 7 or more at its start tells clearly from its half; the rate after the return
# may then fall a little below that.
if ! below 5.5 "$battery" "$start_battery"; then
  echo "FAIL!  : more than 5 frames a second on battery power"
  exit 1
fi
if below 7 "$reach"; then
  echo "SKIP   : $reach frames a second on mains power: this machine cannot tell 10 from 5"
  exit 77
fi
if below 6.25 "$back"; then
  echo "FAIL!  : the frame rate did not come back on mains power"
  exit 1
fi
echo "PASS   : the frame rate halves on battery power and comes back on mains power"
