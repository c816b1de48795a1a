#!/usr/bin/env bash
# Installs the Debian packages that Nivora needs. Safe to run again; uses sudo when not run
# as root.
#   scripts/install-deps.sh             everything: building, running and testing (scripts/test.sh)
#   scripts/install-deps.sh --program   only what building and running the program needs, and
#                                       showing it on a virtual X server (scripts/demo.sh)
#   scripts/install-deps.sh --package   only what building the Debian package and checking it
#                                       needs (scripts/package.sh)
# Everything includes both smaller sets.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# build: the compilers, CMake, Qt's, X11's and Wayland's development files (LayerShellQt for
# --layer-shell), and Qt's translation tools (lrelease builds the translations, lupdate checks
# them)
build=(cmake g++ make pkg-config qtbase5-dev qtbase5-dev-tools qttools5-dev-tools libgl-dev libxcb1-dev libxcb-xfixes0-dev libxcb-randr0-dev libxcb-dpms0-dev libx11-dev libwayland-dev liblayershellqtinterface-dev)
# run: a virtual X server with GLX and Mesa's software rasteriser; and for the demo without a
# display of its own: whether there is a display, a key press, the screenshot; Qt's own
# translations (the standard buttons and the About Qt box in the user's language); Qt's
# Wayland platform
run=(xvfb libgl1-mesa-dri libglx-mesa0 x11-utils xdotool imagemagick qttranslations5-l10n qtwayland5)
# the Debian package (CPack with dpkg-shlibdeps) and the tools that check it; the Windows
# archive (zip, unzip) and installer (makensis)
package=(dpkg-dev file gzip lintian desktop-file-utils libxml2-utils man-db zip unzip nsis)

case "${1:-all}" in
  program | --program) packages=("${build[@]}" "${run[@]}") ;;
  package | --package) packages=("${build[@]}" "${package[@]}") ;;
  all | --all)
    packages=(
      "${build[@]}"
      "${run[@]}"
      xauth mesa-utils
      # tests: a second-monitor X server, xrandr, a window manager
      x11-xserver-utils xserver-xorg-core xserver-xorg-video-dummy openbox
      # a headless Wayland compositor, its screenshots and keys (the Wayland stage,
      # scripts/test.d/45-wayland.sh)
      sway grim wtype
      # the shaders checked by the Khronos reference compiler (tests/auto/glslang)
      glslang-tools
      # the icons inside the Windows installer and uninstaller (wrestool)
      icoutils
      # sanitizer and fuzzer builds
      clang libclang-rt-14-dev
      # the test's own host window (tests/hosts/), built with the tests; the X server's idle
      # time (tests/auto/program)
      libxcb-damage0-dev libxcb-screensaver0-dev
      # a stand-in UPower on a private system bus (tests/auto/battery)
      python3-dbusmock
      "${package[@]}"
      # end to end with the real X11 screen-saver hosts (scripts/test.d/50-hosts.sh): the
      # hosts, a private D-Bus session and settings for one of them, exit codes through strace,
      # a copy of a nivora package installed before the stage to put back afterwards
      xscreensaver xscreensaver-gl mate-screensaver dbus-daemon libglib2.0-bin strace dpkg-repack
    )
    ;;
  *)
    echo "usage: $0 [--program | --package]" >&2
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
