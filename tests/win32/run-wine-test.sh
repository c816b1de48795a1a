#!/usr/bin/env bash
# Runs one Windows test program under Wine on a private Xvfb (through tests/run-test.sh).
# Usage: run-wine-test.sh PROGRAM.exe [ARGS...]
# WINEPREFIX must name a prepared prefix (scripts/test.d/40-windows.sh makes one per run).
#
# Each test program runs in a copy of that prefix of its own, so that test programs can run
# side by side: Wine keys its server by the prefix folder, so each has its own wine server,
# desktop and X server, and its own registry, as each starts from the prepared prefix.
# A Qt Test program without a console sends its log to the debugger instead of stdout, so
# the log goes to a file that is printed afterwards. The wine server of the copy is waited
# for at the end, so that nothing of the run outlives its X server.
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != "--inside" ]; then
  if [ -z "${WINEPREFIX:-}" ] || [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "run-wine-test.sh: WINEPREFIX must name a prepared Wine prefix (see scripts/test.d/40-windows.sh)" >&2
    exit 1
  fi
  exec "$here/../run-test.sh" "$0" --inside "$@"
fi
shift
program=$1
shift

# copy_prefix FROM TO: a copy of the prefix FROM. Wine's modules, the files of a megabyte or
# more besides the registry, which no run writes, are hard links to the prepared prefix's
# (a full copy is some 700 MB); every other file is copied, so that nothing a run changes
# reaches the prepared prefix.
copy_prefix() {
  local - own=(-type f "(" -size -1024k -o -name "*.reg" ")")
  set -o pipefail
  cp -al "$1" "$2" && find "$2" "${own[@]}" -delete &&
    (cd "$1" && find . "${own[@]}" -print0 | tar --null -T - -cf -) | tar -C "$2" -xf -
}
if ! copy_prefix "$WINEPREFIX" "$NIVORA_TEST_TMP/prefix"; then
  echo "run-wine-test.sh: could not copy the Wine prefix $WINEPREFIX" >&2
  exit 1
fi
export WINEPREFIX="$NIVORA_TEST_TMP/prefix"
# tests/run-test.sh chooses the X11 platform plug-in of the Linux build; Windows programs have their own.
unset QT_QPA_PLATFORM
# Wine keeps the QT_ variables of the Unix side from Windows programs and hands on WINEQT_<name>
# as QT_<name> instead; so the scale factor a run asks for reaches the Windows Qt.
while IFS= read -r name; do
  export "WINE$name=${!name}"
done < <(compgen -e | grep '^QT_' || true)
export WINEDEBUG=${WINEDEBUG:--all}
log="${NIVORA_TEST_TMP:-/tmp}/wine-test.log"
rm -f "$log"
# Wine maps the Unix root to drive Z: in every prefix it makes; asking winepath instead
# was seen to come back empty on a busy machine.
winlog="Z:${log//\//\\}"
wine "$program" -o "$winlog",txt "$@"
status=$?
[ -f "$log" ] && tr -d '\r' <"$log"
timeout 60 wineserver -w
exit "$status"
