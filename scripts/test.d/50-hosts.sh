#!/usr/bin/env bash
# End to end with the real X11 screen-saver hosts, on the installed Debian package:
#   - the package dist/nivora_<version>_<arch>.deb (the newest; NIVORA_DEB names another),
#     made by scripts/package.sh when there is none, installed with apt-get so that its
#     dependencies resolve, and removed again at the end;
#   - XScreenSaver 6: its daemon with "GL: nivora --root" as its only program,
#     xscreensaver-command -activate, then -deactivate;
#   - the MATE screen saver in a D-Bus session of its own, with the Nivora theme chosen in
#     its settings: mate-screensaver-command --activate, then --deactivate;
#   - the form that XScreenSaver's settings dialog uses for its preview,
#     nivora --root --window-id 0x..., in a window of the test's own
#     (tests/hosts/hostwindow.cpp) that changes its size and then goes away.
# For each host: the package's program runs with -root/--root inside the host's window,
# fills it and shows the sky there; on deactivation it ends with exit code 0 and leaves
# no process behind.
#
# The hosts run as an unprivileged user (NIVORA_E2E_USER, default nivora-e2e, created when
# missing; XScreenSaver runs no programs for root), each with a private home, settings, X
# server and D-Bus session. Exit codes come from strace -f around each host, which reports
# the end of every process below it whoever collects it: XScreenSaver's drawing process
# leaves its programs to init when it goes. Every wait is bounded; the daemons, anything left of them,
# the X servers and the package go in the EXIT trap. No package and no way to make one
# fails the stage.
#
# Environment: NIVORA_DEB, NIVORA_E2E_USER, NIVORA_BUILD_DIR (where the host window helper
# is built; default <repository>/build). Screenshots of failed checks go to out/.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ "$(id -u)" -ne 0 ]; then
  # Installing packages, a user of its own and following that user's processes need root.
  exec sudo --preserve-env=NIVORA_DEB,NIVORA_E2E_USER,NIVORA_BUILD_DIR "$0" "$@"
fi
# The package is installed for the whole machine: two runs of this stage (from two clones)
# take turns instead of installing and removing it under each other.
exec 9>/run/lock/nivora-hosts-stage.lock
flock 9
user=${NIVORA_E2E_USER:-nivora-e2e}
build=${NIVORA_BUILD_DIR:-$root/build}
artifacts="$root/out"
stage_start=$SECONDS

failures=0
passes=0
pass() {
  echo "PASS   : $*"
  passes=$((passes + 1))
}
fail() {
  echo "FAIL!  : $*"
  failures=$((failures + 1))
}
summary() {
  echo "-- host stage took $((SECONDS - stage_start)) s"
  echo "hosts: $passes passed, $failures failed"
}

"$root/scripts/install-deps.sh"

# The package under test.
arch=$(dpkg --print-architecture)
newest_package() {
  local newest="" f
  for f in "$root"/dist/nivora_*_"$arch".deb; do
    [ -f "$f" ] || continue
    if [ -z "$newest" ] || [ "$f" -nt "$newest" ]; then newest=$f; fi
  done
  echo "$newest"
}
# no_package WHY: the hosts cannot be tried; that fails the stage.
no_package() {
  echo "Host tests SKIPPED: $1" >&2
  fail "no package to test"
  summary
  exit 1
}
deb=${NIVORA_DEB:-$(newest_package)}
if [ -z "$deb" ]; then
  [ -x "$root/scripts/package.sh" ] || no_package "no dist/nivora_*_$arch.deb and no scripts/package.sh to make one"
  echo "-- no package in dist/: scripts/package.sh"
  "$root/scripts/package.sh" || no_package "scripts/package.sh failed"
  deb=$(newest_package)
fi
[ -f "$deb" ] || no_package "no package at '${deb:-dist/nivora_*_$arch.deb}'"
deb=$(realpath "$deb")

# The host window of the preview checks, in the build folder as scripts/build.sh makes it.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIVORA_BUILD_TESTS=ON >/dev/null
fi
cmake --build "$build" --target nivora_hostwindow -j2 >/dev/null
hostwindow="$build/tests/hosts/nivora_hostwindow"

