#!/usr/bin/env bash
# Windows stage: cross-builds Nivora.scr and the Windows test suites with mingw-w64 and a
# static Qt (scripts/setup-mingw-qt.sh), and runs them under Wine on Xvfb with Mesa:
#   - the Qt Test suites of the Windows build (ctest in the build folder; cmake/windows.cmake
#     lists them), each under its own Xvfb, and the failure log's folder
#     (tests/win32/logfolder.sh, a CTest test there too);
#   - the release archive Nivora-<version>-win64.zip, packed from this build by
#     scripts/lib/winzip.sh as scripts/package.sh packs it: its list of files, its
#     INSTALL.txt (CRLF, names the registry value);
#   - end to end with the archive's Nivora.scr alone in an otherwise empty folder: its
#     file format and resources (the version resource's FileVersion is the project's
#     version), /s, /p with a Win32 host window, /c and no arguments, and the
#     option in Wine's registry; /c under a German locale: the dialogs in German;
#   - with a fragment shader that does not compile, the failure log Nivora.log beside the
#     program, and no file of any name there after the runs with good shaders;
#   - the installer Nivora-<version>-win64-setup.exe (tests/win32/installer.sh): silent
#     install, upgrade, uninstall and runs through its pages in English and German;
#   - tests/win32/manners.sh: /s ending when another program takes the foreground, the
#     dialog's click kept over a logoff, /p with a handle that is no window ending with 1;
#   - /s on two monitors (the Xorg dummy server of the Linux tests, 800x600 at (0,0) and
#     640x480 at (800,0)): one window on each, a key, the mouse and Alt+F4; the windows
#     following xrandr changes of the monitors.
# Only when no static Qt is there and no archive is found (scripts/setup-mingw-qt.sh
# --find-only answers 3) it says "Windows tests SKIPPED: <why>" and ends with exit code 77,
# which scripts/test.sh counts as a skip; with an
# archive, anything that goes wrong while setting up is a failure. One Wine prefix is
# prepared per run, in a private temporary folder.
#
# Each end-to-end scenario is a function below with its own set-up (the option in the
# registry, the program started) and tear-down (the program's end waited for, the option
# taken away again).
#
# Environment: NIVORA_WIN_BUILD_DIR (default <repository>/build-win), NIVORA_JOBS (default 2:
# the jobs of the build and the test suites that run side by side).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${NIVORA_WIN_BUILD_DIR:-$root/build-win}
jobs=${NIVORA_JOBS:-2}
# shellcheck source-path=SCRIPTDIR source=../lib/results.sh
. "$root/scripts/lib/results.sh"

found=0
why=$("$root/scripts/setup-mingw-qt.sh" --find-only) || found=$?
if [ "$found" = 3 ]; then
  stage_skipped "Windows tests" "$why"
fi
if [ "$found" != 0 ]; then
  echo "Windows tests FAILED: scripts/setup-mingw-qt.sh --find-only ended with $found: $why"
  exit 1
fi
if ! qt_dir=$("$root/scripts/setup-mingw-qt.sh" | tail -n1) || [ ! -f "$qt_dir/lib/cmake/Qt5/Qt5Config.cmake" ]; then
  echo "Windows tests FAILED: scripts/setup-mingw-qt.sh could not set up the static Qt (see above)"
  exit 1
fi

