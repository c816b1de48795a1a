#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Nivora needs.
# Safe to run again; uses sudo when not run as root.
#   scripts/install-deps.sh           everything
#   scripts/install-deps.sh package   only what building the Debian package and checking it
#                                     needs (scripts/package.sh)
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

build=(cmake g++ make pkg-config qtbase5-dev qtbase5-dev-tools libgl-dev libxcb1-dev libxcb-xfixes0-dev libxcb-randr0-dev libxcb-dpms0-dev libx11-dev)
# the Debian package (CPack with dpkg-shlibdeps) and the tools that check it; the Windows
# archive (zip, unzip)
package=(dpkg-dev file gzip lintian desktop-file-utils libxml2-utils man-db zip unzip)

case "${1:-all}" in
  package) packages=("${build[@]}" "${package[@]}") ;;
  all)
    packages=(
      "${build[@]}"
      # run: a virtual X server with GLX and Mesa's software rasteriser
      xvfb xauth libgl1-mesa-dri libglx-mesa0 mesa-utils
      # tests and demos: window inspection, input injection, a second-monitor X server, screenshots,
      # a window manager
      x11-utils x11-xserver-utils xdotool xserver-xorg-core xserver-xorg-video-dummy imagemagick openbox
      # the shaders checked by the Khronos reference compiler (tests/auto/glslang)
      glslang-tools
      # sanitizer and fuzzer builds
      clang libclang-rt-14-dev
      # the test's own host window (tests/hosts/), built with the tests; the X server's idle
      # time (tests/auto/program)
      libxcb-damage0-dev libxcb-screensaver0-dev
      "${package[@]}"
      # end to end with the real X11 screen-saver hosts (scripts/test.d/50-hosts.sh): the
      # hosts, a private D-Bus session and settings for one of them, exit codes through strace
      xscreensaver xscreensaver-gl mate-screensaver dbus-daemon libglib2.0-bin strace
    )
    ;;
  *)
    echo "usage: $0 [package]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
