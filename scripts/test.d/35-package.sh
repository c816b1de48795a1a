#!/usr/bin/env bash
# The Debian package: builds dist/nivora_<version>_<arch>.deb with scripts/package.sh and
# checks it with Debian's own tools:
#   - its name, control fields and exact list of files;
#   - lintian: no error and no warning (every tag it finds is printed, infos included);
#   - desktop-file-validate on both desktop entries, the keys the hosts read, and a name and
#     comment in each of the translations' languages;
#   - xmllint on xscreensaver's description file: well-formed, and valid against
#     tests/package/xscreensaver-config.dtd, written from the README of xscreensaver's
#     config folder (none of Debian's xscreensaver packages ships a DTD or schema);
#   - the manual page through man and lexgrog, the change log's version;
#   - the packaged program, unpacked, started through the /usr/bin link and through a link
#     of another name: both keep the setting in nivora.conf.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source-path=SCRIPTDIR source=../lib/results.sh
. "$root/scripts/lib/results.sh"
# shellcheck source-path=SCRIPTDIR source=../lib/wait.sh
. "$root/scripts/lib/wait.sh"
# shellcheck source-path=SCRIPTDIR source=../lib/xvfb.sh
. "$root/scripts/lib/xvfb.sh"
work=$(mktemp -d /tmp/nivora-package.XXXXXX)
app=""
cleanup() {
  if [ -n "$app" ]; then kill -KILL "$app" 2>/dev/null || true; fi
  xvfb_stop
  rm -rf "$work"
}
trap cleanup EXIT

