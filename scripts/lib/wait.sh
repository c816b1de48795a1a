# shellcheck shell=bash
# Bounded waits and the ends of processes, for the scripts and the end-to-end stages. Source
# it from bash; it sets no shell option and works with or without `set -euo pipefail`.
#
#   wait_until SECONDS COMMAND...
#     Runs COMMAND (a command or a function, no shell text) every 0.2 s until it succeeds:
#     returns 0 then, or 1 once SECONDS have passed without that.
#   not COMMAND...
#     Succeeds when COMMAND fails; its standard output is dropped. For waits on an end:
#     wait_until 10 not running "$pid".
#   running PID
#     The process exists and has not ended (a zombie has ended).
#   wait_exit SECONDS PID
#     For a background process of this shell: waits at most SECONDS for it to end and sets
#     exit_code to its exit status. When it still runs then, it is stopped with everything
#     below it (stop_tree) and exit_code is 124. Always returns 0.
#   descendants PID
#     The processes below PID, one a line, each listed before its own children.
#   stop_tree PID
#     Stops PID and every process below it, each by its id (stop_processes).
#   stop_processes PID...
#     SIGTERM to each, up to 5 s for all of them to end, then SIGKILL to those left.
#     Children of this shell are also reaped.

# What wait_exit sets for its caller.
# shellcheck disable=SC2034
exit_code=0

wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.2
  done
  return 0
}

not() { ! "$@" >/dev/null; }

running() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) && [ -n "$state" ] && [[ $state != Z* ]]
}

wait_exit() {
  local seconds=$1 pid=$2
  exit_code=0
  if ! wait_until "$seconds" not running "$pid"; then
    stop_tree "$pid"
    exit_code=124
    return 0
  fi
  wait "$pid" 2>/dev/null || exit_code=$?
  return 0
}

descendants() {
  local child
  for child in $(ps -e -o pid=,ppid= | awk -v p="$1" '$2 == p { print $1 }'); do
    echo "$child"
    descendants "$child"
  done
}

# The processes below go before the top one: a tracer that went first would let the
# processes it traces go on.
stop_tree() {
  local all
  mapfile -t all < <(descendants "$1")
  stop_processes "${all[@]}" "$1"
}

stop_processes() {
  local pid i left=()
  [ $# -gt 0 ] || return 0
  for pid in "$@"; do kill -TERM "$pid" 2>/dev/null || true; done
  for ((i = 0; i < 50; i++)); do
    left=()
    for pid in "$@"; do
      if kill -0 "$pid" 2>/dev/null; then left+=("$pid"); fi
    done
    [ ${#left[@]} -gt 0 ] || break
    sleep 0.1
  done
  for pid in "${left[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  for pid in "$@"; do wait "$pid" 2>/dev/null || true; done
  return 0
}
