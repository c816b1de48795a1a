#!/usr/bin/env bash
# Prepares the Windows cross build of Nivora: Debian's mingw-w64 compilers (posix thread
# model), Wine, and a static Qt 5.15.8 for x86_64-w64-mingw32.
#
# Usage: scripts/setup-mingw-qt.sh [--build-from-source | --find-only]
#
# The static Qt comes from the archive qt5.15.8-mingw64-static.tar.xz when one is found
# (it is not stored in the repository), in this order:
#   1. $NIVORA_MINGW_QT_ARCHIVE (the archive file itself)
#   2. <repository>/../shared/toolchains/
# Its .sha256 file beside it must exist and match. Without an archive the same Qt is built
# from Debian's source package qtbase-opensource-src (about an hour on two cores) when
# NIVORA_BUILD_MINGW_QT=1 is in the environment; --build-from-source builds it that way even
# when an archive is there.
#
# The Qt is unpacked or installed into $NIVORA_MINGW_QT (default <repository>/build-win-qt/
# qt5-mingw-static), which cmake/toolchain-mingw64.cmake uses by default; a second run
# finds it there and does nothing. On success the last line of output is that folder.
# --find-only installs nothing and only answers (exit 0 and the folder, or exit 3 and why
# not) whether the Qt is there or can be unpacked at once; any other exit status is a
# failure of the script itself.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
archive_name=qt5.15.8-mingw64-static.tar.xz
qt_dir=${NIVORA_MINGW_QT:-$root/build-win-qt/qt5-mingw-static}
mode=${1:-}
case "$mode" in
  "" | --build-from-source | --find-only) ;;
  *) echo "usage: $0 [--build-from-source | --find-only]" >&2; exit 64 ;;
esac

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

say() { echo "setup-mingw-qt: $*" >&2; }

find_archive() {
  local candidate
  for candidate in "${NIVORA_MINGW_QT_ARCHIVE:-}" "$root/../shared/toolchains/$archive_name"; do
    if [ -n "$candidate" ] && [ -f "$candidate" ]; then
      echo "$candidate"
      return 0
    fi
  done
  return 1
}

# The archive is unpacked beside the folder and moved into place whole, so a folder with
# Qt's CMake files in it is complete.
qt_ready() { [ -f "$qt_dir/lib/cmake/Qt5/Qt5Config.cmake" ]; }

if [ "$mode" = --find-only ]; then
  if qt_ready; then echo "$qt_dir"; exit 0; fi
  if archive=$(find_archive); then echo "$qt_dir"; exit 0; fi
  echo "no static Qt in $qt_dir, and no $archive_name in $(cd "$root/.." && pwd)/shared/toolchains/" \
    "nor in NIVORA_MINGW_QT_ARCHIVE (set it, or build the Qt with $0 --build-from-source)"
  exit 3
fi

install_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    say "installing ${missing[*]}"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# The compilers, Wine (64-bit programs only), and Xvfb and the Xorg dummy server (two
# monitors) for running what they build; the host's lrelease and Qt translations, which the
# static Qt has not (the program carries both, built by the host's tools), and a German
# locale, under which Wine gives the program a German Windows.
install_packages g++-mingw-w64-x86-64-posix wine wine64 xvfb xauth xdotool x11-utils \
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils qttools5-dev-tools qttranslations5-l10n locales
if ! locale -a | grep -qix 'de_DE.utf8'; then
  say "generating the locale de_DE.UTF-8"
  $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  $SUDO locale-gen >/dev/null
fi
# Qt is built with the posix thread model; make the plain compiler names agree with it.
for tool in gcc g++; do
  if update-alternatives --list "x86_64-w64-mingw32-$tool" >/dev/null 2>&1; then
    $SUDO update-alternatives --set "x86_64-w64-mingw32-$tool" "/usr/bin/x86_64-w64-mingw32-$tool-posix" >/dev/null
  fi
done

if qt_ready; then
  say "static Qt already in $qt_dir"
  echo "$qt_dir"
  exit 0
fi
if [ -e "$qt_dir" ]; then
  say "$qt_dir exists but holds no Qt; remove it or set NIVORA_MINGW_QT to another folder"
  exit 1
fi

unpack() {
  local archive=$1 dir sum
  dir=$(dirname "$archive")
  sum="$archive.sha256"
  if [ ! -f "$sum" ]; then
    say "$sum is missing; refusing to use an archive that cannot be checked"
    exit 1
  fi
  say "checking $archive"
  if ! (cd "$dir" && sha256sum --quiet -c "$(basename "$sum")"); then
    say "$archive does not match $sum"
    exit 1
  fi
  local parent
  parent=$(dirname "$qt_dir")
  mkdir -p "$parent"
  local staging
  staging=$(mktemp -d "$parent/.qt5-mingw-static.XXXXXX")
  say "unpacking into $qt_dir"
  tar -C "$staging" -xJf "$archive"
  mv "$staging/qt5-mingw-static" "$qt_dir"
  rmdir "$staging"
}

