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
# Each host is a scenario of its own (a function below): its own X server, home, settings
# and D-Bus session, and a tear-down that stops whatever it started. The hosts run as an
# unprivileged user (NIVORA_E2E_USER, default nivora-e2e; XScreenSaver runs no programs for
# root). Exit codes come from strace -f around each host, which reports the end of every
# process below it whoever collects it: XScreenSaver's drawing process leaves its programs
# to init when it goes. Every wait is bounded. No package and no way to make one fails the
# stage.
#
# The stage leaves the machine as it found it, also when it fails or is stopped (the EXIT
# trap): the package goes again, a nivora package that was installed before is put back
# (from a copy dpkg-repack makes of it first), and the user goes again, with its files in
# /tmp, when the stage made it.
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

# shellcheck source-path=SCRIPTDIR source=../lib/results.sh
. "$root/scripts/lib/results.sh"
# shellcheck source-path=SCRIPTDIR source=../lib/wait.sh
. "$root/scripts/lib/wait.sh"
# shellcheck source-path=SCRIPTDIR source=../lib/xvfb.sh
. "$root/scripts/lib/xvfb.sh"
# shellcheck source-path=SCRIPTDIR source=../lib/screen.sh
. "$root/scripts/lib/screen.sh"

summary() {
  echo "-- host stage took $((SECONDS - stage_start)) s"
  checks_summary hosts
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
  summary || true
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

# The program that the package installs, as the running process sees it, and the files
# that it must install.
program=/usr/libexec/xscreensaver/nivora
desktop_entry=/usr/share/applications/screensavers/nivora.desktop
package_files=("$program" /usr/bin/nivora /usr/share/xscreensaver/config/nivora.xml "$desktop_entry")

work=$(mktemp -d /tmp/nivora-hosts.XXXXXX)
# The user only passes through to its own folders below.
chmod 711 "$work"

# ---------------------------------------------------------------------------------------
# The machine before and after the stage.
touched=0       # the stage has installed (or tried to install) the package under test
previous_deb="" # a copy of the nivora package that was installed before, to put back
user_made=0     # the stage made the test user

# end_scenario: stops what a scenario left running: what this shell started and has not
# collected yet (a host under its strace, the host window, a preview), each with everything
# below it, then whatever the test user still runs (a program whose host went first has
# init for a parent), then the X servers.
end_scenario() {
  local pid
  { exec 4>&-; } 2>/dev/null || true
  for pid in $(jobs -p); do
    [[ " ${xvfb_pids[*]} " == *" $pid "* ]] || stop_tree "$pid"
  done
  if id -u "$user" >/dev/null 2>&1; then
    for pid in $(pgrep -u "$user" 2>/dev/null); do kill -KILL "$pid" 2>/dev/null || true; done
    wait_until 10 not pgrep -u "$user" || true
  fi
  xvfb_stop
}

# put_back: no trace of the package under test; the package that was there before, the
# way it was; no test user where there was none.
put_back() {
  if [ "$touched" = 1 ]; then
    if dpkg-query -W -f='${Status}\n' nivora 2>/dev/null | grep -qv 'not-installed'; then
      DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq nivora >"$work/apt-purge.log" 2>&1 ||
        { echo "apt-get purge nivora failed:" >&2; cat "$work/apt-purge.log" >&2; }
    fi
  fi
  if [ -n "$previous_deb" ]; then
    if DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$previous_deb" \
      >"$work/apt-restore.log" 2>&1; then
      echo "-- put back the nivora package that was installed before: ${previous_deb##*/}"
    else
      echo "putting back the nivora package that was installed before failed; a copy: $artifacts/${previous_deb##*/}" >&2
      cat "$work/apt-restore.log" >&2
      mkdir -p "$artifacts" && cp "$previous_deb" "$artifacts/"
    fi
  fi
  if [ "$user_made" = 1 ]; then
    # A user made a moment ago owns nothing else in these folders.
    find /tmp /var/tmp /dev/shm -xdev -user "$user" -delete 2>/dev/null || true
    userdel "$user" 2>"$work/userdel.log" || { echo "userdel $user failed:" >&2; cat "$work/userdel.log" >&2; }
  fi
}

cleanup() {
  set +e
  end_scenario
  put_back
  rm -rf "$work"
}
trap cleanup EXIT
# Stopped from outside, the stage still cleans up: the EXIT trap runs on these exits.
trap 'exit 130' INT
trap 'exit 143' TERM

# ---------------------------------------------------------------------------------------
# The test user and what it runs.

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

# start_display NAME: a private X server for the scenario, open to the test user.
start_display() {
  xvfb_start "$work/xvfb-$1" -screen 0 800x600x24 -dpi 96
  export DISPLAY=$xvfb_display
  xhost "+SI:localuser:$user" >/dev/null
}

# user_program: the test user's one nivora process, if any (zombies do not count).
user_program() {
  local pid
  pid=$(ps -u "$user" -o pid=,stat=,comm= | awk '$3 == "nivora" && $2 !~ /^Z/ { print $1; exit }')
  [ -n "$pid" ] && echo "$pid"
}

# exit_record LOG PID: what strace wrote about the end of PID ("exited with 0", "killed by
# SIGTERM", ...). Its lines start with the pid, padded with spaces to five characters.
exit_record() {
  sed -n "s/^$2 *+++ \(.*\) +++\$/\1/p" "$1" | head -n1
}
has_exit_record() { [ -n "$(exit_record "$1" "$2")" ]; }

# child_size WINDOW: the size (WIDTHxHEIGHT) of WINDOW's first child named "nivora". One
# line of xwininfo -children: '     0x600006 "nivora": ("nivora" "nivora")  800x600+0+0  +0+0'
child_size() {
  local id name rest
  while read -r id name rest; do
    [[ $id =~ ^0x[0-9a-f]+$ && $name == '"nivora":' ]] || continue
    [[ $rest =~ \)\ +([0-9]+x[0-9]+)\+ ]] && echo "${BASH_REMATCH[1]}" && return 0
  done < <(xwininfo -id "$1" -children 2>/dev/null)
  return 1
}

