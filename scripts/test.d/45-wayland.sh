#!/usr/bin/env bash
# End to end under Wayland: the program of the plain build (<repository>/build, or
# NIVORA_BUILD_DIR) in a headless sway with two outputs of different sizes, HEADLESS-1
# 800x600 and HEADLESS-2 640x480, on a flat grey background:
#   - nivora --layer-shell: the sky on each output; an output made later is covered within
#     5 s; an output switched off costs no line on standard error and the program keeps
#     drawing; SIGTERM ends it with 0; the compositor killed ends it with 1 within 2 s;
#   - nivora /s: the sky on both outputs, no line on standard error at the start, and a key
#     typed through the compositor (wtype) ends it with 0;
#   - nivora /c: the dialog is on the screen (neither the sky nor the background), and
#     Escape closes it with 0;
#   - nivora /p 123: exit code 2 and one line.
# Outputs are judged by grim screenshots with the sky rule of scripts/lib/screen.sh.
#
# sway refuses to run as root: every scenario runs as a user made for the stage
# (nivora-wl-<random>), with a home and a runtime folder (mode 700) of its own and a sway of
# its own. The EXIT trap stops whatever that user runs and removes the user and its files,
# also when the stage fails or is stopped. Without sway (and no way to install it) the stage
# says "Wayland tests SKIPPED: <why>" and ends with 77.
#
# Screenshots of each output in --layer-shell and /s go to out/wayland/ at half size
# (wayland-layer-shell-HEADLESS-1.png, ...), and screenshots of failed checks beside them.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${NIVORA_BUILD_DIR:-$root/build}
artifacts="$root/out/wayland"
stage_start=$SECONDS

# shellcheck source-path=SCRIPTDIR source=../lib/results.sh
. "$root/scripts/lib/results.sh"
# shellcheck source-path=SCRIPTDIR source=../lib/wait.sh
. "$root/scripts/lib/wait.sh"
# shellcheck source-path=SCRIPTDIR source=../lib/screen.sh
. "$root/scripts/lib/screen.sh"

if [ "$(id -u)" -ne 0 ]; then
  # A user of its own for sway needs root.
  command -v sudo >/dev/null || stage_skipped "Wayland tests" "not root and no sudo to make a user for sway"
  exec sudo --preserve-env=NIVORA_BUILD_DIR "$0" "$@"
fi

tools=(sway swaymsg grim wtype convert setpriv useradd)
missing_tools() {
  local t missing=()
  for t in "${tools[@]}"; do command -v "$t" >/dev/null || missing+=("$t"); done
  echo "${missing[*]}"
}
if [ -n "$(missing_tools)" ]; then
  "$root/scripts/install-deps.sh" >/dev/null 2>&1 || true
  [ -z "$(missing_tools)" ] || stage_skipped "Wayland tests" "missing and not installable: $(missing_tools)"
fi

program="$build/nivora"
if [ ! -x "$program" ]; then
  echo "no program at $program: build it first (scripts/build.sh)" >&2
  fail "no program to test"
  checks_summary wayland || true
  exit 1
fi

work=$(mktemp -d /tmp/nivora-wayland.XXXXXX)
# The user only passes through to its own folders below.
chmod 711 "$work"
user=""

# kill_user_processes: whatever the user still runs (swaybg, a program left by a killed
# sway) goes, each by its id.
kill_user_processes() {
  local pid
  for pid in $(pgrep -u "$user" 2>/dev/null); do kill -KILL "$pid" 2>/dev/null || true; done
  wait_until 10 not pgrep -u "$user" || true
}