check() { # check WHAT COMMAND...: passes when COMMAND succeeds
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

"$root/scripts/package.sh" | tee "$work/package.log"
# The Windows archive's line (or its SKIPPED note) may follow the package's.
deb=$(grep '\.deb$' "$work/package.log" | tail -n1)
version=$(sed -n 's/^project(Nivora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
arch=$(dpkg --print-architecture)
check "the package is dist/nivora_${version}_${arch}.deb" \
  test "$deb" = "$root/dist/nivora_${version}_${arch}.deb" -a -f "$deb"

# Control fields; the dependencies come from dpkg-shlibdeps.
field() { dpkg-deb -f "$deb" "$1"; }
check "Package nivora, Version $version, Section x11, Architecture $arch" \
  test "$(field Package) $(field Version) $(field Section) $(field Architecture)" = "nivora $version x11 $arch"
check "Depends names the Qt libraries and libc (dpkg-shlibdeps)" \
  grep -Eq 'libc6 .*libqt5core5a .*libqt5widgets5' <<<"$(field Depends)"
check "Depends names LayerShellQt and Wayland's client library (--layer-shell)" \
  grep -Eq 'liblayershellqtinterface5.*libwayland-client0|libwayland-client0.*liblayershellqtinterface5' <<<"$(field Depends)"
check "Recommends Qt's Wayland platform" grep -Eq '(^|, )qtwayland5($|,)' <<<"$(field Recommends)"

# The files, exactly.
pkg="$work/root"
dpkg-deb -x "$deb" "$pkg"
expected=(
  ./usr/bin/nivora
  ./usr/libexec/xscreensaver/nivora
  ./usr/share/applications/nivora.desktop
  ./usr/share/applications/screensavers/nivora.desktop
  ./usr/share/doc/nivora/changelog.gz
  ./usr/share/doc/nivora/copyright
  ./usr/share/man/man6/nivora.6.gz
  ./usr/share/xscreensaver/config/nivora.xml
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/nivora.png")
done
(cd "$pkg" && find . ! -type d | sort) >"$work/files"
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
if diff -u "$work/expected" "$work/files"; then pass "the package holds exactly the expected files"; else fail "the package's files differ from the expected ones"; fi
check "/usr/bin/nivora is the link ../libexec/xscreensaver/nivora" \
  test "$(readlink "$pkg/usr/bin/nivora")" = ../libexec/xscreensaver/nivora
check "the program is an executable" test -x "$pkg/usr/libexec/xscreensaver/nivora" -a ! -L "$pkg/usr/libexec/xscreensaver/nivora"
for size in 16 22 24 32 48 64 128 256; do
  icon="$pkg/usr/share/icons/hicolor/${size}x${size}/apps/nivora.png"
  check "the ${size}x${size} icon is a ${size} x ${size} PNG" grep -q "PNG image data, $size x $size," <<<"$(file "$icon")"
done

# lintian. Running it as root is only frowned upon, so that note is dropped.
status=0
lintian --fail-on error,warning --display-info --pedantic "$deb" >"$work/lintian" 2>&1 || status=$?
grep -v '^running with root privileges is not recommended!$' "$work/lintian" || true
check "lintian finds no error and no warning" test "$status" -eq 0

# The desktop entries. The screen-saver entry's only category is Screensaver, which is
# what the hosts look for and no main category, so the validator adds a hint about menus.
hint='hint: value "Screensaver;" for key "Categories" in group "Desktop Entry" does not contain a registered main category; application might only show up in a "catch-all" section of the application menu'
saver="$pkg/usr/share/applications/screensavers/nivora.desktop"
menu="$pkg/usr/share/applications/nivora.desktop"
status=0
desktop-file-validate "$saver" >"$work/saver.out" 2>&1 || status=$?
cat "$work/saver.out"
check "desktop-file-validate: the screen-saver entry is clean but for the category hint" \
  test "$status" -eq 0 -a "$(cat "$work/saver.out")" = "$saver: $hint"
status=0
desktop-file-validate "$menu" >"$work/menu.out" 2>&1 || status=$?
cat "$work/menu.out"
check "desktop-file-validate: the menu entry is clean" test "$status" -eq 0 -a ! -s "$work/menu.out"
for line in 'Exec=/usr/libexec/xscreensaver/nivora -root' 'TryExec=/usr/libexec/xscreensaver/nivora' \
  'Categories=Screensaver;' 'OnlyShowIn=MATE;XFCE;'; do
  check "the screen-saver entry has $line" grep -Fxq "$line" "$saver"
done
check "the menu entry runs nivora" grep -Fxq 'Exec=nivora' "$menu"
# Both entries speak the languages of the program's translations.
translated() { grep -Eq "^Name\\[$2\\]=.+" "$1" && grep -Eq "^Comment\\[$2\\]=.+" "$1"; }
read -ra languages < <(sed -n 's/^set(NIVORA_LANGUAGES \(.*\))$/\1/p' "$root/cmake/translations.cmake")
check "the build names the languages of the translations" test "${#languages[@]}" -gt 0
for lang in "${languages[@]}"; do
  for entry in "$saver" "$menu"; do
    check "the ${entry#"$pkg"/usr/share/applications/} entry has Name[$lang] and Comment[$lang]" \
      translated "$entry" "$lang"
  done
done

# xscreensaver's description file.
xml="$pkg/usr/share/xscreensaver/config/nivora.xml"
check "nivora.xml is well-formed" xmllint --noout "$xml"
check "nivora.xml is valid against xscreensaver's format" \
  xmllint --noout --dtdvalid "$root/tests/package/xscreensaver-config.dtd" "$xml"
check "nivora.xml names nivora, GL, and the --root argument" test \
  "$(xmllint --xpath 'concat(/screensaver/@name, " ", /screensaver/@gl, " ", /screensaver/command/@arg)' "$xml")" \
  = "nivora yes --root"
# Every choice the description file offers is one the program takes. Without a display the
# program ends for want of one once it is past its command line; an option it refused
# would end it first, with exit status 2.
takes_options() {
  local status=0
  # shellcheck disable=SC2086 # the option and its value are two words
  env -u DISPLAY -u WAYLAND_DISPLAY "$pkg/usr/libexec/xscreensaver/nivora" $1 /s >/dev/null 2>&1 || status=$?
  test "$status" -ne 2
}
mapfile -t offered < <(xmllint --xpath '//option/@arg-set | //boolean/@arg-set | //boolean/@arg-unset' "$xml" \
  | sed -n 's/^ *arg-[a-z]*="\(.*\)"$/\1/p')
for bound in low high default; do
  offered+=("$(xmllint --xpath "string(//number/@arg)" "$xml" | sed "s/%/$(xmllint --xpath "string(//number/@$bound)" "$xml")/")")
done
check "nivora.xml offers the monitors, lightning and frame-rate options" test "${#offered[@]}" -eq 6
for option in "${offered[@]}"; do
  check "the program takes nivora.xml's option $option" takes_options "$option"
done

# The manual page: man formats it without a warning, lexgrog finds its name line.
man="$pkg/usr/share/man/man6/nivora.6.gz"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man" >"$work/man.txt" 2>"$work/man.err" || true
cat "$work/man.err"
check "man formats nivora.6 without a warning" test ! -s "$work/man.err" -a -s "$work/man.txt"
check "man page: the modes, the host arguments, the setting file and ~/.xscreensaver" \
  grep -q 'GL:  nivora --root' "$work/man.txt"
for text in '/s' '--window-id' 'Software/nivora.conf' '/usr/libexec/xscreensaver' '.local/state/nivora/nivora.log'; do
  check "man page mentions $text" grep -Fq -- "$text" "$work/man.txt"
done
check "man page mentions --help and --version" grep -q -- '--help.*--version' "$work/man.txt"
# A quote that shows in the formatted text is one that the source spells \(dq; any other
# is an argument of a request quoted wrongly, which man --warnings does not report.
shown_quotes=$(tr -cd '"' <"$work/man.txt" | wc -c)
meant_quotes=$(zcat "$man" | grep -o '\\(dq' | wc -l || true)
check "man page shows no stray quote ($shown_quotes shown, $meant_quotes meant)" \
  test "$shown_quotes" -le "$meant_quotes"
check "lexgrog reads the name line" \
  test "$(lexgrog "$man")" = "$man: \"nivora - sky-and-lightning screen saver on OpenGL\""

# The change log's latest entry is this version.
zcat "$pkg/usr/share/doc/nivora/changelog.gz" >"$work/changelog"
check "the change log's latest entry is $version" \
  test "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version"

# The packaged program through its links: the configuration dialog, ended by SIGTERM, saves
# its setting under the name of the file the link points to. XDG_CONFIG_HOME is private.
xvfb_start "$work/xvfb" -screen 0 1024x768x24 -dpi 96
export DISPLAY=$xvfb_display LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
ln -s "$pkg/usr/libexec/xscreensaver/nivora" "$work/nivora-settings"
# shown_or_ended PID: the program has a visible window, or has ended.
shown_or_ended() { xdotool search --onlyvisible --pid "$1" >/dev/null 2>&1 || not running "$1"; }
for link in "$pkg/usr/bin/nivora" "$work/nivora-settings"; do
  config="$work/config-${link##*/}"
  XDG_CONFIG_HOME="$config" "$link" &
  app=$!
  shown=0
  if wait_until 60 shown_or_ended "$app" && xdotool search --onlyvisible --pid "$app" >/dev/null 2>&1; then
    shown=1
  fi
  kill -TERM "$app" 2>/dev/null || true
  wait_exit 30 "$app"
  app=""
  check "${link##*/} (link to the packaged program) shows the dialog and ends with 0 on SIGTERM (exit code $exit_code)" \
    test "$shown" = 1 -a "$exit_code" = 0
  saved=$(cd "$config" 2>/dev/null && find . -type f | sort | tr '\n' ' ')
  check "${link##*/} saves its setting in Software/nivora.conf alone (found: ${saved:-nothing})" \
    test "$saved" = "./Software/nivora.conf "
done

if ! checks_summary "package stage"; then
  echo "package stage: $checks_failed check(s) failed" >&2
  exit 1
fi
echo "Package checks passed: $deb"