# shellcheck source-path=SCRIPTDIR source=../lib/xvfb.sh
. "$root/scripts/lib/xvfb.sh"
work=$(mktemp -d /tmp/nivora-hosts.XXXXXX)
# The user only passes through to its own folders below.
chmod 711 "$work"
installed=0
cleanup() {
  set +e
  local pid
  { exec 4>&-; } 2>/dev/null
  # What this shell started and has not collected yet (the hosts under their strace, the
  # host window, a preview), each with everything below it; then whatever the test user
  # still runs: a program whose host went first has init for a parent.
  for pid in $(jobs -p); do
    [ "$pid" = "$xvfb_pid" ] || [[ " ${xvfb_pids[*]} " == *" $pid "* ]] || stop_tree "$pid"
  done
  for pid in $(pgrep -u "$user" 2>/dev/null); do kill -KILL "$pid" 2>/dev/null; done
  xvfb_stop
  if [ "$installed" = 1 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq nivora >"$work/apt-remove.log" 2>&1 ||
      { echo "apt-get remove nivora failed:" >&2; cat "$work/apt-remove.log" >&2; }
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# Stopped from outside, the stage still cleans up: the EXIT trap runs on these exits.
trap 'exit 130' INT
trap 'exit 143' TERM

# wait_until SECONDS COMMAND...: runs COMMAND every 0.2 s until it succeeds or time is up.
wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.2
  done
}

# running PID: the process exists and is not a zombie.
running() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) && [ -n "$state" ] && [[ $state != Z* ]]
}

# wait_exit SECONDS PID: sets `code` to the exit code of a background program of this
# shell, waiting for it at most SECONDS; 124 when it is still running then (it is ended,
# with everything below it).
wait_exit() {
  local seconds=$1 pid=$2
  code=0
  if ! wait_until "$seconds" eval "! running $pid"; then
    stop_tree "$pid"
    code=124
    return 0
  fi
  wait "$pid" || code=$?
}

# The processes below PID, children before their parents' parents... listed deepest last.
descendants() {
  local pid child
  for child in $(ps -e -o pid=,ppid= | awk -v p="$1" '$2 == p { print $1 }'); do
    echo "$child"
    descendants "$child"
  done
}

# stop_tree PID: ends PID and every process below it, each by its id: SIGTERM, up to 5 s,
# then SIGKILL. The traced processes go before their tracer, which would let them go on.
stop_tree() {
  local top=$1 all
  mapfile -t all < <(descendants "$top")
  stop_processes "${all[@]}" "$top"
}

# use_home HOME [NAME=VALUE...]: from then on "${as_user[@]}" COMMAND... runs COMMAND as the
# test user with a clean environment: that home, this X server, a runtime folder of its
# own and the variables given. The program itself, not a shell, gets the process id.
as_user=()
use_home() {
  local home=$1
  shift
  as_user=(setpriv --reuid="$user" --regid="$user" --clear-groups
    env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$home" USER="$user" LOGNAME="$user" LANG=C.UTF-8
    DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$home/.run" "$@")
}

# new_home NAME: a private home for the test user, in the stage's folder.
new_home() {
  local home="$work/$1"
  mkdir -p "$home/.run"
  chown -R "$user:" "$home"
  chmod 700 "$home" "$home/.run"
  echo "$home"
}

# start_display: a private X server for the next part, open to the test user.
start_display() {
  xvfb_start "$work/xvfb-$1" -screen 0 800x600x24 -dpi 96
  export DISPLAY=$xvfb_display
  xhost "+SI:localuser:$user" >/dev/null
}

# The program that the package installed, as the running process sees it.
program=/usr/libexec/xscreensaver/nivora

# user_program: the test user's one nivora process, if any (zombies do not count).
user_program() {
  local pid
  pid=$(ps -u "$user" -o pid=,stat=,comm= | awk '$3 == "nivora" && $2 !~ /^Z/ { print $1; exit }')
  [ -n "$pid" ] && echo "$pid"
}

# area_stats CROP: mean red, green and blue (0..1) and the standard deviation of the last
# screenshot, whole (CROP empty) or cropped (ImageMagick geometry).
area_stats() {
  if [ -n "$1" ]; then
    convert "$work/screen.png" -gravity southeast -crop "$1" +repage \
      -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b] %[fx:standard_deviation]' info:
  else
    convert "$work/screen.png" -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b] %[fx:standard_deviation]' info:
  fi
}