# check_running HOST PID EXPECTED_ARGS: the process is the package's program with the
# host's arguments, inside the window in its XSCREENSAVER_WINDOW that it fills, and the
# sky is on the screen, also in the screen's bottom-right quarter.
check_running() {
  local host=$1 pid=$2 expected=$3 args exe window size child started
  args=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | sed 's/ $//')
  exe=$(readlink -f "/proc/$pid/exe" 2>/dev/null || true)
  if [ "$args" = "$expected" ] && [ "$exe" = "$(readlink -f "$program")" ]; then
    pass "$host runs '$args' ($exe)"
  else
    fail "$host runs '$args' ($exe), expected '$expected' ($(readlink -f "$program"))"
  fi
  window=$(tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | sed -n 's/^XSCREENSAVER_WINDOW=//p')
  started=$SECONDS
  if wait_until 90 sky_on -k "$work/screen.png" "" 400x300+400+300; then
    pass "$host: the sky is on the screen after $((SECONDS - started)) s ($sky_stats)"
  else
    fail "$host: no sky on the screen ($sky_stats)"
    mkdir -p "$artifacts"
    cp "$work/screen.png" "$artifacts/hosts-$host.png" 2>/dev/null && echo "         screenshot: out/hosts-$host.png"
  fi
  size=""
  if [ -n "$window" ]; then size=$(window_geometry "$window" | sed 's/+.*//'); fi
  child=$(child_size "${window:-none}" || true)
  if [ -n "$window" ] && [ -n "$child" ] && [ "$child" = "$size" ]; then
    pass "$host: nivora's window fills the host's window $window ($size)"
  else
    fail "$host: XSCREENSAVER_WINDOW '$window' ($size), nivora's window in it: ${child:-none}"
  fi
}

# check_ended HOST PID STRACE_LOG: after the deactivation the program ends with 0 and no
# nivora process of the test user is left.
check_ended() {
  local host=$1 pid=$2 log=$3 started=$SECONDS record
  if wait_until 30 not running "$pid"; then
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
  if wait_until 10 not user_program; then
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
  if [ "$exit_code" != 124 ] && wait_until 10 not pgrep -u "$user"; then
    pass "$host: ends when asked, and nothing of it or of nivora is left"
  else
    fail "$host: left behind: $(pgrep -a -u "$user" | tr '\n' ' ')"
  fi
}

# show_log_on_failure FAILED_BEFORE TITLE FILE [FILTER_REGEX]: the last lines of a host's
# log when the scenario has failed checks, without the lines FILTER_REGEX matches.
show_log_on_failure() {
  [ "$checks_failed" -gt "$1" ] || return 0
  echo "   $2:"
  grep -vE "${4:-^\$^}" "$3" | sed 's/^/         /' | tail -n 40
}

