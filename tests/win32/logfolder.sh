#!/usr/bin/env bash
# Where Nivora.scr writes its failure log under Wine: beside itself while its folder takes
# a new file, otherwise in the user's local application data folder, as
# %LOCALAPPDATA%\Nivora\Nivora.log. The folder that takes none belongs to another user and
# is open to everyone but writable by its owner alone, as C:\Windows\System32 is to a
# user: Windows shows no read-only attribute on it, and only a real attempt to write tells.
# The fragment shader does not compile: Mesa hands the program a broken copy of its own
# (MESA_SHADER_READ_PATH, under the name a first run with good shaders dumped it with; under
# Wine the program's OpenGL is the same Mesa). The settings dialog's live preview writes the
# log, and Escape closes the dialog with exit code 0.
#
# Usage (CTest of the Windows build, through tests/run-test.sh, which starts the X server):
#   logfolder.sh NIVORA_SCR
# WINEPREFIX must name a prepared prefix (scripts/test.d/40-windows.sh makes one per run).
# Run by root, the program (and Wine's server, which opens files for it) runs as root without
# the privileges that override file permissions, so that the folder's permissions bind it as
# they bind a user. Where the
# folder can be written all the same, the test says SKIP.
set -u
scr=${1:?usage: logfolder.sh NIVORA_SCR}
if [ -z "${WINEPREFIX:-}" ] || [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "FAIL!  : WINEPREFIX must name a prepared Wine prefix (see scripts/test.d/40-windows.sh)"
  exit 1
fi
unset QT_QPA_PLATFORM
export WINEDEBUG=${WINEDEBUG:--all}
work=$(mktemp -d /tmp/nivora-logfolder.XXXXXX)
chmod 755 "$work"
cleanup() {
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
runs=0 code="" reached="" started=$(date +%s) wine_output=/dev/null
pass() { echo "PASS   : $*"; }
# A failure shows what the last run of the program said and how long it took.
fail() {
  echo "FAIL!  : $*"
  failures=$((failures + 1))
  echo "   run $runs: exit code $code, reached ${reached:-?}, $(($(date +%s) - started)) s ago; Wine said:"
  tail -n 15 "$wine_output" 2>/dev/null | sed 's/^/   | /'
}

as_user=()
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --inh-caps=-all --bounding-set=-dac_override,-dac_read_search,-fowner --)
fi

# Wine's own answer for the folder, as a Unix path.
local_appdata=$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
case "$local_appdata" in
  [Cc]:\\*) local_appdata="$WINEPREFIX/drive_c/$(printf '%s' "${local_appdata:3}" | tr '\\' /)" ;;
  *)
    echo "FAIL!  : Wine names no local application data folder: '$local_appdata'"
    exit 1
    ;;
esac
user_log="$local_appdata/Nivora/Nivora.log"

# The program's largest visible X window, if any.
scr_window() {
  local id best="" area=0
  for id in $(xdotool search --onlyvisible --class '^nivora\.scr$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')" || continue
    if [ $((WIDTH * HEIGHT)) -gt "$area" ]; then area=$((WIDTH * HEIGHT)) best=$id; fi
  done
  [ -n "$best" ] && echo "$best"
}

# run_dialog FOLDER UNTIL [ENV...]: the settings dialog of FOLDER/Nivora.scr, with the
# environment variables ENV; waits (at most a minute) until the command UNTIL succeeds, then
# closes the dialog with Escape. Sets `code` to the exit code (124: it did not end) and
# `reached` to 1 when UNTIL succeeded.
run_dialog() {
  local folder=$1 until=$2 pid i
  shift 2
  runs=$((runs + 1))
  wine_output="$work/wine-$runs.txt"
  started=$(date +%s)
  env "$@" "${as_user[@]}" wine "$folder/Nivora.scr" /c >"$wine_output" 2>&1 &
  pid=$!
  reached=0
  for ((i = 0; i < 300; i++)); do
    if eval "$until"; then reached=1; break; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  code=124
  for ((i = 0; i < 8; i++)); do
    win=$(scr_window) && { xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key Escape 2>/dev/null; }
    for ((t = 0; t < 25; t++)); do
      kill -0 "$pid" 2>/dev/null || break 2
      sleep 0.2
    done
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  else
    code=0
    wait "$pid" || code=$?
  fi
}