# sky_on_screen: the whole screen, and its bottom-right quarter, show the sky: more blue
# than green and red, not black, not one flat colour. Leaves the figures in `sky_stats`.
sky_stats=""
sky_on_screen() {
  local whole corner
  import -window root "$work/screen.png" 2>/dev/null || return 1
  whole=$(area_stats "") && corner=$(area_stats 50%x50%+0+0) || return 1
  sky_stats="screen rgb+sd $whole, bottom-right quarter $corner"
  awk -v a="$whole" -v b="$corner" 'BEGIN {
    split(a, w, " "); split(b, c, " ")
    exit !(w[3] > 0.005 && w[3] > w[1] && w[3] >= w[2] && w[4] > 0.005 &&
           c[3] > 0.002 && c[3] > c[1] && c[4] > 0.002)
  }'
}

# keep_screenshot NAME: keeps the last screenshot for a failed check.
keep_screenshot() {
  mkdir -p "$artifacts"
  cp "$work/screen.png" "$artifacts/hosts-$1.png" 2>/dev/null && echo "         screenshot: out/hosts-$1.png"
}

# exit_record LOG PID: what strace wrote about the end of PID ("exited with 0", "killed by
# SIGTERM", ...). Its lines start with the pid, padded with spaces to five characters.
exit_record() {
  sed -n "s/^$2 *+++ \(.*\) +++\$/\1/p" "$1" | head -n1
}
has_exit_record() { [ -n "$(exit_record "$1" "$2")" ]; }

# check_running HOST PID EXPECTED_ARGS: the process is the package's program with the
# host's arguments, inside the window in its XSCREENSAVER_WINDOW that it fills, and the
# sky is on the screen.
check_running() {
  local host=$1 pid=$2 expected=$3 args exe window size child child_size started
  args=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | sed 's/ $//')
  exe=$(readlink -f "/proc/$pid/exe" 2>/dev/null || true)
  if [ "$args" = "$expected" ] && [ "$exe" = "$(readlink -f "$program")" ]; then
    pass "$host runs '$args' ($exe)"
  else
    fail "$host runs '$args' ($exe), expected '$expected' ($(readlink -f "$program"))"
  fi
  window=$(tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | sed -n 's/^XSCREENSAVER_WINDOW=//p')
  started=$SECONDS
  if wait_until 90 sky_on_screen; then
    pass "$host: the sky is on the screen after $((SECONDS - started)) s ($sky_stats)"
  else
    fail "$host: no sky on the screen ($sky_stats)"
    keep_screenshot "$host"
  fi
  # xwininfo -children: '     0x600006 "nivora": ("nivora" "nivora")  800x600+0+0  +0+0'
  size=$(xwininfo -id "$window" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { if (w) print w "x" h }')
  child=$(xwininfo -id "$window" -children 2>/dev/null | grep -E '^ +0x[0-9a-f]+ "nivora"' | head -n1 || true)
  child_size=$(awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+/) { sub(/\+.*/, "", $i); print $i; exit } }' <<<"$child")
  if [ -n "$window" ] && [ -n "$child" ] && [ "$child_size" = "$size" ]; then
    pass "$host: nivora's window fills the host's window $window ($size)"
  else
    fail "$host: XSCREENSAVER_WINDOW '$window' ($size), nivora's window in it: '${child:-none}'"
  fi
}

# check_ended HOST PID STRACE_LOG: after the deactivation the program ends with 0 and no
# nivora process of the test user is left.
check_ended() {
  local host=$1 pid=$2 log=$3 started=$SECONDS record
  if wait_until 30 eval "! running $pid"; then
    wait_until 10 has_exit_record "$log" "$pid" || true
    record=$(exit_record "$log" "$pid")
    if [ "$record" = "exited with 0" ]; then
      pass "$host: nivora ended with exit code 0, $((SECONDS - started)) s after the deactivation"
    else
      fail "$host: nivora ended: '${record:-no exit record}'"
    fi
  else
    fail "$host: nivora still runs 30 s after the deactivation"
  fi
  if wait_until 10 eval "! user_program >/dev/null"; then
    pass "$host: no nivora process left"
  else
    fail "$host: nivora processes left: $(pgrep -a -u "$user" -x nivora | tr '\n' ' ')"
  fi
}

