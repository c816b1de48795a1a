#!/usr/bin/env bash
# Brings translations/nivora_<language>.ts up to date with the texts in the sources (app/,
# dialogs/): new texts come in unfinished, texts that are gone leave. Run it after changing
# a text of the dialogs, then translate what is new (Qt Linguist, or the .ts by hand).
# The files carry no line numbers, so they change only when a text does.
#   scripts/update-translations.sh           updates the files
#   scripts/update-translations.sh --check   changes nothing; fails when a file is not in step
#                                            with the sources or has an unfinished entry
# A new language: add its name to NIVORA_LANGUAGES in cmake/translations.cmake and run this
# with the new file's name as argument (translations/nivora_<language>.ts).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lupdate=$(command -v /usr/lib/qt5/bin/lupdate || command -v lupdate-qt5 || command -v lupdate || true)
if [ -z "$lupdate" ]; then
  echo "update-translations.sh: lupdate not found (Debian: qttools5-dev-tools)" >&2
  exit 1
fi
cd "$root"
run_lupdate() { "$lupdate" -silent -I "$root" -no-obsolete -locations none -extensions cpp,h app dialogs -ts "$@"; }

if [ "${1:-}" != "--check" ]; then
  files=("$@")
  [ "${#files[@]}" -gt 0 ] || files=(translations/nivora_*.ts)
  run_lupdate "${files[@]}"
  exit 0
fi

work=$(mktemp -d /tmp/nivora-ts.XXXXXX)
trap 'rm -rf "$work"' EXIT
status=0
for ts in translations/nivora_*.ts; do
  cp "$ts" "$work/"
  run_lupdate "$work/${ts##*/}" >/dev/null
  if ! cmp -s "$ts" "$work/${ts##*/}"; then
    echo "FAIL: $ts is not in step with the sources (scripts/update-translations.sh):"
    diff "$ts" "$work/${ts##*/}" || true
    status=1
  fi
  unfinished=$(grep -c 'type="unfinished"' "$ts" || true)
  if [ "$unfinished" != 0 ]; then
    echo "FAIL: $ts has $unfinished unfinished entries"
    status=1
  fi
  if [ "$status" = 0 ]; then echo "PASS: $ts"; fi
done
exit "$status"
