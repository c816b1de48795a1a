# shellcheck shell=bash
# Private virtual X servers (Xvfb) for the scripts and the test runner. Source it from bash;
# it sets no shell option and works with or without `set -euo pipefail`.
#
#   xvfb_start FILE_PREFIX [XVFB_OPTION...]
#     Starts Xvfb on a free display of its own choosing (-displayfd), with -nolisten tcp and
#     +extension GLX followed by the options given (default: -screen 0 1920x1080x24 -dpi 96;
#     a later option wins, so -extension GLX turns GLX off again). The server's output goes
#     to FILE_PREFIX.log and its display number to FILE_PREFIX.display. Waits until the
#     server is ready for clients, at most NIVORA_XVFB_TIMEOUT seconds (default 10), then
#     sets xvfb_display (":N") and xvfb_pid and adds the pid to xvfb_pids; DISPLAY is left
#     to the caller. When the server ends early or stays silent, prints why and its log to
#     standard error, stops it and returns 1.
#     Call it in the script's own shell, not in a command substitution or a pipeline: such
#     a subshell would keep the server's pid to itself.
#   xorg_two_monitors_start FILE_PREFIX
#     Starts the Xorg server with two monitors side by side of the tests
#     (tests/common/xorg-two-monitors.sh: 800x600 at (0,0), 640x480 at (800,0); it needs
#     root or the rights of Xorg.wrap) with its files in FILE_PREFIX.d/, and waits for it as
#     xvfb_start does, at most 30 s. Sets xvfb_display and xvfb_pid and adds the pid to
#     xvfb_pids as xvfb_start does; on failure prints why to standard error and returns 1.
#   xvfb_stop [PID...]
#     Stops the given servers, or every one that xvfb_start or xorg_two_monitors_start
#     started and that is not stopped yet: SIGTERM, up to 5 s to end, then SIGKILL; reaps
#     them. Always returns 0, so it can go into an EXIT trap of a script under `set -e`
#     without changing its exit status.
#
# It also brings scripts/lib/wait.sh (bounded waits, stopping processes).
#
# A script calls xvfb_stop from its EXIT trap. That trap does not run when the script is
# killed, nor when bash dies of SIGTERM or SIGINT while a foreground command runs; so each
# server is also started with setpriv --pdeathsig TERM where that works, which ends it as
# soon as the shell that started it is gone.

# What xvfb_start sets for its caller.
# shellcheck disable=SC2034
xvfb_pids=() xvfb_pid="" xvfb_display=""

# shellcheck source-path=SCRIPTDIR source=wait.sh
. "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

_xvfb_launcher=()
if setpriv --pdeathsig TERM true 2>/dev/null; then
  _xvfb_launcher=(setpriv --pdeathsig TERM)
fi

# _server_reported FILE PID: the first line of FILE is a display number (":N" or N) with
# its line end (a line without one is not complete yet), or PID has ended.
_server_reported() {
  local line
  { read -r line <"$1" && [[ $line =~ ^:?[0-9]+$ ]]; } 2>/dev/null || not running "$2"
}

xvfb_start() {
  local prefix=${1:?usage: xvfb_start FILE_PREFIX [XVFB_OPTION...]}
  shift
  [ $# -gt 0 ] || set -- -screen 0 1920x1080x24 -dpi 96
  local seconds=${NIVORA_XVFB_TIMEOUT:-10} who=${0##*/} number="" pid status=0
  [[ $seconds =~ ^[1-9][0-9]*$ ]] || seconds=10
  # Emptied here, before the server opens it, so that nothing of an earlier run is read.
  : >"$prefix.display" || return 1
  "${_xvfb_launcher[@]}" Xvfb -displayfd 3 -nolisten tcp +extension GLX "$@" \
    3>"$prefix.display" </dev/null >"$prefix.log" 2>&1 &
  pid=$!
  xvfb_pids+=("$pid")
  # The server writes its display number and a newline once it accepts clients.
  wait_until "$seconds" _server_reported "$prefix.display" "$pid" || true
  if read -r number <"$prefix.display" 2>/dev/null && [[ $number =~ ^[0-9]+$ ]]; then
    xvfb_pid=$pid
    xvfb_display=":$number"
    return 0
  fi
  if kill -0 "$pid" 2>/dev/null; then
    echo "$who: Xvfb did not report a display within $seconds s; its log ($prefix.log):" >&2
  else
    wait "$pid" 2>/dev/null || status=$?
    echo "$who: Xvfb ended (exit status $status) before it reported a display; its log ($prefix.log):" >&2
  fi
  cat "$prefix.log" >&2 || true
  xvfb_stop "$pid"
  return 1
}

xorg_two_monitors_start() {
  local prefix=${1:?usage: xorg_two_monitors_start FILE_PREFIX} pid display=""
  local script
  script="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tests/common/xorg-two-monitors.sh"
  : >"$prefix.display" || return 1
  "$script" "$prefix.d" >"$prefix.display" 2>"$prefix.log" </dev/null &
  pid=$!
  xvfb_pids+=("$pid")
  wait_until 30 _server_reported "$prefix.display" "$pid" || true
  display=$(grep -m1 '^:[0-9]' "$prefix.display" || true)
  if [ -z "$display" ]; then
    echo "${0##*/}: no two-monitor X server (Xorg with the dummy driver):" \
      "$(tr '\n' ' ' <"$prefix.log")" >&2
    xvfb_stop "$pid"
    return 1
  fi
  xvfb_pid=$pid
  xvfb_display=$display
}

xvfb_stop() {
  local pid keep=()
  [ $# -gt 0 ] || set -- "${xvfb_pids[@]}"
  stop_processes "$@"
  for pid in "${xvfb_pids[@]}"; do
    if [[ " $* " != *" $pid "* ]]; then keep+=("$pid"); fi
  done
  xvfb_pids=("${keep[@]}")
  if [ -n "$xvfb_pid" ] && [[ " $* " == *" $xvfb_pid "* ]]; then
    xvfb_pid=""
    xvfb_display=""
  fi
  return 0
}