# host_stopped HOST WATCH: the host's daemon has ended once asked to (its strace ends with
# the last process below it) and nothing of the test user runs any more.
host_stopped() {
  local host=$1 watch=$2
  wait_exit 15 "$watch"
  if [ "$code" != 124 ] && wait_until 10 eval "! pgrep -u '$user' >/dev/null"; then
    pass "$host: ends when asked, and nothing of it or of nivora is left"
  else
    fail "$host: left behind: $(pgrep -a -u "$user" | tr '\n' ' ')"
  fi
}

echo "-- package $(basename "$deb")"
if dpkg-query -W -f='${Status}' nivora 2>/dev/null | grep -q "install ok installed"; then
  echo "   (replaces the nivora package that was installed, and removes it at the end)"
fi
installed=1
if DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt-install.log" 2>&1; then
  pass "apt-get install $(basename "$deb")"
else
  cat "$work/apt-install.log" >&2
  fail "apt-get install $(basename "$deb")"
  summary
  exit 1
fi
for f in "$program" /usr/bin/nivora /usr/share/xscreensaver/config/nivora.xml \
  /usr/share/applications/screensavers/nivora.desktop; do
  if [ -e "$f" ] && dpkg -S "$f" 2>/dev/null | grep -q '^nivora:'; then
    pass "the package installs $f"
  else
    fail "the package does not install $f"
  fi
done

if ! id -u "$user" >/dev/null 2>&1; then
  useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
fi

# ---------------------------------------------------------------------------------------
echo "-- XScreenSaver $(dpkg-query -W -f='${Version}' xscreensaver)"
part_start=$SECONDS
start_display xscreensaver
home=$(new_home xscreensaver)
# One program only, no fading, no locking, no power saving: what is on the screen is
# Nivora's alone, and the deactivation needs no password.
cat >"$home/.xscreensaver" <<'EOF'
mode:		one
selected:	0
timeout:	0:30:00
cycle:		0:00:00
lock:		False
lockTimeout:	0:00:00
dpmsEnabled:	False
fade:		False
unfade:		False
splash:		False
verbose:	True
programs:	GL: nivora --root \n
EOF
chown "$user:" "$home/.xscreensaver"
use_home "$home"
# In a D-Bus session of its own, as in a desktop session: without one, Qt's first call on
# the session bus has libdbus start a bus for the display, which outlives the program.
strace -f -q --seccomp-bpf -e trace=none -e signal=none -o "$work/xscreensaver.strace" \
  "${as_user[@]}" dbus-run-session -- xscreensaver -no-splash -verbose >"$work/xscreensaver.log" 2>&1 &
xscreensaver_watch=$!
if wait_until 20 "${as_user[@]}" xscreensaver-command -time >/dev/null 2>&1; then
  "${as_user[@]}" xscreensaver-command -activate >>"$work/xscreensaver-command.log" 2>&1 || true
  if wait_until 30 user_program >/dev/null; then
    pid=$(user_program)
    check_running xscreensaver "$pid" "nivora --root"
    "${as_user[@]}" xscreensaver-command -deactivate >>"$work/xscreensaver-command.log" 2>&1 || true
    check_ended xscreensaver "$pid" "$work/xscreensaver.strace"
    if grep -q "killing pid $pid (nivora)" "$work/xscreensaver.log" &&
      ! grep -qE "pid $pid .*(crashed|unexpectedly|abnormally with status [^0])" "$work/xscreensaver.log"; then
      pass "xscreensaver: its log has it stopping pid $pid, and no crash"
    else
      fail "xscreensaver: its log on pid $pid: $(grep "$pid" "$work/xscreensaver.log" | tr '\n' ' ')"
    fi
  else
    fail "xscreensaver started no nivora within 30 s of the activation"
  fi
  "${as_user[@]}" xscreensaver-command -exit >>"$work/xscreensaver-command.log" 2>&1 || true
else
  fail "the xscreensaver daemon did not answer within 20 s"
fi
host_stopped xscreensaver "$xscreensaver_watch"
if [ "$failures" -gt 0 ]; then
  echo "   xscreensaver's log:"
  sed 's/^/         /' "$work/xscreensaver.log" | tail -n 40
fi
xvfb_stop
echo "-- XScreenSaver took $((SECONDS - part_start)) s"

