#!/usr/bin/env bash
# The Windows installer Nivora-<version>-win64-setup.exe under Wine, for the Windows stage
# (scripts/test.d/40-windows.sh), which calls it in its fresh prefix before anything else runs
# there:
#   - the installer and its uninstaller carry the version information and Nivora's icon;
#   - an older installer (the same build packed as version 0.9.0 by scripts/lib/wininstaller.sh,
#     without compression to save time) with /S /NOSAVER, then this one with /S: Nivora.scr in the 64-bit system folder, the
#     current user's screen saver, one uninstall entry with this version and all its values;
#     the installed Nivora.scr /s draws and ends on a key;
#   - silent uninstalls, with the current screen saver still Nivora or another one chosen
#     since: nothing of Nivora left in the prefix's files and registry but the user's setting,
#     and the other screen saver kept;
#   - interactive runs driven by keys in English and in a German prefix: the pages in the
#     user's language; the page "Choose Components" of each stays in BUILD_DIR as
#     installer-en.png and installer-de.png.
# It takes Nivora out of the prefix again at the end. PASS/FAIL lines as the stage prints
# them; exit code 1 when a check failed.
#
# Usage: tests/win32/installer.sh BUILD_DIR SETUP_EXE WORK_DIR
# BUILD_DIR is the Windows build (Nivora.scr), SETUP_EXE the installer packed from it by
# scripts/lib/wininstaller.sh, WORK_DIR a private folder. DISPLAY must name a 1920x1080 X server without a window manager, WINEPREFIX a
# prepared 64-bit prefix.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
usage="usage: installer.sh BUILD_DIR SETUP_EXE WORK_DIR"
build=${1:?$usage}
setup=${2:?$usage}
work=${3:?$usage}
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/results.sh
. "$root/scripts/lib/results.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/wait.sh
. "$root/scripts/lib/wait.sh"
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/screen.sh
. "$root/scripts/lib/screen.sh"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
old_version=0.9.0
started=$(date +%s)
mkdir -p "$work"
old_setup=$(NIVORA_INSTALLER_UNCOMPRESSED=1 "$root/scripts/lib/wininstaller.sh" "$build" "$work/setup-old" "$old_version")
system_scr="$WINEPREFIX/drive_c/windows/system32/Nivora.scr"
program_folder="$WINEPREFIX/drive_c/Program Files/Nivora"
uninstaller='C:\Program Files\Nivora\Uninstall.exe'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Nivora'
desktop_key='HKCU\Control Panel\Desktop'
other_saver='C:\windows\system32\Other.scr'
pids=()
# Programs this script started and that still run at its end.
stop_started() {
  local pid
  for pid in "${pids[@]}"; do running "$pid" && stop_tree "$pid"; done
  return 0
}
trap stop_started EXIT

# reg_values KEY: the values of a registry key, "NAME=DATA" a line (empty when it is not there).
reg_values() {
  { wine reg query "$1" 2>/dev/null || true; } | tr -d '\r' |
    awk '$2 ~ /^REG_/ { name = $1; sub(/^ *[^ ]+ +REG_[A-Z_]+ */, ""); print name "=" $0 }'
}
# reg_value KEY NAME: one value's data.
reg_value() { reg_values "$1" | sed -n "s/^$2=//p"; }
# uninstall_entries: how many uninstall entries, in the 64-bit and the 32-bit view, are Nivora's.
uninstall_entries() {
  local view
  for view in 'HKLM\Software' 'HKLM\Software\Wow6432Node'; do
    wine reg query "$view\\Microsoft\\Windows\\CurrentVersion\\Uninstall" /s 2>/dev/null || true
  done | tr -d '\r' | grep -c 'DisplayName *REG_SZ *Nivora$' || true
}
# run_setup NAME FILE ARG...: runs an installer or uninstaller to its end (at most 180 s),
# passes when it ends with 0. The uninstaller copies itself away and returns at once; the
# wait for Wine's server covers the copy.
run_setup() {
  local what=$1 code=0
  shift
  timeout 180 wine "$@" </dev/null >/dev/null 2>&1 || code=$?
  timeout 60 wineserver -w || true
  if [ "$code" = 0 ]; then pass "$what ends with 0"; else fail "$what: exit code $code"; fi
}
# expect WHAT ACTUAL EXPECTED
expect() {
  if [ "$2" = "$3" ]; then pass "$1: $2"; else fail "$1: '$2', expected '$3'"; fi
}
# icon_is_nivoras FILE: the group icon of FILE holds the images of resources/windows/nivora.ico
# byte for byte (wrestool pads what it writes out).
icon_is_nivoras() {
  local ico=$root/resources/windows/nivora.ico
  wrestool -x -t14 "$1" 2>/dev/null | cmp -s -n "$(stat -c%s "$ico")" - "$ico"
}
# version_text FILE NAME: a text of the version information of a program file (the value
# follows its name, both UTF-16 with zeros between them).
version_text() {
  wrestool --raw -x -t16 "$1" 2>/dev/null | iconv -c -f UTF-16LE -t UTF-8 | tr '\0' '\n' |
    awk -v name="$2" 'found && NF { print; exit } $0 ~ name "$" { found = 1 }'
}

