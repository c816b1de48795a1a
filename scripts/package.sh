#!/usr/bin/env bash
# Builds the Debian package of Nivora, dist/nivora_<version>_<arch>.deb (the version is the
# project's, from CMakeLists.txt). Installs the Debian packages it needs first
# (scripts/install-deps.sh --package, with sudo when not root), builds the program alone in
# build-pkg/ (or $NIVORA_PACKAGE_BUILD_DIR) with Debian's hardening flags and packs it with
# CPack for the prefix /usr. Safe to run again: an unchanged build is only packed anew, and
# dist/ then holds this one package of Nivora. Prints the package's path.
#
# Then the Windows archive, dist/Nivora-<version>-win64.zip (Nivora.scr and INSTALL.txt),
# from the cross build in build-win/ (or $NIVORA_WIN_BUILD_DIR, the Windows stage's build)
# by scripts/lib/winzip.sh, when the static Qt is there (scripts/setup-mingw-qt.sh
# --find-only), and beside it the installer dist/Nivora-<version>-win64-setup.exe
# (scripts/lib/wininstaller.sh); otherwise it says "Windows archive SKIPPED: <why>". Prints
# their paths too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NIVORA_PACKAGE_BUILD_DIR:-$root/build-pkg}
win_build=${NIVORA_WIN_BUILD_DIR:-$root/build-win}
dist="$root/dist"

"$root/scripts/install-deps.sh" --package

# dpkg-buildflags maps the current folder out of the debugging information.
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# -Wdate-time is left out: the about dialog shows the build date on purpose.
cxxflags=$(dpkg-buildflags --get CPPFLAGS | sed 's/-Wdate-time//')
cxxflags="$cxxflags $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DNIVORA_BUILD_TESTS=OFF -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" -j2

rm -rf "$build/cpack"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$build/cpack" >"$build/cpack.log" 2>&1 || {
  cat "$build/cpack.log" >&2
  exit 1
}
debs=("$build"/cpack/nivora_*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "package.sh: expected one nivora_*.deb from CPack in $build/cpack" >&2
  cat "$build/cpack.log" >&2
  exit 1
fi

mkdir -p "$dist"
rm -f "$dist"/nivora_*.deb
cp "${debs[0]}" "$dist/"
echo "$dist/${debs[0]##*/}"

found=0
why=$("$root/scripts/setup-mingw-qt.sh" --find-only) || found=$?
if [ "$found" = 3 ]; then
  echo "Windows archive SKIPPED: $why"
elif [ "$found" != 0 ]; then
  echo "package.sh: scripts/setup-mingw-qt.sh --find-only ended with $found: $why" >&2
  exit 1
else
  "$root/scripts/lib/winzip.sh" "$win_build" "$dist"
  "$root/scripts/lib/wininstaller.sh" "$win_build" "$dist"
fi