# cleanup: whatever the user runs goes, then the user and its files.
cleanup() {
  set +e
  local pid
  for pid in $(jobs -p); do stop_tree "$pid"; done
  if [ -n "$user" ] && id -u "$user" >/dev/null 2>&1; then
    kill_user_processes
    find /tmp /var/tmp /dev/shm -xdev -user "$user" -delete 2>/dev/null
    userdel "$user" 2>"$work/userdel.log" || { echo "userdel $user failed:" >&2; cat "$work/userdel.log" >&2; }
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# Stopped from outside, the stage still cleans up: the EXIT trap runs on these exits.
trap 'exit 130' INT
trap 'exit 143' TERM

user="nivora-wl-$(od -An -N3 -tx1 /dev/urandom | tr -d ' \n')"
useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"

# The program where the user may run it: the build folder, or a copy when the user cannot
# reach it (the program needs nothing else beside it).
if ! setpriv --reuid="$user" --regid="$user" --clear-groups test -x "$program"; then
  mkdir -p "$work/bin"
  cp "$program" "$work/bin/"
  chmod 755 "$work/bin" "$work/bin/nivora"
  program="$work/bin/nivora"
fi

# ---------------------------------------------------------------------------------------
# A sway of the user's own for each scenario.

home="" run="" sway_pid="" as_user=()

# new_home NAME: a private home and runtime folder for the user; as_user from then on runs
# a command as the user with a clean environment for them (no compositor yet).
new_home() {
  home="$work/$1"
  run="$home/run"
  mkdir -p "$run" "$home/shots"
  chown -R "$user:" "$home"
  chmod 700 "$home" "$run"
  as_user=(setpriv --reuid="$user" --regid="$user" --clear-groups
    env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$home" USER="$user" LANG=C.UTF-8
    XDG_RUNTIME_DIR="$run" XDG_CONFIG_HOME="$home/config")
}

# The outputs' places and sizes, whenever they come; no bar and no background: swaybg's
# surface is on the background layer too, and sway stacks a later surface of that layer
# below it. Without one, sway clears the outputs to a flat grey.
write_sway_config() {
  cat >"$home/sway.conf" <<'EOF'
output HEADLESS-1 resolution 800x600 position 0 0
output HEADLESS-2 resolution 640x480 position 800 0
output HEADLESS-3 resolution 480x360 position 1440 0
default_border none
EOF
  chmod 644 "$home/sway.conf"
}

sway_ready() { [ -S "$run/wayland-1" ] && compgen -G "$run/sway-ipc.*.sock" >/dev/null; }

# start_sway: sway with HEADLESS-1 and HEADLESS-2 and a keyboard; from then on as_user
# has its sockets. Fails with sway_problem saying what did not come within its time.
sway_problem=""
start_sway() {
  write_sway_config
  "${as_user[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$home/sway.conf" >"$home/sway.log" 2>&1 &
  sway_pid=$!
  sway_problem="no sockets in 30 s"
  wait_until 30 sway_ready || return 1
  as_user+=(WAYLAND_DISPLAY=wayland-1 SWAYSOCK="$(compgen -G "$run/sway-ipc.*.sock" | head -n1)")
  sway_problem="no second output in 10 s"
  "${as_user[@]}" swaymsg -q create_output && wait_until 10 output_active HEADLESS-2 || return 1
  sway_problem="no flat grey on both outputs in 20 s"
  wait_until 20 background_on HEADLESS-1 && wait_until 20 background_on HEADLESS-2 || return 1
  sway_problem="no keyboard on the seat in 10 s"
  hold_keyboard
}

# covered OUTPUT: the output shows something other than sway's grey. A flash of lightning
# can make a moment of the sky fail the sky rule, so the time to cover an output is judged
# by this, and the sky by a longer wait.
covered() { shot "$1" 2>/dev/null && ! background_on_file "$home/shots/$1.png"; }

# background_on OUTPUT: the output shows sway's flat grey (#3F3F3F).
background_on() { shot "$1" 2>/dev/null && background_on_file "$home/shots/$1.png"; }
background_on_file() { [ "$(convert "$1" -format '%k %[hex:p{0,0}]' info:)" = "1 3F3F3F" ]; }

# hold_keyboard: a virtual keyboard on the seat for as long as sway runs (wtype waiting on
# a pipe that never ends). Without devices the seat has no keyboard until a wtype brings
# one, and that wtype's key would reach a client before the client has taken the new
# keyboard; with this one the program has its keyboard from its start, and the keys of a
# later wtype come to it.
hold_keyboard() {
  mkfifo "$home/keyboard"
  "${as_user[@]}" wtype - <>"$home/keyboard" &
  wait_until 10 seat_has_keyboard
}

seat_has_keyboard() { "${as_user[@]}" swaymsg -t get_seats -r 2>/dev/null | grep -q '"type": *"keyboard"'; }

# output_active NAME: sway lists the output as active.
output_active() {
  "${as_user[@]}" swaymsg -t get_outputs -r 2>/dev/null |
    tr -d ' \n' | grep -q "\"name\":\"$1\"[^}]*\"active\":true"
}

# shot NAME: a screenshot of output NAME (all outputs for "all") in $home/shots/NAME.png.
shot() {
  local file="$home/shots/$1.png"
  if [ "$1" = all ]; then "${as_user[@]}" grim "$file"; else "${as_user[@]}" grim -o "$1" "$file"; fi
}

# sky_on_output NAME: output NAME shows the sky (sky_stats says what it showed).
sky_on_output() {
  sky_stats="no screenshot"
  shot "$1" 2>/dev/null && sky_in "$home/shots/$1.png"
}

# keep SHOT AS: a half-size copy of a screenshot in out/wayland/AS.png.
keep() {
  mkdir -p "$artifacts"
  convert "$home/shots/$1.png" -resize 50% "$artifacts/$2.png"
}

# sky_check WHAT SECONDS OUTPUT... : each output shows the sky within SECONDS of the
# call. Fails when one does not.
sky_check() {
  local what=$1 seconds=$2 started=$SECONDS output status=0
  shift 2
  for output in "$@"; do
    if wait_until $((started + seconds - SECONDS)) sky_on_output "$output"; then
      pass "$what: the sky on $output after $((SECONDS - started)) s ($sky_stats)"
    else
      fail "$what: no sky on $output ($sky_stats)"
      keep "$output" "failed-${what//[^a-z0-9-]/}-$output" 2>/dev/null || true
      status=1
    fi
  done
  return "$status"
}

# not_tried WHAT...: checks that need what failed before them fail too, so that they show.
not_tried() {
  local what
  for what in "$@"; do fail "$what: not tried, the program showed no sky"; done
}

# start_program ARGS...: the program as the user under sway, its standard error in
# $home/stderr; program_pid is its process.
program_pid=""
start_program() {
  "${as_user[@]}" QT_QPA_PLATFORM=wayland "$program" "$@" 2>"$home/stderr" >"$home/stdout" &
  program_pid=$!
}

# stderr_clean WHAT: the program has written nothing on standard error.
stderr_clean() {
  if [ ! -s "$home/stderr" ]; then
    pass "$1: no line on standard error"
  else
    fail "$1: standard error says:"
    sed 's/^/         /' "$home/stderr" | head -n 10
  fi
}

# ended_with WHAT SECONDS CODE: the program ends within SECONDS with exit code CODE.
ended_with() {
  wait_exit "$2" "$program_pid"
  if [ "$exit_code" = "$3" ]; then
    pass "$1: exit code $3"
  else
    if [ "$exit_code" = 124 ]; then
      fail "$1: still running after $2 s, expected exit code $3"
    else
      fail "$1: exit code $exit_code, expected $3"
    fi
    sed 's/^/         /' "$home/stderr" | head -n 10
  fi
}

now_ms() { date +%s%3N; }

# program_focused: the window that sway has given the keyboard is the program's. The focus
# reaches the program before any key typed after it.
program_focused() {
  "${as_user[@]}" swaymsg -t get_tree -r 2>/dev/null | python3 -c '
import json, sys
def focused(node):
    if node.get("focused"):
        return node.get("pid")
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        pid = focused(child)
        if pid is not None:
            return pid
    return None
sys.exit(0 if focused(json.load(sys.stdin)) == int(sys.argv[1]) else 1)' "$program_pid"
}

# type_key WHAT KEY...: once the program has the keyboard, wtype types KEY (its arguments).
type_key() {
  local what=$1
  shift
  wait_until 30 program_focused || echo "         ($what: the program has no window with the keyboard)"
  "${as_user[@]}" wtype "$@"
}

# stop_sway: the scenario's compositor and whatever the user still runs go.
stop_sway() {
  local pid
  for pid in $(jobs -p); do stop_tree "$pid"; done
  kill_user_processes
}

# ---------------------------------------------------------------------------------------
# The scenarios.

# pictures_differ A B: two screenshots differ anywhere.
pictures_differ() {
  [ "$(compare -metric AE "$1" "$2" null: 2>&1 >/dev/null || true)" != 0 ]
}

# drawing_on OUTPUT: a fresh screenshot of OUTPUT shows the sky and differs from
# $home/shots/before.png: the program still draws there.
drawing_on() {
  sky_on_output "$1" && pictures_differ "$home/shots/$1.png" "$home/shots/before.png"
}

layer_shell() {
  local started elapsed
  start_program --layer-shell
  if ! sky_check layer-shell 60 HEADLESS-1 HEADLESS-2; then
    sed 's/^/         /' "$home/stderr" | head -n 10
    not_tried "layer-shell: an output made later" "layer-shell: an output switched off" \
      "layer-shell: SIGTERM" "layer-shell: the compositor killed"
    return
  fi
  keep HEADLESS-1 wayland-layer-shell-HEADLESS-1 && keep HEADLESS-2 wayland-layer-shell-HEADLESS-2

  started=$(now_ms)
  "${as_user[@]}" swaymsg -q create_output
  wait_until 10 output_active HEADLESS-3 || true
  if wait_until 60 covered HEADLESS-3; then
    elapsed=$(($(now_ms) - started))
    if [ "$elapsed" -le 5000 ]; then
      pass "layer-shell: an output made later (HEADLESS-3) is covered after $elapsed ms"
    else
      fail "layer-shell: an output made later (HEADLESS-3) is covered after $elapsed ms, more than 5 s"
    fi
    sky_check "layer-shell, an output made later" 60 HEADLESS-3 || true
  else
    fail "layer-shell: an output made later (HEADLESS-3) still shows sway's grey after 60 s"
  fi

  "${as_user[@]}" swaymsg -q output HEADLESS-2 disable
  wait_until 10 not output_active HEADLESS-2 || true
  shot HEADLESS-1 && cp "$home/shots/HEADLESS-1.png" "$home/shots/before.png"
  if wait_until 30 drawing_on HEADLESS-1 && running "$program_pid"; then
    pass "layer-shell: with HEADLESS-2 switched off the program runs and draws on HEADLESS-1"
  else
    fail "layer-shell: with HEADLESS-2 switched off the program does not draw on HEADLESS-1 or has ended ($sky_stats)"
  fi
  stderr_clean "layer-shell, an output switched off"

  kill -TERM "$program_pid" 2>/dev/null || true
  ended_with "layer-shell, SIGTERM" 30 0

  start_program --layer-shell
  if ! sky_check "layer-shell again" 60 HEADLESS-1; then
    not_tried "layer-shell: the compositor killed"
    return
  fi
  started=$(now_ms)
  kill -KILL "$sway_pid"
  { wait "$sway_pid"; } 2>/dev/null || true
  wait_until 30 not running "$program_pid" || true
  elapsed=$(($(now_ms) - started))
  ended_with "layer-shell, the compositor killed" 5 1
  if [ "$elapsed" -le 2000 ]; then
    pass "layer-shell: ended $elapsed ms after the compositor was killed"
  else
    fail "layer-shell: ended $elapsed ms after the compositor was killed (more than 2 s)"
  fi
}

fullscreen() {
  start_program /s
  if ! sky_check /s 60 HEADLESS-1 HEADLESS-2; then
    not_tried "/s, its start" "/s, a key typed through the compositor"
    return
  fi
  keep HEADLESS-1 wayland-fullscreen-HEADLESS-1 && keep HEADLESS-2 wayland-fullscreen-HEADLESS-2
  stderr_clean "/s, its start"
  type_key /s x
  ended_with "/s, a key typed through the compositor" 30 0
}

# dialog_shown: the outputs differ from the empty desktop in empty.png in more than 1% of
# their area, and not by the sky.
dialog_shown() {
  local differing total
  shot all 2>/dev/null || return 1
  differing=$(compare -metric AE -fuzz 2% "$home/shots/all.png" "$home/shots/empty.png" null: 2>&1 || true)
  total=$(identify -format '%[fx:w*h]' "$home/shots/empty.png")
  ! sky_in "$home/shots/all.png" && awk -v d="$differing" -v t="$total" 'BEGIN { exit !(d + 0 > t / 100) }'
}

dialog() {
  shot all && mv "$home/shots/all.png" "$home/shots/empty.png"
  start_program /c
  if wait_until 60 dialog_shown; then
    pass "/c: the dialog is on the screen ($sky_stats)"
  else
    fail "/c: no dialog on the screen ($sky_stats)"
    keep all failed-dialog 2>/dev/null || true
  fi
  type_key /c -k Escape
  ended_with "/c, Escape" 30 0
}

preview() {
  local lines
  start_program /p 123
  ended_with "/p 123" 30 2
  lines=$(grep -c . "$home/stderr" || true)
  if [ "$lines" = 1 ]; then
    pass "/p 123: one line: $(cat "$home/stderr")"
  else
    fail "/p 123: $lines lines on standard error, expected one"
    sed 's/^/         /' "$home/stderr" | head -n 10
  fi
}

# run_scenario TITLE FUNCTION: a fresh home and sway for one scenario, stopped afterwards.
run_scenario() {
  local started=$SECONDS
  echo "-- $1"
  new_home "$2"
  if start_sway; then
    "$2"
  else
    fail "$1: sway did not start: $sway_problem"
    sed 's/^/         /' "$home/sway.log" | tail -n 10
  fi
  stop_sway
  echo "-- $1 took $((SECONDS - started)) s"
}

rm -rf "$artifacts"

# Whether sway runs here at all.
new_home probe
if ! start_sway; then
  echo "   sway's log:"
  sed 's/^/         /' "$home/sway.log" | tail -n 10
  stop_sway
  stage_skipped "Wayland tests" "headless sway does not start: $sway_problem"
fi
stop_sway

run_scenario "nivora --layer-shell" layer_shell
run_scenario "nivora /s" fullscreen
run_scenario "nivora /c" dialog
run_scenario "nivora /p 123" preview

echo "-- Wayland stage took $((SECONDS - stage_start)) s"
checks_summary wayland