# The version information and the icon of the installer and the uninstaller.
resources_checks() {
  local file
  for file in "$setup" "$program_folder/Uninstall.exe"; do
    expect "${file##*/}: FileVersion" "$(version_text "$file" FileVersion)" "$version"
    if icon_is_nivoras "$file"; then pass "${file##*/}: Nivora's icon"; else fail "${file##*/}: not Nivora's icon"; fi
  done
}

# What a silent install of this version leaves: the file, the current screen saver, the entry.
installed_checks() {
  local size
  if cmp -s "$build/Nivora.scr" "$system_scr"; then pass "Nivora.scr in the 64-bit system folder"; else fail "no Nivora.scr of this build in $system_scr"; fi
  expect "SCRNSAVE.EXE" "$(reg_value "$desktop_key" SCRNSAVE.EXE)" 'C:\windows\system32\Nivora.scr'
  expect "ScreenSaveActive" "$(reg_value "$desktop_key" ScreenSaveActive)" 1
  expect "uninstall entries named Nivora" "$(uninstall_entries)" 1
  expect "uninstall entry" "$(reg_values "$uninstall_key" | grep -v '^EstimatedSize=' | paste -sd'|')" \
    "DisplayIcon=C:\\windows\\system32\\Nivora.scr,0|DisplayName=Nivora|DisplayVersion=$version|InstallLocation=C:\\Program Files\\Nivora|NoModify=0x1|NoRepair=0x1|Publisher=The Nivora developers|QuietUninstallString=\"$uninstaller\" /S|UninstallString=\"$uninstaller\""
  # In KB: at least the program's size.
  size=$(reg_value "$uninstall_key" EstimatedSize)
  if [ -n "$size" ] && [ $((size)) -ge $(($(stat -c%s "$system_scr") / 1024)) ]; then
    pass "EstimatedSize $((size)) KB"
  else
    fail "EstimatedSize '$size' for a program of $(stat -c%s "$system_scr") bytes"
  fi
}

# The installed Nivora.scr /s: full screen, the sky in the middle, and a key ends it with 0.
fullscreen_window() { x_windows --onlyvisible --class '^nivora\.scr$' | awk '$2 == "1920x1080+0+0" { print $1; f = 1 } END { exit !f }'; }
installed_runs() {
  local pid window
  wine 'C:\windows\system32\Nivora.scr' /s </dev/null >/dev/null 2>&1 &
  pid=$!
  pids+=("$pid")
  if wait_until 60 fullscreen_window >/dev/null && wait_until 90 sky_on 400x300+760+390; then
    pass "the installed Nivora.scr /s draws the sky ($sky_stats)"
    window=$(fullscreen_window | head -n1)
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers space || true
  else
    fail "the installed Nivora.scr /s: no full-screen window with the sky ($sky_stats)"
  fi
  wait_exit 20 "$pid"
  expect "the installed Nivora.scr /s after a key: exit code" "$exit_code" 0
}