# shellcheck source-path=SCRIPTDIR source=../lib/wait.sh
. "$root/scripts/lib/wait.sh"
# shellcheck source-path=SCRIPTDIR source=../lib/xvfb.sh
. "$root/scripts/lib/xvfb.sh"
# shellcheck source-path=SCRIPTDIR source=../lib/screen.sh
. "$root/scripts/lib/screen.sh"
work=$(mktemp -d /tmp/nivora-wine.XXXXXX)
pids=()
cleanup() {
  local pid
  set +e
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
  xvfb_stop
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# packed_installer: the release installer that scripts/package.sh (the package stage) packed
# from this very build into dist/, if it is there: packed after the archive beside it, whose
# Nivora.scr is this build's to the byte, and after everything else it is packed from.
# Packing it again would take a minute on a busy machine.
packed_installer() {
  local version setup archive input
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
  setup="$root/dist/Nivora-$version-win64-setup.exe"
  archive="$root/dist/Nivora-$version-win64.zip"
  [ -n "$version" ] && [ -f "$setup" ] && [ -f "$archive" ] || return 1
  unzip -p "$archive" Nivora.scr | cmp -s - "$build/Nivora.scr" || return 1
  for input in "$archive" "$root"/resources/windows/* "$root/scripts/lib/wininstaller.sh"; do
    [ "$setup" -nt "$input" ] || return 1
  done
  echo "$setup"
}

stage_start=$(date +%s)
echo "-- cross build in $build (Qt: $qt_dir)"
# The program and its archive first, as scripts/package.sh makes them, then the rest.
zip=$(NIVORA_JOBS=$jobs "$root/scripts/lib/winzip.sh" "$build" "$work/dist")
installer_start=$(date +%s)
if setup=$(packed_installer); then
  cp -p "$setup" "$work/dist/"
  setup="$work/dist/${setup##*/}"
  echo "-- the installer of this build from the package stage: $setup"
else
  setup=$("$root/scripts/lib/wininstaller.sh" "$build" "$work/dist")
fi
echo "-- installer packing took $(($(date +%s) - installer_start)) s"
echo "-- cross build of the program took $(($(date +%s) - stage_start)) s"
# The test suites and helpers build while the prefix is prepared and the installer is tested,
# which need only the program and its installer.
tests_build_start=$(date +%s)
cmake --build "$build" -j"$jobs" >"$work/build.log" 2>&1 &
tests_build=$!
pids+=("$tests_build")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")

export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko install dialogs while the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset QT_QPA_PLATFORM

# The largest visible X window of Nivora.scr as "id width height x y", if any.
scr_window() {
  local id geometry best="" area=0 w h x y
  while read -r id geometry; do
    IFS='x+' read -r w h x y <<<"$geometry"
    if [ $((w * h)) -gt "$area" ]; then area=$((w * h)); best="$id $w $h $x $y"; fi
  done < <(x_windows --onlyvisible --class '^nivora\.scr$')
  [ -n "$best" ] && echo "$best"
}
fullscreen_window() { local win id w h; win=$(scr_window) && read -r id w h _ <<<"$win" && [ "$w" -eq 1920 ] && [ "$h" -eq 1080 ]; }
dialog_window() { local win id w h; win=$(scr_window) && read -r id w h _ <<<"$win" && [ "$w" -gt 100 ] && [ "$w" -lt 1920 ] && [ "$h" -gt 100 ]; }
# press_on WINDOW KEY...: gives an X window the keyboard focus (there is no window manager
# to do that) and presses the keys.
press_on() {
  local id=$1
  shift
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id" || true
  xdotool key --clearmodifiers "$@" || true
}
# press_on_scr_window KEY...: the same on the program's largest window.
# The search is repeated for a moment when it finds nothing: xdotool gives it up when a
# window vanishes while it walks the window tree, and Wine makes and drops windows of its own.
press_on_scr_window() {
  local win=""
  wait_until 2 scr_window >/dev/null || return 0
  win=$(scr_window) || return 0
  press_on "${win%% *}" "$@"
}
# key_ends RUN PID: a key on the program's window ends the run PID, named RUN in the
# verdict, with exit code 0.
key_ends() {
  local run=$1 pid=$2
  press_on_scr_window space
  wait_exit 20 "$pid"
  if [ "$exit_code" = 0 ]; then pass "$run ends on a key press with exit code 0"; else fail "$run after a key press: exit code $exit_code"; fi
}
# close_with_escape PID: Escape on the program's window until the program ends, at most
# about 20 s: a key that comes before the dialog is active is lost.
close_with_escape() {
  local pid=$1 i
  for ((i = 0; i < 4; i++)); do
    press_on_scr_window Escape
    wait_until 5 not running "$pid" && break
  done
  wait_exit 1 "$pid"
}
# scr_windows PID: the visible X windows of that program as "id WIDTHxHEIGHT+X+Y" lines,
# left to right.
scr_windows() { x_windows --onlyvisible --pid "$1" | sort -t+ -k2,2n; }
# scr_layout PID: just the geometries of scr_windows, on one line.
scr_layout() { scr_windows "$1" | cut -d' ' -f2 | paste -sd' '; }
# windows_are PID LAYOUT: the program shows exactly those windows (as scr_layout puts them).
windows_are() { [ "$(scr_layout "$1")" = "$2" ]; }

# frames_in GEOMETRY [COUNT]: waits (at most 30 s) until that part of the screen
# (WIDTHxHEIGHT+X+Y) has changed COUNT times (default 2), that is until the program has
# drawn that many new frames there.
frames_in() {
  frames_left=${2:-2}
  frames_last=$(import -window root -crop "$1" rgb:- 2>/dev/null | md5sum)
  wait_until 30 frame_counted "$1"
}
# frame_counted GEOMETRY: counts a change of that part of the screen since frames_in or the
# last change; succeeds once frames_left changes have been counted.
frame_counted() {
  local now
  now=$(import -window root -crop "$1" rgb:- 2>/dev/null | md5sum)
  if [ "$now" != "$frames_last" ]; then
    frames_last=$now
    frames_left=$((frames_left - 1))
  fi
  [ "$frames_left" -le 0 ]
}

# registry_value [NAME]: a value of the program's key as Wine's registry holds it, type and
# data ("REG_SZ true"); NAME defaults to the option ManualClose. Empty when it is not there.
registry_value() {
  local name=${1:-ManualClose}
  { wine reg query 'HKCU\Software\Nivora' /v "$name" 2>/dev/null || true; } | tr -d '\r' |
    awk -v name="$name" '$1 == name { print $2, $3 }'
}
# set_registry NAME TYPE DATA: a value of the program's key, of that type (REG_SZ, REG_DWORD).
set_registry() { wine reg add 'HKCU\Software\Nivora' /v "$1" /t "$2" /d "$3" /f >/dev/null; }
set_manual_close() { set_registry ManualClose REG_SZ "$1"; }
clear_settings() { wine reg delete 'HKCU\Software\Nivora' /f >/dev/null 2>&1 || true; }

# start_scr ARG...: Nivora.scr with those arguments in the background; sets pid.
start_scr() {
  wine "$scr" "$@" &
  pid=$!
  pids+=("$pid")
}

# ---------------------------------------------------------------------------------------
# The release archive and the program file.

archive_checks() {
  local listed install_note lines crlf
  if [ "${zip##*/}" = "Nivora-$version-win64.zip" ]; then pass "named after the version $version"; else fail "archive $zip for version '$version'"; fi
  listed=$(unzip -Z1 "$zip" | sort | paste -sd' ')
  if [ "$listed" = "INSTALL.txt Nivora.scr" ]; then pass "holds Nivora.scr and INSTALL.txt"; else fail "holds: $listed"; fi
  install_note=$(unzip -p "$zip" INSTALL.txt || true)
  lines=$(printf '%s\n' "$install_note" | wc -l)
  crlf=$(printf '%s\n' "$install_note" | grep -c $'\r$' || true)
  if [ "$lines" -gt 5 ] && [ "$crlf" = "$lines" ]; then pass "INSTALL.txt: $lines lines, all ending in CRLF"; else fail "INSTALL.txt: $crlf of $lines lines end in CRLF"; fi
  if grep -qF 'HKEY_CURRENT_USER\Software\Nivora\ManualClose' <<<"$install_note"; then
    pass "INSTALL.txt names HKEY_CURRENT_USER\\Software\\Nivora\\ManualClose"
  else
    fail "INSTALL.txt does not name the registry value"
  fi
}

# One file: a GUI program that needs only Windows' own DLLs, with its icon and description.
file_checks() {
  local headers foreign described
  headers=$(x86_64-w64-mingw32-objdump -p "$scr")
  if grep -q 'Subsystem.*Windows GUI' <<<"$headers"; then pass "GUI subsystem"; else fail "not a GUI-subsystem program"; fi
  foreign=$(grep 'DLL Name:' <<<"$headers" | grep -iE 'qt5|libstdc|libgcc|winpthread|mingw' || true)
  if [ -z "$foreign" ]; then pass "no DLL beyond Windows' own"; else fail "imports $foreign"; fi
  described=$(wine "$helper" describe "$scr" | tr -d '\r' || true)
  if grep -qx 'description=Nivora' <<<"$described" && grep -qx 'icon=1' <<<"$described"; then
    pass "string resource 1 is \"Nivora\", icon present"
  else
    fail "resources: $described"
  fi
  if grep -qx "file_version=$version" <<<"$described"; then
    pass "version resource: FileVersion $version"
  else
    fail "version resource: $(grep '^file_version=' <<<"$described"), expected $version"
  fi
}

# ---------------------------------------------------------------------------------------
# Nivora.scr on one screen.

# The middle of the 1920x1080 screen, where the full-screen window shows the sky.
middle=400x300+760+390

# /s: a full-screen window; a key press ends it with 0. Mesa keeps a copy of each shader
# source the program gives it, for the run with a broken shader below.
fullscreen_scenario() {
  clear_settings
  mkdir -p "$work/shaders"
  MESA_SHADER_DUMP_PATH="$work/shaders" start_scr /s
  if wait_until 60 fullscreen_window; then
    pass "/s opens a 1920x1080 window"
    if wait_until 90 sky_on "$middle"; then pass "/s shows the sky ($sky_stats)"; else fail "/s shows no sky ($sky_stats)"; fi
    key_ends /s "$pid"
  else
    fail "/s opened no full-screen window"
    wait_exit 1 "$pid"
  fi
}

# /s with the manual-close option on: a key press leaves it running; Alt+F4 closes the
# window, and with the last window the program ends with 0.
manual_close_scenario() {
  set_manual_close true
  start_scr /s
  # The key comes when the program draws, as in the run above where it ended the program.
  # New frames after the key show that the program has taken it in and gone on: Windows
  # hands a program its input before its timers and paints.
  if wait_until 60 fullscreen_window && wait_until 90 sky_on "$middle"; then
    press_on_scr_window space
    if frames_in "$middle" 3 && running "$pid"; then
      pass "/s with manual close survives a key press and goes on drawing"
    else
      fail "/s with manual close ended or stopped drawing on a key press"
    fi
    press_on_scr_window alt+F4
    wait_exit 20 "$pid"
    if [ "$exit_code" = 0 ]; then pass "/s with manual close ends on Alt+F4 with 0"; else fail "/s with manual close after Alt+F4: exit code $exit_code"; fi
  else
    fail "/s with manual close opened no full-screen window showing the sky ($sky_stats)"
    wait_exit 1 "$pid"
  fi
  clear_settings
}

# /p HWND: the preview becomes a child of a Win32 host window with exactly its client
# size, and the program ends with 0 at once when the host is destroyed: the host's child
# windows go down with it, and the preview ends on that message instead of at its check
# of the host once a second. The helper destroys the host 2.1 s after our window appeared
# in it, so that two checks have passed and the host goes just after the second: a
# preview that waited for its next check would end some 0.8 s later or more. The helper
# notes when the host received WM_DESTROY, and the shell around the program when the
# program ended.
# preview_in_host WIDTHxHEIGHT [QT_SCALE_FACTOR]
preview_in_host() {
  local size=$1 scale=${2:-} what host helper_pid helper_code report destroyed_at ended_at status line
  what="/p in a $size host${scale:+ at QT_SCALE_FACTOR=$scale}"
  rm -f "$work/preview.end"
  wine "$helper" host "${size%x*}" "${size#*x}" 2100 90000 </dev/null >"$work/helper.out" &
  helper_pid=$!
  pids+=("$helper_pid")
  if ! wait_until 60 grep -q '^host_screen=' "$work/helper.out"; then
    fail "$what: the host helper printed no handle"
    wait_exit 1 "$helper_pid"
    return 0
  fi
  host=$(sed -n 's/^host=//p' "$work/helper.out" | tr -d '\r')
  # Wine keeps the QT_ variables of the Unix environment from Windows programs; a user
  # environment variable in the registry reaches them.
  if [ -n "$scale" ]; then
    wine reg add 'HKCU\Environment' /v QT_SCALE_FACTOR /t REG_SZ /d "$scale" /f >/dev/null
  fi
  (
    status=0
    wine "$scr" /p "$host" || status=$?
    echo "$status $(date +%s%3N)" >"$work/preview.end"
  ) &
  pid=$!
  pids+=("$pid")
  # Wine does not show the GL picture of a child window that belongs to another process
  # (its child-window rendering goes through XComposite), so the host stays grey on
  # screen; what is checked is the window structure, the lifetime and the exit.
  wait_exit 120 "$helper_pid"
  helper_code=$exit_code
  report=$(tr -d '\r' <"$work/helper.out")
  while IFS= read -r line; do echo "         $line"; done <<<"$report"
  # A real child window: GetParent answers the host, and the style is WS_CHILD without
  # WS_POPUP both when it appeared and after it had been running; and it covers the
  # host's client area exactly (the helper's verdict).
  if [ "$helper_code" = 0 ] && grep -qx 'parent_getparent=1' <<<"$report" &&
    grep -qx 'child_style_child=1' <<<"$report" && grep -qx 'child_style_end_child=1' <<<"$report" &&
    grep -qx "child_size=$size" <<<"$report"; then
    pass "$what: child window of the host (GetParent, WS_CHILD), $size from the host's corner"
  else
    fail "$what: host helper says $helper_code"
  fi
  wait_exit 15 "$pid"
  if [ -n "$scale" ]; then wine reg delete 'HKCU\Environment' /v QT_SCALE_FACTOR /f >/dev/null 2>&1 || true; fi
  destroyed_at=$(sed -n 's/^host_destroyed_at=//p' <<<"$report")
  read -r status ended_at 2>/dev/null <"$work/preview.end" || status=124
  if [ "$status" != 0 ]; then
    fail "$what after the host was destroyed: exit code $status"
  elif [ -z "$destroyed_at" ] || [ -z "$ended_at" ]; then
    fail "$what: no time of the host's end ('$destroyed_at') or of the program's ('$ended_at')"
  elif [ "$ended_at" -lt "$destroyed_at" ]; then
    fail "$what ended $((destroyed_at - ended_at)) ms before the host was destroyed"
  else
    pass "$what ends with 0, $((ended_at - destroyed_at)) ms after the host was destroyed (2.1 s after it appeared)"
    preview_ends+=("$((ended_at - destroyed_at))")
  fi
}

# The two previews, and how soon each ended after its host.
preview_scenario() {
  local quickest
  preview_ends=()
  # There is no window manager here. Wine by default treats the host (a window with a
  # caption) as one that a manager handles, and its DestroyWindow then took about 2 s here
  # before the host received WM_DESTROY; told that there is no manager, Wine destroys the
  # host at once, 2.1 s after our window appeared.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
  preview_in_host 152x112
  # Hosts give their size in the screen's pixels, which at a scale factor of 2 an odd size
  # has no whole counterpart of Qt's own.
  preview_in_host 157x93 2
  wine reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f >/dev/null 2>&1 || true
  # Well within the check's second: a preview that waited for its check would end no sooner
  # than some 0.8 s after its host, and then still tear down. What comes after the message
  # is the program's tear-down and Wine's end of the process, which on a loaded machine take
  # from a tenth of a second to more than one; the quicker of the two ends tells the rule.
  quickest=$(printf '%s\n' "${preview_ends[@]}" | sort -n | head -n1)
  if [ "${#preview_ends[@]}" -eq 2 ] && [ "$quickest" -lt 700 ]; then
    pass "/p ends within 700 ms of its host's destruction (${preview_ends[*]} ms)"
  else
    fail "/p ends within 700 ms of its host's destruction: ${preview_ends[*]:-no figure} ms"
  fi
}

# dialog_scenario [ARG]: /c or no arguments: the settings dialog; Escape closes it, and its
# tear-down writes the option as the string "true" or "false" and the choices of the sky as
# strings beside it. "yes" stored beforehand reads as true; with /c the choices are stored
# beforehand as REG_SZ in other spellings, and the frame rate as a REG_DWORD, a value of the
# wrong type, which reads as the default; without arguments nothing is stored: defaults.
dialog_scenario() {
  local label=${1:-"no arguments"} expected choices value name
  if [ $# -gt 0 ]; then
    set_manual_close yes
    set_registry Monitors REG_SZ span
    set_registry Lightning REG_SZ FALSE
    set_registry FrameRate REG_DWORD 30
    expected="REG_SZ true"
    choices="Monitors=REG_SZ Span|Lightning=REG_SZ false|FrameRate=REG_SZ 40"
  else
    clear_settings
    expected="REG_SZ false"
    choices="Monitors=REG_SZ Each|Lightning=REG_SZ true|FrameRate=REG_SZ 40"
  fi
  start_scr "$@"
  if wait_until 60 dialog_window; then
    pass "$label opens the settings dialog ($(scr_window | cut -d' ' -f2,3 | tr ' ' x))"
    close_with_escape "$pid"
    if [ "$exit_code" = 0 ]; then pass "$label: the dialog closes, exit code 0"; else fail "$label: exit code $exit_code"; fi
    value=$(registry_value)
    if [ "$value" = "$expected" ]; then
      pass "$label: HKCU\\Software\\Nivora ManualClose is $value"
    else
      fail "$label: HKCU\\Software\\Nivora ManualClose is '$value', expected '$expected'"
    fi
    value=$(for name in Monitors Lightning FrameRate; do echo "$name=$(registry_value "$name")"; done | paste -sd'|')
    if [ "$value" = "$choices" ]; then
      pass "$label: the choices written as strings: $value"
    else
      fail "$label: the choices in HKCU\\Software\\Nivora are '$value', expected '$choices'"
    fi
  else
    fail "$label opened no dialog"
    wait_exit 1 "$pid"
  fi
}

# A German Windows: Wine gives a program the user-interface language of the Unix locale it is
# started in. The translations suite, as a child of its own (--system-language FILE), says
# which language the program's start-up code takes from the system and what the check box
# then reads; and Nivora.scr /c shows its dialogs in German: Return presses the settings
# dialog's default button, "Info...", and a click on the about dialog's Qt button (the
# Qt logo, the one green thing on it) opens Qt's about box, whose title is Qt's own German
# text, "Über Qt".
german_scenario() {
  local out report setting about box green=""
  if ! locale -a | grep -qix 'de_DE.utf-\?8'; then
    fail "German Windows: no de_DE.UTF-8 locale (scripts/setup-mingw-qt.sh generates it)"
    return 0
  fi
  out="$work/system-language.txt"
  rm -f "$out"
  LC_ALL=de_DE.UTF-8 wine "$build/tests/auto/translations/tst_translations.exe" --system-language "Z:${out//\//\\}" </dev/null >/dev/null 2>&1 || true
  report=$(tr -d '\r' <"$out" 2>/dev/null | paste -sd'|' || true)
  if [ "$report" = "language=de|checkbox=Manuell schließen (ALT+F4)" ]; then
    pass "German Windows: the start-up takes German, the check box reads \"Manuell schließen (ALT+F4)\""
  else
    fail "German Windows: the start-up code reports '$report'"
  fi

  clear_settings
  LC_ALL=de_DE.UTF-8 start_scr /c
  if ! wait_until 60 dialog_window; then
    fail "German Windows: /c opened no dialog"
    wait_exit 1 "$pid"
    return 0
  fi
  setting=$(scr_window | cut -d' ' -f1)
  press_on "$setting" Return
  if wait_until 30 other_scr_window "$setting" >/dev/null; then
    about=$(other_scr_window "$setting")
    # The about dialog drawn: the Qt logo's green found on the screen where it is.
    wait_until 20 qt_logo_in "${about#* }" || true
    green=$qt_logo_at
  fi
  if [ -n "$green" ]; then
    xdotool mousemove "${green% *}" "${green#* }" click 1
    if wait_until 30 box_titled "Über Qt"; then
      pass "German Windows: /c shows the German dialogs, Qt's about box titled \"Über Qt\""
    else
      fail "German Windows: no window titled \"Über Qt\" after a click on the Qt logo at $green" \
        "(titles: $(scr_titles))"
    fi
  else
    fail "German Windows: Return on the settings dialog showed no about dialog with the Qt logo"
  fi
  wineserver -k 2>/dev/null || true
  wait_exit 20 "$pid"
  clear_settings
}
# other_scr_window ID: the largest visible window of Nivora.scr other than ID, as
# "id WIDTHxHEIGHT+X+Y".
other_scr_window() {
  local id geometry w h best="" area=0
  while read -r id geometry; do
    [ "$id" = "$1" ] && continue
    IFS='x+' read -r w h _ <<<"$geometry"
    if [ $((w * h)) -gt "$area" ]; then area=$((w * h)); best="$id $geometry"; fi
  done < <(x_windows --onlyvisible --class '^nivora\.scr$')
  [ -n "$best" ] && echo "$best"
}
# qt_logo_in GEOMETRY: the middle of the Qt logo's green in that part of the screen, as
# "X Y" in qt_logo_at.
qt_logo_at=""
qt_logo_in() {
  local box w h x y bx by
  IFS='x+' read -r _ _ x y <<<"$1"
  box=$(import -window root -crop "$1" +repage png:- 2>/dev/null |
    convert png:- -fill black -fuzz 15% +opaque '#41cd52' -trim -format '%w %h %X %Y' info: 2>/dev/null || true)
  read -r w h bx by <<<"$box"
  [ -n "${by:-}" ] && [ "$w" -gt 4 ] && [ "$w" -lt 60 ] && [ "$h" -gt 4 ] && [ "$h" -lt 60 ] || return 1
  qt_logo_at="$((x + ${bx#+} + w / 2)) $((y + ${by#+} + h / 2))"
}
# The titles of the visible windows of Nivora.scr, separated by "|".
scr_titles() {
  local id
  for id in $(xdotool search --onlyvisible --class '^nivora\.scr$' 2>/dev/null); do
    xdotool getwindowname "$id" 2>/dev/null || true
  done | paste -sd'|'
}
box_titled() { scr_titles | tr '|' '\n' | grep -qxF "$1"; }

# The program's folder as a line of file names; Nivora.scr alone while the shaders are good.
beside_program() { (cd "$alone" && find . -mindepth 1 -printf '%P\n' | sort | paste -sd' '); }
beside_program_is() { [ "$(beside_program)" = "$1" ]; }
# only_program_beside WHAT: checks that the runs so far left nothing beside the program.
only_program_beside() {
  local left
  left=$(beside_program)
  if [ "$left" = Nivora.scr ]; then
    pass "$1 left nothing beside Nivora.scr"
  else
    fail "beside the program after $1: $left"
  fi
}

# A fragment shader that does not compile: Mesa hands the program a broken copy of its own
# (MESA_SHADER_READ_PATH, under the name that the first /s run dumped it with; under Wine
# the program's OpenGL is the same Mesa). The compiler's log appears beside the program as
# Nivora.log, and nothing else does; the program goes on, and a key ends it with 0. The
# log then goes, so that the runs after this one start from the program alone again.
broken_shader_logged() { beside_program_is "Nivora.log Nivora.scr" && grep -q 'broken on purpose' "$alone/Nivora.log"; }
broken_shader_scenario() {
  local fragment
  fragment=$(grep -l iTime "$work/shaders"/FS_*.glsl 2>/dev/null | head -n1 || true)
  if [ -z "$fragment" ]; then
    fail "the first /s run gave Mesa no fragment shader with iTime (in $work/shaders: $(cd "$work/shaders" && find . -type f -printf "%P " 2>/dev/null))"
    return 0
  fi
  mkdir -p "$work/broken"
  { cat "$fragment" && printf '\n#error broken on purpose by the Windows stage\n'; } >"$work/broken/${fragment##*/}"
  MESA_SHADER_READ_PATH="$work/broken" start_scr /s
  if wait_until 60 fullscreen_window; then
    if wait_until 60 broken_shader_logged; then
      pass "a broken fragment shader: the compiler's log in Nivora.log beside the program, nothing else"
    else
      fail "a broken fragment shader: beside the program: $(beside_program), expected Nivora.log Nivora.scr;" \
        "Nivora.log: $(head -c 300 "$alone/Nivora.log" 2>/dev/null | tr '\n' ' ')"
    fi
    key_ends "/s with a broken shader" "$pid"
  else
    fail "/s with a broken shader opened no full-screen window"
    wait_exit 1 "$pid"
  fi
  rm -f "$alone/Nivora.log"
}

# An OpenGL below 2 that names the shader object extension but has no shader stages (Mesa
# told so). Windows' OpenGL gives such a context no shader functions, which Qt's compositor
# of OpenGL widgets would call: the program keeps its widgets raster instead. Full screen is
# black and ends on a key; the settings dialog opens with a black box for its preview; the
# log says why, each time.
no_shaders_logged() { beside_program_is "Nivora.log Nivora.scr" && grep -q '^This OpenGL has no shader programs: version 1.5' "$alone/Nivora.log"; }
# The brightest channel of the whole screen, from 0 to 1.
screen_maximum() { import -window root "$work/no-shaders.png" 2>/dev/null && convert "$work/no-shaders.png" -format '%[fx:maxima]' info: 2>/dev/null; }
no_shaders_scenario() {
  local brightest
  MESA_GL_VERSION_OVERRIDE=1.5 MESA_EXTENSION_OVERRIDE="-GL_ARB_vertex_shader -GL_ARB_fragment_shader" start_scr /s
  if wait_until 60 fullscreen_window; then
    if wait_until 60 no_shaders_logged; then
      pass "/s on OpenGL 1.5 without shader stages: the log says why"
    else
      fail "/s on OpenGL 1.5 without shader stages: beside the program: $(beside_program);" \
        "Nivora.log: $(head -c 300 "$alone/Nivora.log" 2>/dev/null | tr '\n' ' ')"
    fi
    brightest=$(screen_maximum)
    if [ -n "$brightest" ] && awk -v m="$brightest" 'BEGIN { exit !(m < 0.02) }'; then
      pass "/s on OpenGL 1.5 without shader stages: the screen is black (brightest $brightest)"
    else
      fail "/s on OpenGL 1.5 without shader stages: the screen is not black (brightest '$brightest')"
    fi
    key_ends "/s on OpenGL 1.5 without shader stages" "$pid"
  else
    fail "/s on OpenGL 1.5 without shader stages opened no full-screen window"
    wait_exit 1 "$pid"
  fi
  rm -f "$alone/Nivora.log"

  MESA_GL_VERSION_OVERRIDE=1.5 MESA_EXTENSION_OVERRIDE="-GL_ARB_vertex_shader -GL_ARB_fragment_shader" start_scr /c
  if wait_until 60 dialog_window; then
    if wait_until 60 no_shaders_logged; then
      pass "/c on OpenGL 1.5 without shader stages: the dialog opens, the log says why"
    else
      fail "/c on OpenGL 1.5 without shader stages: beside the program: $(beside_program)"
    fi
    close_with_escape "$pid"
    if [ "$exit_code" = 0 ]; then pass "/c on OpenGL 1.5 without shader stages: the dialog closes, exit code 0"; else fail "/c on OpenGL 1.5 without shader stages: exit code $exit_code"; fi
  else
    fail "/c on OpenGL 1.5 without shader stages opened no dialog"
    wait_exit 1 "$pid"
  fi
  rm -f "$alone/Nivora.log"
}

# ---------------------------------------------------------------------------------------
# Nivora.scr on two monitors side by side: the Xorg dummy server of the Linux tests
# (tests/common/xorg-two-monitors.sh), DUMMY0 800x600 at (0,0) and DUMMY1 640x480 at (800,0).
layout="800x600+0+0 640x480+800+0"

# two_monitor_server: the server, and Wine seeing its two monitors; fails when either is
# missing.
two_monitor_server() {
  local listed monitors
  # A wine session keeps the X server it started on; the next one starts on the new server.
  timeout 60 wineserver -w || wineserver -k || true
  if ! xorg_two_monitors_start "$work/xorg" 2>"$work/xorg.err"; then
    fail "no two-monitor X server (Xorg with the dummy driver; needs root or Xorg.wrap rights):" \
      "$(tr '\n' ' ' <"$work/xorg.err")"
    return 1
  fi
  export DISPLAY=$xvfb_display
  # Wine was seen to give a program the first monitor alone until some client had asked
  # the X server for its monitors after the set-up; this asks, and shows that X has two.
  listed=$(xrandr --listmonitors 2>&1 | head -n1)
  # Windows promises no order of the monitors; they are compared from left to right.
  monitors=$(wine "$helper" monitors 2>/dev/null | tr -d '\r' | sed -n 's/^monitor=//p' | sort -t, -k1,1n | paste -sd'|')
  if [ "$listed" = "Monitors: 2" ] && [ "$monitors" = "0,0 800x600|800,0 640x480" ]; then
    pass "Wine shows a program two monitors: $monitors"
  else
    fail "two monitors: X says '$listed', Wine shows '$monitors'"
    return 1
  fi
  # Without a window manager nobody sends WM_TAKE_FOCUS, which Wine waits for by default
  # before it makes a window the active one; so keys would go to whichever window Wine
  # activated last. Told not to wait, it activates the window that gets the X focus.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseTakeFocus /t REG_SZ /d N /f >/dev/null
}

# window_at PID GEOMETRY: the id of the program's window with that geometry, if any.
window_at() { scr_windows "$1" | awk -v g="$2" '$2 == g { print $1 }'; }

# A window on each monitor, covering it and drawing; a key over the second one ends the
# program with 0.
two_monitor_key_scenario() {
  local right
  clear_settings
  start_scr /s
  if wait_until 60 windows_are "$pid" "$layout"; then
    pass "/s opens one window per monitor: $(scr_layout "$pid")"
  else
    fail "/s on two monitors: windows $(scr_layout "$pid"), expected $layout"
  fi
  if wait_until 60 sky_on 800x600+0+0 && wait_until 60 sky_on 640x480+800+0; then
    pass "/s shows the sky on both monitors"
  else
    fail "/s shows no sky on one of the monitors ($sky_stats)"
  fi
  if wait_until 60 seam_is breaks; then
    pass "/s with a picture per monitor: a seam between them (step across it, largest inside: $seam_seen)"
  else
    fail "/s with a picture per monitor: no seam to see (step across it, largest inside: '$seam_seen')"
  fi
  right=$(window_at "$pid" 640x480+800+0)
  if [ -n "$right" ]; then press_on "$right" space; fi
  wait_exit 20 "$pid"
  if [ "$exit_code" = 0 ]; then pass "/s on two monitors ends on a key press over the second with 0"; else fail "/s on two monitors after a key press: exit code $exit_code"; fi
}

# The mouse: ten moves over a window end nothing, the eleventh ends the program with 0.
# Each move waits for two new frames, that is until the program has taken it in: moves
# that queue up unread reach the window as one. Over the first monitor only: Qt asks
# Windows for the window under the pointer from the desktop window, which Wine makes as
# large as the primary monitor, and drops moves for which it finds none; so under Wine
# no move over the second monitor reaches the program.
two_monitor_mouse_scenario() {
  local moved
  xdotool mousemove 100 100
  start_scr /s
  if wait_until 60 windows_are "$pid" "$layout" && frames_in 800x600+0+0; then
    moved=0
    while [ "$moved" -lt 10 ]; do
      xdotool mousemove $((110 + 10 * moved)) 100
      if ! frames_in 800x600+0+0 || ! running "$pid"; then break; fi
      moved=$((moved + 1))
    done
    if [ "$moved" = 10 ]; then
      pass "/s on two monitors: ten mouse moves over the first window end nothing"
    else
      fail "/s on two monitors: ended or stopped drawing at mouse move $((moved + 1))"
    fi
    xdotool mousemove 300 200
    wait_exit 20 "$pid"
    if [ "$exit_code" = 0 ]; then pass "/s on two monitors: the eleventh mouse move ends it with 0"; else fail "/s on two monitors after the eleventh mouse move: exit code $exit_code"; fi
  else
    fail "/s on two monitors: no two windows drawing for the mouse"
    wait_exit 1 "$pid"
  fi
}

# The seam between the monitors, x 799 | 800, over the rows both have (0 to 479). column_steps
# FILE: from a screenshot, the mean difference (0 to 255, over those rows and the three
# channels) between neighbouring columns from x 790 to 809: nineteen figures, the tenth
# across the seam. seam_figures FILE: "SEAM INSIDE", the step across the seam and the
# largest step between neighbouring columns inside a monitor, in seam_seen.
column_steps() {
  convert "$1" -crop 20x480+790+0 +repage -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w60 |
    awk '{ for (x = 0; x < 19; x++) for (c = 1; c <= 3; c++) { d = $(3 * x + c) - $(3 * x + 3 + c); s[x] += d < 0 ? -d : d }; n++ }
      END { if (n == 480) for (x = 0; x < 19; x++) printf "%.2f%s", s[x] / (3 * n), x < 18 ? " " : "\n" }'
}
seam_seen=""
seam_figures() {
  local steps
  steps=$(column_steps "$1")
  [ -n "$steps" ] || return 1
  seam_seen=$(awk '{ m = 0; for (i = 1; i <= 19; i++) if (i != 10 && $i > m) m = $i; print $10, m }' <<<"$steps")
}
# seam_is continues|breaks: the sky on both sides of the seam (a dark moment shows nothing to
# compare), and the step across it within what neighbouring columns inside a monitor differ
# by (one and a half times the largest of them, and half a level for rounding), or, for a
# seam between two pictures of their own, over three times that largest step.
seam_is() {
  local seam inside
  sky_on -k "$work/seam.png" 40x480+780+0 && seam_figures "$work/seam.png" || return 1
  read -r seam inside <<<"$seam_seen"
  if [ "$1" = continues ]; then
    awk -v s="$seam" -v i="$inside" 'BEGIN { exit !(s <= 1.5 * i + 0.5) }'
  else
    awk -v s="$seam" -v i="$inside" 'BEGIN { exit !(s > 3 * i + 1) }'
  fi
}

# Monitors=Span: one window on each monitor, each showing its part of one picture over
# both: the columns on both sides of the seam agree as neighbouring columns inside a monitor
# do. (With one picture per monitor, the other windows' runs here, they do not: see
# two_monitor_key_scenario.) Without lightning, so that a flash drawn in one window's frame
# and not yet in the other's cannot open a seam of its own.
two_monitor_span_scenario() {
  clear_settings
  set_registry Monitors REG_SZ Span
  set_registry Lightning REG_SZ false
  start_scr /s
  if wait_until 60 windows_are "$pid" "$layout" && frames_in 800x600+0+0 && frames_in 640x480+800+0; then
    pass "/s with Monitors=Span opens one window per monitor: $(scr_layout "$pid")"
    if wait_until 60 seam_is continues; then
      pass "/s with Monitors=Span: the picture goes on across the seam (step across it, largest inside: $seam_seen)"
    else
      fail "/s with Monitors=Span: a seam between the monitors (step across it, largest inside: '$seam_seen')"
    fi
    # The last screenshot stays in the build folder for a look.
    cp "$work/seam.png" "$build/two-monitors-span.png" 2>/dev/null || true
  else
    fail "/s with Monitors=Span: no two windows drawing ($(scr_layout "$pid"))"
  fi
  press_on_scr_window space
  wait_exit 20 "$pid"
  if [ "$exit_code" != 0 ]; then fail "/s with Monitors=Span after a key press: exit code $exit_code"; fi
  clear_settings
}

# Manual close: Alt+F4 closes the window it is pressed on and the program goes on with
# the other; Alt+F4 there ends it with 0. (Wine turns Alt+F4 into SC_CLOSE itself.)
two_monitor_manual_close_scenario() {
  local left right
  set_manual_close true
  start_scr /s
  # Both windows drawing: the program is past its start-up and takes input.
  if wait_until 60 windows_are "$pid" "$layout" && frames_in 800x600+0+0 && frames_in 640x480+800+0; then
    left=$(window_at "$pid" 800x600+0+0)
    press_on "$left" alt+F4
    if wait_until 20 windows_are "$pid" "640x480+800+0" && frames_in 640x480+800+0 && running "$pid"; then
      pass "/s with manual close: Alt+F4 closes the first window, the second goes on drawing"
    else
      fail "/s with manual close after Alt+F4 on the first window ($left): windows '$(scr_layout "$pid")'," \
        "X focus on $(xdotool getwindowfocus 2>/dev/null || echo none)"
    fi
    right=$(window_at "$pid" 640x480+800+0)
    if [ -n "$right" ]; then press_on "$right" alt+F4; fi
    wait_exit 20 "$pid"
    if [ "$exit_code" = 0 ]; then pass "/s with manual close: Alt+F4 on the last window ends it with 0"; else fail "/s with manual close after Alt+F4 on the last window: exit code $exit_code"; fi
  else
    fail "/s with manual close on two monitors: no two windows drawing ($(scr_layout "$pid"))"
    wait_exit 1 "$pid"
  fi
  clear_settings
}

# told_of_change PID LAYOUT: the program's windows show LAYOUT (as scr_layout puts it);
# when they do not yet, the helper tells them that the monitors changed, as Windows would,
# and gives them a second.
told_of_change() {
  windows_are "$1" "$2" && return 0
  wine "$helper" displaychange >/dev/null 2>&1 || true
  sleep 1
  windows_are "$1" "$2"
}
# frames_in_each LAYOUT: new frames in every part of the screen that LAYOUT names.
frames_in_each() {
  local geometry
  for geometry in $1; do frames_in "$geometry" || return 1; done
}

# Monitors that change while the program runs: a mode change with a move, the second
# monitor off, and on again. Wine follows xrandr in the monitors it lists within about a
# second, but tells no window of it; Qt reads the monitors anew only when Windows sends
# WM_DISPLAYCHANGE or WM_SETTINGCHANGE. The helper sends them as Windows would, again until
# Wine's list has caught up (at most 30 s). Each monitor must then have one window, covering
# it and drawing, and a key over the window of the monitor that came back ends the program
# with 0.
two_monitor_xrandr_scenario() {
  local change right changes=(
    "--output DUMMY0 --mode 1024x768 --output DUMMY1 --pos 1024x0:1024x768+0+0 640x480+1024+0"
    "--output DUMMY1 --off:1024x768+0+0"
    "--output DUMMY1 --mode 640x480 --pos 1024x0:1024x768+0+0 640x480+1024+0")
  start_scr /s
  if wait_until 60 windows_are "$pid" "$layout" && frames_in 800x600+0+0 && frames_in 640x480+800+0; then
    for change in "${changes[@]}"; do
      # shellcheck disable=SC2086
      xrandr ${change%%:*} && xrandr --query >/dev/null
      if wait_until 30 told_of_change "$pid" "${change#*:}" && frames_in_each "${change#*:}"; then
        pass "/s follows xrandr ${change%%:*}: $(scr_layout "$pid"), each drawing"
      else
        fail "/s after xrandr ${change%%:*}: windows '$(scr_layout "$pid")', expected ${change#*:}"
      fi
    done
    right=$(window_at "$pid" 640x480+1024+0)
    if [ -n "$right" ]; then press_on "$right" space; fi
    wait_exit 20 "$pid"
    if [ "$exit_code" = 0 ]; then pass "/s ends on a key press over the window of the monitor that came back, with 0"; else fail "/s after a key press over the new window: exit code $exit_code"; fi
  else
    fail "/s on two monitors: no two windows drawing before the monitors change ($(scr_layout "$pid"))"
    wait_exit 1 "$pid"
  fi
}

# ---------------------------------------------------------------------------------------
# One server for the prefix and the end-to-end checks; each test suite has its own
# (tests/win32/run-wine-test.sh).
installer_tests_start=$(date +%s)
xvfb_start "$work/xvfb" -screen 0 1920x1080x24 -dpi 96
export DISPLAY=$xvfb_display
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
echo "-- preparing the Wine prefix"
wine wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; exit 1; }
wineserver -w

# ---------------------------------------------------------------------------------------
# The installer (tests/win32/installer.sh), first, while the prefix is fresh; it takes
# Nivora out of the prefix again at its end.
echo "-- the installer Nivora-$version-win64-setup.exe"
installer_ok=1
"$root/tests/win32/installer.sh" "$build" "$setup" "$work/installer" || installer_ok=0
echo "-- preparing the prefix and the installer tests took $(($(date +%s) - installer_tests_start)) s"
if ! wait "$tests_build"; then
  cat "$work/build.log" >&2
  echo "Windows tests: the cross build of the test suites failed (its output above)" >&2
  exit 1
fi
tail -n1 "$work/build.log"
echo "-- cross build of the test suites took $(($(date +%s) - tests_build_start)) s (beside the lines above)"
# ---------------------------------------------------------------------------------------

echo "-- Windows test suites"
suites_ok=1
suites_start=$(date +%s)
# Side by side: each suite has an X server and a copy of the prefix of its own
# (tests/win32/run-wine-test.sh).
(cd "$build" && NIVORA_RUN_LABEL=Windows ctest --output-on-failure -j"$jobs") || suites_ok=0
echo "-- Windows test suites took $(($(date +%s) - suites_start)) s"

echo "-- the release archive ${zip##*/}"
archive_checks

echo "-- Nivora.scr end to end"
alone="$work/alone"
mkdir -p "$alone"
unzip -q "$zip" Nivora.scr -d "$alone"
scr="$alone/Nivora.scr"
helper="$build/nivora_hosthelper.exe"
pid=""
file_checks
fullscreen_scenario
manual_close_scenario
preview_scenario
dialog_scenario /c
dialog_scenario
german_scenario
only_program_beside "the runs with good shaders"
broken_shader_scenario
no_shaders_scenario

# ---------------------------------------------------------------------------------------
# Battery power: the frame rate halves on battery and comes back on mains power, following
# the power-status broadcast (tests/win32/powersource.sh).
echo "-- Nivora.scr on battery power"
power_code=0
"$root/tests/win32/powersource.sh" "$scr" "$helper" || power_code=$?
case $power_code in
  0) pass "/s: the frame rate halves on battery power and comes back on mains power" ;;
  77) skip "/s on battery power: no mount namespace for a stand-in power supply" ;;
  *) fail "/s on battery power: the frame rate did not follow the power source (see above)" ;;