# ---------------------------------------------------------------------------------------
echo "-- MATE screen saver $(dpkg-query -W -f='${Version}' mate-screensaver)"
part_start=$SECONDS
# The theme's command line as the package's menu entry gives it to the screen saver.
mate_exec=$(sed -n 's/^Exec=//p' /usr/share/applications/screensavers/nivora.desktop | head -n1)
if [[ " $mate_exec " =~ \ --?root\  ]]; then
  pass "mate: the theme's command '$mate_exec' asks for the host's window"
else
  fail "mate: the theme's command '$mate_exec' has no -root"
fi
failures_before=$failures
start_display mate
home=$(new_home mate)
# Settings in a key file of the private home: nothing of a dconf database, nothing shared.
use_home "$home" GSETTINGS_BACKEND=keyfile NO_AT_BRIDGE=1
"${as_user[@]}" gsettings set org.mate.screensaver mode "'single'"
"${as_user[@]}" gsettings set org.mate.screensaver themes "['screensavers-nivora']"
"${as_user[@]}" gsettings set org.mate.screensaver lock-enabled false
chosen=$("${as_user[@]}" gsettings get org.mate.screensaver themes)
if [ "$chosen" = "['screensavers-nivora']" ]; then
  pass "mate: theme chosen through gsettings: $chosen"
else
  fail "mate: gsettings reads back themes $chosen"
fi
strace -f -q --seccomp-bpf -e trace=none -e signal=none -o "$work/mate.strace" \
  "${as_user[@]}" dbus-run-session -- mate-screensaver --no-daemon --debug >"$work/mate.log" 2>&1 &
mate_watch=$!
# The session bus that dbus-run-session made, as the screen saver has it.
mate_bus() {
  local pid
  pid=$(pgrep -u "$user" -x mate-screensave | head -n1) || return 1
  [ -n "$pid" ] || return 1
  bus=$(tr '\0' '\n' <"/proc/$pid/environ" | sed -n 's/^DBUS_SESSION_BUS_ADDRESS=//p')
  [ -n "$bus" ] || return 1
  use_home "$home" GSETTINGS_BACKEND=keyfile NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS="$bus"
  "${as_user[@]}" mate-screensaver-command --query >/dev/null 2>&1
}
if wait_until 20 mate_bus; then
  "${as_user[@]}" mate-screensaver-command --activate >>"$work/mate-command.log" 2>&1 || true
  if wait_until 30 user_program >/dev/null; then
    pid=$(user_program)
    check_running mate "$pid" "$mate_exec"
    "${as_user[@]}" mate-screensaver-command --deactivate >>"$work/mate-command.log" 2>&1 || true
    check_ended mate "$pid" "$work/mate.strace"
  else
    fail "mate-screensaver started no nivora within 30 s of the activation"
  fi
  "${as_user[@]}" mate-screensaver-command --exit >>"$work/mate-command.log" 2>&1 || true
else
  fail "mate-screensaver did not answer on its session bus within 20 s"
fi
host_stopped mate "$mate_watch"
if [ "$failures" -gt "$failures_before" ]; then
  echo "   mate-screensaver's log:"
  grep -vE '^\[[a-z_]+\] gs-(watcher|listener|grab|fade)' "$work/mate.log" | sed 's/^/         /' | tail -n 40
fi
xvfb_stop
echo "-- MATE took $((SECONDS - part_start)) s"

# ---------------------------------------------------------------------------------------
echo "-- the settings dialog's preview: nivora --root --window-id"
part_start=$SECONDS
start_display preview
home=$(new_home preview)
# The settings dialog runs in a desktop session, with its session bus.
use_home "$home"
"${as_user[@]}" dbus-daemon --session --nofork --nopidfile --print-address=1 >"$work/preview-bus" &
preview_bus=$!
if wait_until 10 grep -q . "$work/preview-bus"; then
  use_home "$home" DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$work/preview-bus")"
else
  fail "no session bus for the preview"
fi
rm -f "$work/host.in"
mkfifo "$work/host.in"

# start_preview: a red host window of 320x240 and nivora in it, as the settings dialog
# starts it; sets host_pid, host (the window id) and pid.
start_preview() {
  : >"$work/host.out"
  "$hostwindow" 320 240 60000 <"$work/host.in" >"$work/host.out" &
  host_pid=$!
  exec 4>"$work/host.in"
  host=""
  wait_until 10 grep -q '^window=' "$work/host.out" || return 1
  host=$(sed -n 's/^window=//p' "$work/host.out")
  "${as_user[@]}" nivora --root --window-id "$host" 2>>"$work/preview.log" &
  pid=$!
}