# Registry lines and files of the prefix that name Nivora, but for the user's setting.
nivora_traces() {
  timeout 60 wineserver -w || true
  grep -il nivora "$WINEPREFIX"/*.reg | while read -r file; do
    awk '/^\[/ { key = $0 } tolower($0) ~ /nivora/ && tolower(key) !~ /^\[software\\\\nivora\]/ { print FILENAME ": " $0 }' "$file"
  done
  find "$WINEPREFIX/drive_c" -iname '*nivora*' -printf '%P\n'
}

# uninstall_case NAME SAVER: a silent install, the current screen saver set to SAVER (empty:
# left as the installer set it) and a setting of the user's, then a silent uninstall.
uninstall_case() {
  local name=$1 saver=$2 traces expected_saver=$2
  run_setup "$name: silent install" "$setup" /S
  if [ -n "$saver" ]; then wine reg add "$desktop_key" /v SCRNSAVE.EXE /t REG_SZ /d "$saver" /f >/dev/null; fi
  wine reg add 'HKCU\Software\Nivora' /v ManualClose /t REG_SZ /d true /f >/dev/null
  run_setup "$name: silent uninstall" "$uninstaller" /S
  traces=$(nivora_traces)
  if [ -z "$traces" ]; then pass "$name: nothing of Nivora left but the user's setting"; else fail "$name: left: $(paste -sd' ' <<<"$traces")"; fi
  expect "$name: the user's setting kept, ManualClose" "$(reg_value 'HKCU\Software\Nivora' ManualClose)" true
  expect "$name: SCRNSAVE.EXE" "$(reg_value "$desktop_key" SCRNSAVE.EXE)" "$expected_saver"
}

# ---------------------------------------------------------------------------------------
# Interactive runs. The installer's window, found by its title.
setup_window() { x_windows --onlyvisible --name "$1" | awk '{ print $1, $2; exit }'; }
# page_shot GEOMETRY FILE: that part of a screenshot of the root window.
page_shot() { import -window root -crop "$1" +repage "$2" 2>/dev/null; }
# page_changed GEOMETRY FILE: what the window shows differs from FILE and stays for half a
# second (the page is drawn); leaves it in FILE.
page_changed() {
  local a b
  page_shot "$1" "$work/page-a.png" && sleep 0.5 && page_shot "$1" "$work/page-b.png" || return 1
  a=$(md5sum <"$work/page-a.png") b=$(md5sum <"$work/page-b.png")
  [ "$a" = "$b" ] && [ "$a" != "$(md5sum <"$2")" ] && cp "$work/page-b.png" "$2"
}
# press KEY on the installer's window
press() { xdotool windowfocus --sync "$window" 2>/dev/null || true; xdotool key --clearmodifiers "$1" || true; }

# interactive_run LANGUAGE LOCALE TITLE: Next on the welcome page, Install on the components
# page, the check box "Open the Screen Saver Settings" off and Finish on the last.
interactive_run() {
  local language=$1 locale=$2 title=$3 pid found geometry shot="$work/page-$1.png"
  LC_ALL=$locale LANG=$locale wine "$setup" </dev/null >/dev/null 2>&1 &
  pid=$!
  pids+=("$pid")
  if ! wait_until 60 setup_window "$title" >/dev/null; then
    fail "$language: no installer window titled '$title' ($(x_windows --onlyvisible --name . | head -n3 | paste -sd' '))"
    wait_exit 1 "$pid"
    return 0
  fi
  pass "$language: the installer's window is titled '$title'"
  read -r window geometry <<<"$(setup_window "$title")"
  : >"$shot"
  wait_until 30 page_changed "$geometry" "$shot" || true
  press Return
  if wait_until 30 page_changed "$geometry" "$shot"; then
    cp "$shot" "$build/installer-$language.png"
    pass "$language: the components page, in $build/installer-$language.png"
  else
    fail "$language: no page after the welcome page"
  fi
  press Return
  found=0
  wait_until 60 page_changed "$geometry" "$shot" && found=1
  press space
  press Return
  wait_exit 60 "$pid"
  if [ "$found" = 1 ] && [ "$exit_code" = 0 ]; then pass "$language: installed through the pages, exit code 0"; else fail "$language: through the pages: last page $found, exit code $exit_code"; fi
}

# ---------------------------------------------------------------------------------------
wine reg add "$desktop_key" /v SCRNSAVE.EXE /t REG_SZ /d "$other_saver" /f >/dev/null
run_setup "the $old_version installer /S /NOSAVER" "$old_setup" /S /NOSAVER
expect "after $old_version with /NOSAVER: SCRNSAVE.EXE kept" "$(reg_value "$desktop_key" SCRNSAVE.EXE)" "$other_saver"
expect "after $old_version: DisplayVersion" "$(reg_value "$uninstall_key" DisplayVersion)" "$old_version"
run_setup "the $version installer /S over $old_version" "$setup" /S
installed_checks
resources_checks
installed_runs

uninstall_case "Nivora the current screen saver" ""
uninstall_case "another screen saver chosen since" "$other_saver"

interactive_run en C.UTF-8 "Nivora Setup"
if locale -a | grep -qix 'de_DE.utf-\?8'; then
  interactive_run de de_DE.UTF-8 "Installation von Nivora"
else
  fail "German: no de_DE.UTF-8 locale (scripts/setup-mingw-qt.sh generates it)"
fi
expect "after the runs through the pages: uninstall entries named Nivora" "$(uninstall_entries)" 1

# Nivora out of the prefix again for the stage's other runs.
wine "$uninstaller" /S >/dev/null 2>&1 || true
timeout 60 wineserver -w || true
wine reg delete 'HKCU\Software\Nivora' /f >/dev/null 2>&1 || true
wine reg delete "$desktop_key" /v SCRNSAVE.EXE /f >/dev/null 2>&1 || true
echo "-- the installer's tests took $(($(date +%s) - started)) s"
checks_summary "Installer tests"