# The folder as a line of file names.
listing() { (cd "$1" && find . -mindepth 1 -printf '%P\n' | sort | paste -sd' '); }

# A run with good shaders, which Mesa dumps; then a broken copy of the fragment shader.
mkdir "$work/dumped" "$work/broken" "$work/first"
cp "$scr" "$work/first/Nivora.scr"
dumped_fragment() { grep -l iTime "$work/dumped"/FS_*.glsl >/dev/null 2>&1; }
as_user_saved=("${as_user[@]}")
as_user=()
run_dialog "$work/first" dumped_fragment MESA_SHADER_DUMP_PATH="$work/dumped"
as_user=("${as_user_saved[@]}")
fragment=$(grep -l iTime "$work/dumped"/FS_*.glsl 2>/dev/null | head -n1)
if [ -z "$fragment" ] || [ "$code" != 0 ]; then
  fail "the run with good shaders gave Mesa no fragment shader with iTime, or did not end with 0 ($code)"
  exit 1
fi
{ cat "$fragment" && printf '\n#error broken on purpose by the log folder test\n'; } >"$work/broken/${fragment##*/}"
broken=(MESA_SHADER_READ_PATH="$work/broken")
logged_in() { [ -f "$1" ] && grep -q 'broken on purpose' "$1"; }

# A folder the program may write: the log beside it, none in the user's folder.
rm -f "$user_log"
own="$work/own"
mkdir "$own"
cp "$scr" "$own/Nivora.scr"
[ "$(id -u)" = 0 ] || chmod 755 "$own"
run_dialog "$own" 'logged_in "$own/Nivora.log"' "${broken[@]}"
if [ "$reached" = 1 ] && [ "$(listing "$own")" = "Nivora.log Nivora.scr" ] && [ ! -e "$user_log" ]; then
  pass "a folder it may write: the log beside the program, as Nivora.log"
else
  fail "a folder it may write: beside the program: $(listing "$own"); in the user's folder: $(ls "$user_log" 2>&1)"
fi
if [ "$code" = 0 ]; then pass "a folder it may write: Escape closes the dialog, exit code 0"; else fail "a folder it may write: exit code $code"; fi

# A folder of another user's, open to all and writable by its owner alone.
theirs="$work/theirs"
mkdir "$theirs"
cp "$scr" "$theirs/Nivora.scr"
if [ "$(id -u)" = 0 ]; then
  chown -R 65534:65534 "$theirs"
  chmod 755 "$theirs"
else
  chmod 555 "$theirs"
fi
if "${as_user[@]}" touch "$theirs/probe" 2>/dev/null; then
  echo "SKIP   : the program's user can write to another user's folder here"
  exit 0
fi
# Wine's server opens the files for its programs, and the first program of a session starts
# it with its own privileges: this session's has to start anew without them.
timeout 60 wineserver -w || wineserver -k
run_dialog "$theirs" 'logged_in "$user_log"' "${broken[@]}"
if [ "$reached" = 1 ] && [ "$(listing "$theirs")" = "Nivora.scr" ]; then
  pass "a folder it may not write: the log in %LOCALAPPDATA%\\Nivora\\Nivora.log ($user_log), nothing beside the program"
else
  fail "a folder it may not write: beside the program: $(listing "$theirs"); in the user's folder: $(ls "$user_log" 2>&1)"
fi
if [ "$code" = 0 ]; then pass "a folder it may not write: Escape closes the dialog, exit code 0"; else fail "a folder it may not write: exit code $code"; fi
rm -f "$user_log"

timeout 60 wineserver -w
echo "Totals: $failures failed"
[ "$failures" = 0 ]
