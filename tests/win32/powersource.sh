#!/usr/bin/env bash
# Nivora.scr's frame rate on battery and on mains power, under Wine: it starts on battery,
# the machine goes on mains power and back, and after each change the power-status broadcast
# reaches the program's windows as Windows sends it (nivora_hosthelper powerstatus). With
# FrameRate=10 the program must draw about 5 frames a second on battery and 10 on mains.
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
  "${namespace[@]}" sh -c 'mount --bind "$0" /sys/class/power_supply && exec "$@"' "$supplies" "$@"
}
# tell: the broadcast as Windows sends it; prints the AC line status a program reads now.
tell() { in_namespace wine "$helper" powerstatus 2>/dev/null | tr -d '\r' | sed -n 's/^ac_line=//p'; }

# The window of the program and its first frames: the middle of the screen changes.
middle_sum() { import -window root -crop 160x120+240+180 rgb:- 2>/dev/null | md5sum; }
drawing() { [ "$(middle_sum)" != "$first_sum" ]; }

wine reg add 'HKCU\Software\Nivora' /v FrameRate /t REG_SZ /d 10 /f >/dev/null
mains 0
seen_start=$(tell)
in_namespace env GALLIUM_HUD=fps GALLIUM_HUD_VISIBLE=false GALLIUM_HUD_PERIOD=1 \
  GALLIUM_HUD_DUMP_DIR="$work/hud" wine "$scr" /s &
pid=$!
first_sum=$(middle_sum)
if ! wait_until 60 x_windows --onlyvisible --class '^nivora\.scr$' >/dev/null || ! wait_until 60 drawing; then
  echo "FAIL!  : Nivora.scr /s drew nothing within a minute"
  exit 1
fi
# Seven seconds on battery, seven on mains, seven on battery again.
sleep 7
mains 1
seen_mains=$(tell)
sleep 7
mains 0
seen_battery=$(tell)
sleep 7
window=$(x_windows --onlyvisible --class '^nivora\.scr$' | head -n1 | cut -d' ' -f1)
xdotool windowfocus "$window" 2>/dev/null
xdotool key --clearmodifiers space
wait_exit 30 "$pid"
pid=""
echo "AC line status read by a program: $seen_start at the start, $seen_mains and $seen_battery after the changes"
rates=$(paste -sd' ' "$work/hud/fps" 2>/dev/null)
echo "Frames a second (FrameRate=10; battery, mains from second 7, battery from second 14): ${rates:-nothing counted}"
if [ "$exit_code" != 0 ] || [ "$seen_start $seen_mains $seen_battery" != "0 1 0" ]; then
  echo "FAIL!  : exit code $exit_code; the stand-in supplies did not reach Wine as written"
  exit 1
fi
# The middle figure of seconds FIRST..LAST; empty when the count did not reach them.
middle() {
  local values
  values=$(tr ' ' '\n' <<<"$rates" | sed -n "$(($1 + 1)),$(($2 + 1))p" | sort -g)
  [ "$(grep -c . <<<"$values")" = $(($2 - $1 + 1)) ] && sed -n "$((($2 - $1) / 2 + 2))p" <<<"$values"
}
battery=$(middle 2 5) mains_rate=$(middle 9 12) back=$(middle 16 19)
echo "Middle figures: $battery on battery, $mains_rate on mains, $back on battery again"
if [ -z "$battery" ] || [ -z "$mains_rate" ] || [ -z "$back" ]; then
  echo "FAIL!  : Mesa counted too few seconds"
  exit 1
fi
# On battery at most 5 and the counter's rounding; on mains the whole rate, which a machine
# that draws 7 or more tells clearly from its half.
if ! awk -v b="$battery" -v c="$back" 'BEGIN { exit !(b <= 5.5 && c <= 5.5) }'; then
  echo "FAIL!  : more than 5 frames a second on battery power"
  exit 1
fi
if awk -v m="$mains_rate" 'BEGIN { exit !(m < 7) }'; then
  echo "SKIP   : $mains_rate frames a second on mains power: this machine cannot tell 10 from 5"
  exit 77
fi
echo "PASS   : the frame rate halves on battery power and comes back on mains power"
