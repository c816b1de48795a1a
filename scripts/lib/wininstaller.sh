#!/usr/bin/env bash
# Packs the Windows installer OUT_DIR/Nivora-<version>-win64-setup.exe with Debian's makensis
# (package nsis) from resources/windows/installer.nsi and the Nivora.scr of a Windows build.
# The version is the project's, CMAKE_PROJECT_VERSION of the build's cache; the Windows stage
# gives another one to make an older installer of the same build for the upgrade test.
#
# Usage: scripts/lib/wininstaller.sh BUILD_DIR OUT_DIR [VERSION]
# With NIVORA_INSTALLER_UNCOMPRESSED=1 the files are stored without compression, which
# takes seconds instead of a minute on a busy machine (for tests).
# BUILD_DIR must hold Nivora.scr (scripts/lib/winzip.sh builds it). Replaces any earlier
# Nivora-*-win64-setup.exe in OUT_DIR unless VERSION is given, and prints the installer's path,
# the one line of standard output (makensis talks on standard error).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: wininstaller.sh BUILD_DIR OUT_DIR [VERSION]}
out=${2:?usage: wininstaller.sh BUILD_DIR OUT_DIR [VERSION]}
version=${3:-$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null)}

if ! [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
  echo "wininstaller.sh: no project version x.y.z (from $build/CMakeCache.txt or the argument: '$version')" >&2
  exit 1
fi
if [ ! -f "$build/Nivora.scr" ]; then
  echo "wininstaller.sh: no $build/Nivora.scr; build it first (scripts/lib/winzip.sh)" >&2
  exit 1
fi
if ! command -v makensis >/dev/null; then
  echo "wininstaller.sh: makensis not found; install the Debian package nsis (scripts/install-deps.sh --package)" >&2
  exit 1
fi

name="Nivora-$version-win64-setup.exe"
mkdir -p "$out"
out=$(cd "$out" && pwd)
if [ $# -lt 3 ]; then rm -f "$out"/Nivora-*-win64-setup.exe; fi
# -V2: warnings and errors only. The script's German texts are UTF-8.
options=()
if [ "${NIVORA_INSTALLER_UNCOMPRESSED:-0}" = 1 ]; then options+=(-DUNCOMPRESSED); fi
makensis -V2 -INPUTCHARSET UTF8 "${options[@]}" -DVERSION="$version" -DSCR="$(cd "$build" && pwd)/Nivora.scr" \
  -DOUTFILE="$out/$name" "$root/resources/windows/installer.nsi" >&2
echo "$out/$name"