# host_says COMMAND KEY: sends COMMAND to the host window and waits (at most 70 s) for its
# answer line that starts with KEY=; the answer goes to `answer`.
host_says() {
  local before
  before=$(grep -c "^$2=" "$work/host.out" || true)
  echo "$1" >&4
  wait_until 70 eval "[ \$(grep -c '^$2=' '$work/host.out') -gt $before ]" || return 1
  answer=$(grep "^$2=" "$work/host.out" | tail -n1)
}

# The form and its frames.
if start_preview; then
  if host_says "frames 3" frames && [[ $answer != *timeout* ]]; then
    pass "preview draws in the host window $host ($answer)"
    # The size changes as a settings dialog's does. The first frame of the new size must
    # fill the window, and come within five frames: usually the first or the second,
    # but with frames a few milliseconds apart (a small window) a few more can still
    # come at the old size before the program's window has the new one. Following the
    # host by polling, say once a second, would take dozens.
    for size in "640 480" "200 150" "560 420"; do
      if host_says "resize $size" sky; then
        resized=$(grep '^resized=' "$work/host.out" | tail -n1)
        child=$(grep '^child=' "$work/host.out" | tail -n1)
        frames=$(sed -n 's/.* frames=\([0-9]*\).*/\1/p' <<<"$resized")
        if [[ $resized == *covered=1* ]] && [ "${frames:-99}" -le 5 ] && [ "$child" = "child=${size/ /x}" ]; then
          pass "preview fills the host at ${size/ /x} with its first frame of that size ($resized; $child)"
        else
          fail "preview at ${size/ /x}: $resized; $child"
        fi
        if [[ $answer == sky=1* ]]; then
          pass "preview shows the sky at ${size/ /x} ($answer)"
        else
          fail "preview shows no sky at ${size/ /x} ($answer)"
        fi
      else
        fail "host window did not answer the resize to ${size/ /x}"
      fi
    done
  else
    fail "preview drew no frames in the host window ($answer)"
  fi
  # The dialog closes: its preview area goes, and the program with it.
  host_says destroy destroyed || true
  destroyed_at=$SECONDS
  wait_exit 20 "$pid"
  if [ "$code" = 0 ]; then
    pass "preview ends with 0, $((SECONDS - destroyed_at)) s after its host window was destroyed"
  else
    fail "preview after its host window was destroyed: exit code $code"
  fi
else
  fail "the host window helper printed no window"
fi
exec 4>&-
wait_exit 10 "$host_pid"

# Another program chosen in the dialog: the preview gets SIGTERM while its host stays.
if start_preview && host_says "frames 1" frames && [[ $answer != *timeout* ]]; then
  kill -TERM "$pid"
  wait_exit 20 "$pid"
  if [ "$code" = 0 ]; then
    pass "preview ends with 0 on SIGTERM"
  else
    fail "preview on SIGTERM: exit code $code"
  fi
else
  fail "the second preview drew no frames ($answer)"
  wait_exit 1 "$pid"
fi
exec 4>&-
wait_exit 10 "$host_pid"
kill -TERM "$preview_bus"
wait_exit 10 "$preview_bus"
if wait_until 10 eval "! pgrep -u '$user' >/dev/null"; then
  pass "preview: nothing of nivora left"
else
  fail "preview: left behind: $(pgrep -a -u "$user" | tr '\n' ' ')"
fi
if [ -s "$work/preview.log" ]; then
  echo "   the preview's standard error:"
  sed 's/^/         /' "$work/preview.log" | tail -n 20
fi
xvfb_stop
echo "-- preview took $((SECONDS - part_start)) s"

# ---------------------------------------------------------------------------------------
# The package goes again, and its files with it.
installed=0
if DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq nivora >"$work/apt-remove.log" 2>&1 &&
  [ ! -e "$program" ] && [ ! -e /usr/share/applications/screensavers/nivora.desktop ]; then
  pass "apt-get remove nivora takes its files away"
else
  cat "$work/apt-remove.log" >&2
  fail "apt-get remove nivora"
fi

summary
[ "$failures" -eq 0 ]