# ---------------------------------------------------------------------------------------
# The scenarios.

# run_scenario TITLE FUNCTION: runs one scenario, then its tear-down, whatever it left.
run_scenario() {
  local started=$SECONDS
  echo "-- $1"
  "$2"
  end_scenario
  echo "-- $1 took $((SECONDS - started)) s"
}

# The package: installed with its files; the test user, made when missing.
install_package() {
  local version
  if dpkg-query -W -f='${Status}' nivora 2>/dev/null | grep -q "install ok installed"; then
    version=$(dpkg-query -W -f='${Version}' nivora)
    mkdir -p "$work/previous"
    if (cd "$work/previous" && dpkg-repack nivora >"$work/repack.log" 2>&1); then
      previous_deb=$(find "$work/previous" -name 'nivora_*.deb' | head -n1)
    fi
    if [ -z "$previous_deb" ]; then
      cat "$work/repack.log" >&2
      fail "no copy of the nivora package $version that is installed; it stays, and the hosts are not tried"
      return 1
    fi
    echo "   (nivora $version is installed: it goes now and comes back at the end)"
    # Out first: apt-get takes a package of the version already installed for installed,
    # and would leave the files of the one that was there.
    touched=1
    if ! DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq nivora >"$work/apt-purge.log" 2>&1; then
      cat "$work/apt-purge.log" >&2
      fail "apt-get purge of the nivora package $version that was installed"
      return 1
    fi
  fi
  touched=1
  if DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt-install.log" 2>&1; then
    pass "apt-get install $(basename "$deb")"
  else
    cat "$work/apt-install.log" >&2
    fail "apt-get install $(basename "$deb")"
    return 1
  fi
  local f
  for f in "${package_files[@]}"; do
    if [ -e "$f" ] && dpkg -S "$f" 2>/dev/null | grep -q '^nivora:'; then
      pass "the package installs $f"
    else
      fail "the package does not install $f"
    fi
  done
  if ! id -u "$user" >/dev/null 2>&1; then
    if ! useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"; then
      fail "useradd $user"
      return 1
    fi
    user_made=1
  fi
}

# The package goes again, and its files with it.
remove_package() {
  if DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq nivora >"$work/apt-remove.log" 2>&1 &&
    [ ! -e "$program" ] && [ ! -e "$desktop_entry" ]; then
    pass "apt-get remove nivora takes its files away"
  else
    cat "$work/apt-remove.log" >&2
    fail "apt-get remove nivora"
  fi
}

# XScreenSaver: its daemon, activated and deactivated through xscreensaver-command.
xscreensaver_scenario() {
  local home watch pid failed_before=$checks_failed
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
  watch=$!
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
  host_stopped xscreensaver "$watch"
  show_log_on_failure "$failed_before" "xscreensaver's log" "$work/xscreensaver.log"
}

# mate_bus HOME: the session bus that dbus-run-session made, as the screen saver has it;
# from then on "${as_user[@]}" reaches the screen saver there.
mate_bus() {
  local home=$1 pid bus
  pid=$(pgrep -u "$user" -x mate-screensave | head -n1) || return 1
  [ -n "$pid" ] || return 1
  bus=$(tr '\0' '\n' <"/proc/$pid/environ" | sed -n 's/^DBUS_SESSION_BUS_ADDRESS=//p')
  [ -n "$bus" ] || return 1
  use_home "$home" GSETTINGS_BACKEND=keyfile NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS="$bus"
  "${as_user[@]}" mate-screensaver-command --query >/dev/null 2>&1
}

# The MATE screen saver: the Nivora theme chosen in its settings, activated and deactivated
# through mate-screensaver-command.
mate_scenario() {
  local home watch pid mate_exec chosen failed_before=$checks_failed
  # The theme's command line as the package's menu entry gives it to the screen saver.
  mate_exec=$(sed -n 's/^Exec=//p' "$desktop_entry" | head -n1)
  if [[ " $mate_exec " =~ \ --?root\  ]]; then
    pass "mate: the theme's command '$mate_exec' asks for the host's window"
  else
    fail "mate: the theme's command '$mate_exec' has no -root"
  fi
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
  watch=$!
  if wait_until 20 mate_bus "$home"; then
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
  host_stopped mate "$watch"
  show_log_on_failure "$failed_before" "mate-screensaver's log" "$work/mate.log" \
    '^\[[a-z_]+\] gs-(watcher|listener|grab|fade)'
}