# The source package needs deb-src entries for bookworm. They are added in a file of our
# own, signed the same way as the existing entries (apt refuses differing Signed-By values
# for one source); if apt cannot read its lists afterwards the file is taken away again.
add_source_lines() {
  local list=/etc/apt/sources.list.d/nivora-bookworm-src.sources signed=""
  if grep -qs '^Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' /etc/apt/sources.list.d/*.sources; then
    signed="Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
  fi
  say "adding deb-src entries for bookworm in $list"
  printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: bookworm bookworm-updates" \
    "Components: main" ${signed:+"$signed"} "" "Types: deb-src" "URIs: http://deb.debian.org/debian-security" \
    "Suites: bookworm-security" "Components: main" ${signed:+"$signed"} | $SUDO tee "$list" >/dev/null
  if ! $SUDO apt-get update -qq; then
    $SUDO rm -f "$list"
    $SUDO apt-get update -qq || true
    say "apt did not accept the deb-src entries; add a deb-src entry for bookworm by hand"
    exit 1
  fi
}

build_from_source() {
  local work
  work=${NIVORA_MINGW_QT_WORK:-$(dirname "$qt_dir")/qt5-mingw-src}
  install_packages dpkg-dev libwine-dev perl python3 make
  mkdir -p "$work"
  cd "$work"
  if ! ls -d qtbase-opensource-src-5.15.8*/ >/dev/null 2>&1; then
    if ! apt-get source --download-only qtbase-opensource-src >/dev/null 2>&1; then
      add_source_lines
    fi
    apt-get source qtbase-opensource-src
  fi
  local src
  src=$(cd "$(ls -d qtbase-opensource-src-5.15.8*/ | head -n1)" && pwd)

  # Debian's source lacks the tablet headers the Windows platform plug-in includes; Wine's
  # own carry the same declarations once its name pickers and API macro are defined.
  local wintab="$src/src/3rdparty/wintab"
  if [ ! -f "$wintab/wintab.h" ]; then
    mkdir -p "$wintab"
    cp /usr/include/wine/wine/windows/wintab.h "$wintab/wine-wintab.h"
    cp /usr/include/wine/wine/windows/pktdef.h "$wintab/pktdef.h"
    cat >"$wintab/wintab.h" <<'HEADER'
/* Wine's wintab.h with the Win32 spellings of the macros it expects from Wine's headers. */
#ifndef NIVORA_WINTAB_H
#define NIVORA_WINTAB_H
#include <windows.h>
#ifndef WINELIB_NAME_AW
# ifdef UNICODE
#  define WINELIB_NAME_AW(func) func##W
# else
#  define WINELIB_NAME_AW(func) func##A
# endif
#endif
#ifndef DECL_WINELIB_TYPE_AW
# define DECL_WINELIB_TYPE_AW(type) typedef WINELIB_NAME_AW(type) type;
#endif
#ifndef API
# define API WINAPI
#endif
#include "wine-wintab.h"
#endif
HEADER
  fi

  rm -rf "$work/build"
  mkdir -p "$work/build"
  cd "$work/build"
  "$src/configure" -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32- \
    -prefix "$qt_dir" -static -static-runtime -release -opensource -confirm-license \
    -opengl desktop -nomake examples -nomake tests -no-dbus -no-openssl -no-icu \
    -no-sql-sqlite -no-sql-odbc -no-sql-psql -no-sql-mysql \
    -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-freetype -qt-harfbuzz -no-feature-network -no-feature-sql
  [ "${NIVORA_MINGW_QT_CONFIGURE_ONLY:-0}" = 1 ] && { say "configured in $work/build"; exit 0; }
  make -j"$(nproc)"
  make install
}

if [ "$mode" = --build-from-source ]; then
  say "building Qt 5.15.8 for mingw-w64 from Debian's source (about an hour)"
  build_from_source
elif archive=$(find_archive); then
  unpack "$archive"
elif [ "${NIVORA_BUILD_MINGW_QT:-0}" = 1 ]; then
  say "no $archive_name found; building Qt 5.15.8 for mingw-w64 from Debian's source (about an hour)"
  build_from_source
else
  say "no $archive_name found (set NIVORA_MINGW_QT_ARCHIVE), and building it takes about an hour:"
  say "run $0 --build-from-source to do that"
  exit 3
fi

if [ ! -f "$qt_dir/lib/cmake/Qt5/Qt5Config.cmake" ]; then
  say "no usable Qt in $qt_dir"
  exit 1
fi
echo "$qt_dir"