esac
# The system savers' manners (tests/win32/manners.sh, its own PASS/FAIL lines): the end
# when another program takes the foreground, the dialog's click kept over a logoff, and /p
# with a handle that is no window (0 among them) ending at once with 1.
echo "-- Nivora.scr: deactivation, logoff, a preview without its window"
if bash "$root/tests/win32/manners.sh" "$scr" "$build/nivora_sessionhelper.exe"; then
  pass "tests/win32/manners.sh"
else
  fail "tests/win32/manners.sh (see its lines above)"
fi
# ---------------------------------------------------------------------------------------

echo "-- Nivora.scr on two monitors"
two_monitors_start=$(date +%s)
if two_monitor_server; then
  two_monitor_key_scenario
  two_monitor_mouse_scenario
  two_monitor_manual_close_scenario
  two_monitor_span_scenario
  two_monitor_xrandr_scenario
fi
echo "-- two monitors took $(($(date +%s) - two_monitors_start)) s"

# Good shaders leave nothing beside the program: no failure log, under any name.
only_program_beside "the runs after the broken shader"

echo "-- Windows stage took $(($(date +%s) - stage_start)) s"
if [ "$suites_ok" != 1 ]; then fail "Windows test suites (see ctest output above)"; fi
if [ "$installer_ok" != 1 ]; then fail "installer tests (see their lines above)"; fi
if ! checks_summary "Windows tests"; then
  echo "Windows tests: $checks_failed failed"
  exit 1
fi
echo "Windows tests passed."
