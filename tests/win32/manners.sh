#!/usr/bin/env bash
# Nivora.scr under Wine where Windows' own screen savers have manners of their own:
#   - /s ends with 0 when another program takes the foreground (WM_ACTIVATEAPP with FALSE),
#     and does not while "Manual close" is on;
#   - a click on the dialog's check box is in the registry after a logoff ends the process
#     (WM_QUERYENDSESSION, WM_ENDSESSION, then the process ended at once), and after a
#     forced one (the process ended without a message);
#   - /p with a handle that is no window ends at once with 1 and one line saying why.
# The other program and the logoff are played by nivora_sessionhelper.exe
# (tests/win32/sessionhelper.cpp).
#
# Usage: manners.sh NIVORA_SCR SESSION_HELPER
# WINEPREFIX must name a prepared prefix and DISPLAY its X server, as
# scripts/test.d/40-windows.sh has them. Prints one PASS/FAIL line per check; the exit code
# is the number of failed checks (0: all passed).
set -u
scr=${1:?usage: manners.sh NIVORA_SCR SESSION_HELPER}
helper=${2:?usage: manners.sh NIVORA_SCR SESSION_HELPER}
if [ -z "${WINEPREFIX:-}" ] || [ ! -f "$WINEPREFIX/system.reg" ] || [ -z "${DISPLAY:-}" ]; then
  echo "FAIL!  : WINEPREFIX must name a prepared Wine prefix and DISPLAY its server"
  exit 1
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/wait.sh
. "$root/scripts/lib/wait.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/screen.sh
. "$root/scripts/lib/screen.sh"
unset QT_QPA_PLATFORM
export WINEDEBUG=${WINEDEBUG:--all}
work=$(mktemp -d /tmp/nivora-manners.XXXXXX)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do running "$pid" && stop_tree "$pid"; done
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
pass() { echo "PASS   : $*"; }
fail() {
  echo "FAIL!  : $*"
  failures=$((failures + 1))
}

manual_close() { wine reg add 'HKCU\Software\Nivora' /v ManualClose /t REG_SZ /d "$1" /f >/dev/null; }
clear_settings() { wine reg delete 'HKCU\Software\Nivora' /f >/dev/null 2>&1 || true; }
# The option as the registry holds it, type and data ("REG_SZ true"); empty when missing.
stored_option() {
  { wine reg query 'HKCU\Software\Nivora' /v ManualClose 2>/dev/null || true; } | tr -d '\r' |
    awk '$1 == "ManualClose" { print $2, $3 }'
}
# start ARG...: Nivora.scr in the background; sets pid.
start() {
  wine "$scr" "$@" &
  pid=$!
  pids+=("$pid")
}
# The largest visible X window of Nivora.scr as "id width height", if any.
scr_window() {
  local id geometry best="" area=0 w h
  while read -r id geometry; do
    IFS='x+' read -r w h _ <<<"$geometry"
    if [ $((w * h)) -gt "$area" ]; then area=$((w * h)); best="$id $w $h"; fi
  done < <(x_windows --onlyvisible --class '^nivora\.scr$')
  [ -n "$best" ] && echo "$best"
}
full_screen() { local id w h; read -r id w h < <(scr_window) && [ "${w:-0}" -ge 1920 ] && [ "${h:-0}" -ge 1080 ]; }
dialog_shown() { local id w h; read -r id w h < <(scr_window) && [ "${w:-0}" -gt 100 ] && [ "${w:-0}" -lt 1920 ]; }
# press KEY...: on the program's largest window, given the keyboard focus first (there is no
# window manager to give it).
press() {
  local id
  read -r id _ < <(scr_window) || return 0
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id" 2>/dev/null || true
  xdotool key --clearmodifiers "$@" 2>/dev/null || true
}
# other_program HOLD_MS: the helper's window takes the foreground and stays HOLD_MS; sets
# other to its process and leaves what it printed in $work/other.out.
other_program() {
  wine "$helper" activate "$1" >"$work/other.out" 2>/dev/null &
  other=$!
  pids+=("$other")
}

# /s, another program takes the foreground: the program ends with 0.
deactivation_ends() {
  clear_settings
  start /s
  if ! wait_until 60 full_screen; then
    fail "/s: no full-screen window"
    wait_exit 1 "$pid"
    return
  fi
  other_program 10000
  wait_exit 30 "$pid"
  if [ "$exit_code" = 0 ]; then
    pass "/s ends with 0 when another program takes the foreground"
  else
    fail "/s after another program took the foreground: exit code $exit_code ($(tr -d '\r' <"$work/other.out"))"
  fi
  wait_exit 30 "$other"
}

# The same with "Manual close" on: the program stays until Alt+F4.
deactivation_with_manual_close() {
  manual_close true
  start /s
  if ! wait_until 60 full_screen; then
    fail "/s with manual close: no full-screen window"
    wait_exit 1 "$pid"
    clear_settings
    return
  fi
  other_program 3000
  wait_exit 30 "$other"
  if grep -q '^foreground=1' <(tr -d '\r' <"$work/other.out") && running "$pid"; then
    pass "/s with manual close stays when another program takes the foreground"
  else
    fail "/s with manual close: foreground taken: $(tr -d '\r' <"$work/other.out"), still running: $(running "$pid" && echo yes || echo no)"
  fi
  press alt+F4
  wait_exit 30 "$pid"
  clear_settings
}

# logoff_keeps_click [forced]: /c, a click on the check box (space: it has the focus), then
# a logoff, or a forced one.
logoff_keeps_click() {
  local how=${1:-}
  clear_settings
  start /c
  if ! wait_until 60 dialog_shown; then
    fail "/c: no dialog"
    wait_exit 1 "$pid"
    return
  fi
  # The preview draws the first frames; a key before the dialog is active is lost.
  sleep 2
  press space
  sleep 1
  local said
  said=$(wine "$helper" endsession Nivora.scr ${how:+"$how"} 2>/dev/null | tr -d '\r' | paste -sd' ')
  wait_exit 30 "$pid"
  local value
  value=$(stored_option)
  if [ "$value" = "REG_SZ true" ]; then
    pass "/c: the click is in the registry after a ${how:+$how }logoff ($said)"
  else
    fail "/c: after a click and a ${how:+$how }logoff ($said) the registry holds '${value:-nothing}'"
  fi
  clear_settings
}

# /p HANDLE, no window: exit code 1 and one line.
no_host_ends() {
  local handle=$1 lines
  wine "$scr" /p "$handle" >/dev/null 2>"$work/err" &
  pid=$!
  pids+=("$pid")
  wait_exit 30 "$pid"
  lines=$(tr -d '\r' <"$work/err")
  if [ "$exit_code" = 1 ] && [ "$lines" = "Nivora.scr: /p $handle: no such window" ]; then
    pass "/p $handle ends with 1: $lines"
  else
    fail "/p $handle: exit code $exit_code, said '$lines'"
  fi
}

deactivation_ends
deactivation_with_manual_close
logoff_keeps_click
logoff_keeps_click forced
no_host_ends 0
no_host_ends abc
no_host_ends 4294967296
no_host_ends 12345678
exit "$failures"