# The preview: what start_preview started, and the last answer of host_says.
preview_host_pid="" preview_window="" preview_pid="" answer=""

# start_preview: a red host window of 320x240 and nivora in it, as the settings dialog
# starts it; sets preview_host_pid, preview_window and preview_pid.
start_preview() {
  : >"$work/host.out"
  "$hostwindow" 320 240 60000 <"$work/host.in" >"$work/host.out" &
  preview_host_pid=$!
  exec 4>"$work/host.in"
  preview_window=""
  wait_until 10 grep -q '^window=' "$work/host.out" || return 1
  preview_window=$(sed -n 's/^window=//p' "$work/host.out")
  "${as_user[@]}" nivora --root --window-id "$preview_window" 2>>"$work/preview.log" &
  preview_pid=$!
}

# stop_preview_host: closes the host window's input, and waits for it to end.
stop_preview_host() {
  exec 4>&-
  wait_exit 10 "$preview_host_pid"
}

# answers_since KEY COUNT: the host window has printed more than COUNT lines KEY=....
answers_since() { [ "$(grep -c "^$1=" "$work/host.out")" -gt "$2" ]; }

# host_says COMMAND KEY: sends COMMAND to the host window and waits (at most 70 s) for its
# answer line that starts with KEY=; the answer goes to `answer`.
host_says() {
  local before
  before=$(grep -c "^$2=" "$work/host.out" || true)
  echo "$1" >&4
  wait_until 70 answers_since "$2" "$before" || return 1
  answer=$(grep "^$2=" "$work/host.out" | tail -n1)
}

# The settings dialog's preview: nivora --root --window-id in a host window that changes
# its size and is destroyed; a second one that gets SIGTERM while its host stays.
preview_scenario() {
  local home bus size resized child frames destroyed_at
  start_display preview
  home=$(new_home preview)
  # The settings dialog runs in a desktop session, with its session bus.
  use_home "$home"
  "${as_user[@]}" dbus-daemon --session --nofork --nopidfile --print-address=1 >"$work/preview-bus" &
  bus=$!
  if wait_until 10 grep -q . "$work/preview-bus"; then
    use_home "$home" DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$work/preview-bus")"
  else
    fail "no session bus for the preview"
  fi
  rm -f "$work/host.in"
  mkfifo "$work/host.in"

  # The form and its frames.
  answer=""
  if start_preview; then
    if host_says "frames 3" frames && [[ $answer != *timeout* ]]; then
      pass "preview draws in the host window $preview_window ($answer)"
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
    wait_exit 20 "$preview_pid"
    if [ "$exit_code" = 0 ]; then
      pass "preview ends with 0, $((SECONDS - destroyed_at)) s after its host window was destroyed"
    else
      fail "preview after its host window was destroyed: exit code $exit_code"
    fi
  else
    fail "the host window helper printed no window"
  fi
  stop_preview_host

  # Another program chosen in the dialog: the preview gets SIGTERM while its host stays.
  answer=""
  if start_preview && host_says "frames 1" frames && [[ $answer != *timeout* ]]; then
    kill -TERM "$preview_pid"
    wait_exit 20 "$preview_pid"
    if [ "$exit_code" = 0 ]; then
      pass "preview ends with 0 on SIGTERM"
    else
      fail "preview on SIGTERM: exit code $exit_code"
    fi
  else
    fail "the second preview drew no frames ($answer)"
    wait_exit 1 "$preview_pid"
  fi
  stop_preview_host
  kill -TERM "$bus"
  wait_exit 10 "$bus"
  if wait_until 10 not pgrep -u "$user"; then
    pass "preview: nothing of nivora left"
  else
    fail "preview: left behind: $(pgrep -a -u "$user" | tr '\n' ' ')"
  fi
  if [ -s "$work/preview.log" ]; then
    echo "   the preview's standard error:"
    sed 's/^/         /' "$work/preview.log" | tail -n 20
  fi
}

# ---------------------------------------------------------------------------------------
echo "-- package $(basename "$deb")"
if ! install_package; then
  summary || true
  exit 1
fi
run_scenario "XScreenSaver $(dpkg-query -W -f='${Version}' xscreensaver)" xscreensaver_scenario
run_scenario "MATE screen saver $(dpkg-query -W -f='${Version}' mate-screensaver)" mate_scenario
run_scenario "the settings dialog's preview: nivora --root --window-id" preview_scenario
remove_package
summary
