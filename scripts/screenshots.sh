#!/usr/bin/env bash
# Renders the settings dialog and the about dialog from the real widgets into
# docs/images/ (the pictures in README.md), on a private virtual X server, and the settings
# dialog once more in German (dialog-settings-de.png).
# Then, when the static Qt of the Windows cross build is there (scripts/setup-mingw-qt.sh
# --find-only), the same two dialogs of Nivora.scr under Wine, in the Windows style:
# dialog-settings-windows.png and dialog-about-windows.png, read back from the screen. The
# program is the one of the release archive (scripts/lib/winzip.sh, the cross build in
# $NIVORA_WIN_BUILD_DIR, default build-win/), run in a private Wine prefix whose machine
# identifier is set to "(masked in this picture)". Without the static Qt it says
# "Windows screenshots SKIPPED: <why>".
# Usage: scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
win_build=${NIVORA_WIN_BUILD_DIR:-$root/build-win}
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --target nivora_screenshots -j2

# shellcheck source-path=SCRIPTDIR source=lib/wait.sh
. "$root/scripts/lib/wait.sh"
# shellcheck source-path=SCRIPTDIR source=lib/xvfb.sh
. "$root/scripts/lib/xvfb.sh"
# shellcheck source-path=SCRIPTDIR source=lib/screen.sh
. "$root/scripts/lib/screen.sh"
work=$(mktemp -d /tmp/nivora-shots.XXXXXX)
cleanup() {
  set +e
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null; fi
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT
xvfb_start "$work/xvfb" -screen 0 1920x1080x24 -dpi 96
mkdir -m 700 "$work/runtime"
DISPLAY=$xvfb_display XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" \
  QT_QPA_PLATFORM=xcb "$dir/nivora_screenshots" "$root/docs/images"
DISPLAY=$xvfb_display XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" \
  QT_QPA_PLATFORM=xcb "$dir/nivora_screenshots" "$root/docs/images" de

found=0
why=$("$root/scripts/setup-mingw-qt.sh" --find-only) || found=$?
if [ "$found" = 3 ]; then
  echo "Windows screenshots SKIPPED: $why"
  exit 0
elif [ "$found" != 0 ]; then
  echo "screenshots.sh: scripts/setup-mingw-qt.sh --find-only ended with $found: $why" >&2
  exit 1
fi
zip=$("$root/scripts/lib/winzip.sh" "$win_build" "$work/dist")
unzip -q "$zip" Nivora.scr -d "$work/scr"

export DISPLAY=$xvfb_display XDG_RUNTIME_DIR="$work/runtime"
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset QT_QPA_PLATFORM
wine wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; exit 1; }
# The about dialog shows this text as the machine identifier (QSysInfo reads it there).
wine reg add 'HKLM\SOFTWARE\Microsoft\Cryptography' /v MachineGuid /t REG_SZ \
  /d '(masked in this picture)' /f >/dev/null
wineserver -w
# A new prefix reports Windows 7, and the about dialog's system row would read so; the
# pictures show the Windows that users have today.
wine reg add 'HKCU\Software\Wine' /v Version /t REG_SZ /d win10 /f >/dev/null
wineserver -w
windows_version=$(wine cmd /c ver 2>/dev/null | tr -d '\r' | grep -o 'Windows [0-9.]*' || true)
case "$windows_version" in
  "Windows 10."*) ;;
  *)
    echo "screenshots.sh: the Wine prefix reports '$windows_version', not Windows 10" >&2
    exit 1
    ;;
esac

# The visible X windows of Nivora.scr larger than 100x100, as "id WIDTHxHEIGHT+X+Y" lines.
scr_windows() {
  local id geometry w h
  while read -r id geometry; do
    IFS='x+' read -r w h _ <<<"$geometry"
    if [ "$w" -gt 100 ] && [ "$h" -gt 100 ]; then echo "$id $geometry"; fi
  done < <(x_windows --onlyvisible --class '^nivora\.scr$')
}
one_window() { [ "$(scr_windows | wc -l)" = 1 ]; }
two_windows() { [ "$(scr_windows | wc -l)" = 2 ]; }
# picture GEOMETRY: a checksum of what that part of the screen shows.
picture() { import -window root -crop "$1" +repage rgb:- 2>/dev/null | md5sum; }
# painted GEOMETRY: that part of the screen shows the same as at the last call, and not
# one flat colour: a window that has been drawn and is not being drawn any more.
painted_last=""
painted() {
  local now
  now=$(picture "$1")
  [ "$now" = "$painted_last" ] && [ "$(import -window root -crop "$1" +repage -format '%[fx:standard_deviation > 0.01]' info: 2>/dev/null)" = 1 ] && return 0
  painted_last=$now
  return 1
}

wine "$work/scr/Nivora.scr" /c &
scr_pid=$!
if ! wait_until 60 one_window; then
  echo "screenshots.sh: Nivora.scr /c showed no dialog under Wine" >&2
  exit 1
fi
read -r setting geometry < <(scr_windows)
IFS='x+' read -r w h x y <<<"$geometry"
# The preview fills the top of the dialog, inside its margins.
preview="$((w - 40))x$((h / 2 - 30))+$((x + 20))+$((y + 20))"
if ! wait_until 90 sky_on "$preview"; then
  echo "screenshots.sh: the preview of Nivora.scr /c shows no sky under Wine" >&2
  exit 1
fi
# A typical frame, of median brightness over twenty (as the Linux picture is chosen).
for i in $(seq -w 1 20); do
  import -window root -crop "$geometry" +repage "$work/settings-$i.png"
  echo "$(convert "$work/settings-$i.png" -crop "$((w - 40))x$((h / 2 - 30))+20+20" -format '%[fx:mean]' info:) $i"
  sleep 0.3
done | sort -n | sed -n 10p | {
  read -r _ i
  cp "$work/settings-$i.png" "$root/docs/images/dialog-settings-windows.png"
}
echo "$root/docs/images/dialog-settings-windows.png"

# Return presses the dialog's default button, "About...", the first of its buttons.
xdotool windowfocus --sync "$setting" 2>/dev/null || xdotool windowfocus "$setting" || true
xdotool key --clearmodifiers Return
if ! wait_until 30 two_windows; then
  echo "screenshots.sh: Return on the settings dialog of Nivora.scr opened no about dialog" >&2
  exit 1
fi
read -r about geometry < <(scr_windows | grep -v "^$setting ")
# The dialog drawn in full: the same picture twice, 0.2 s apart.
wait_until 10 painted "$geometry" || true
import -window root -crop "$geometry" +repage "$root/docs/images/dialog-about-windows.png"
echo "$root/docs/images/dialog-about-windows.png"
xdotool windowfocus --sync "$about" 2>/dev/null || true
xdotool key --clearmodifiers Escape
wait_until 20 one_window || true
xdotool windowfocus --sync "$setting" 2>/dev/null || true
xdotool key --clearmodifiers Escape
wait_exit 20 "$scr_pid"
