#!/usr/bin/env bash
# Checks the links of the README and the documents: every link to a file of the repository
# (inline `[text](target)`, pictures, and reference definitions `[name]: target`) must name a
# file or folder that exists, relative to the document, and every `#anchor` a heading of its
# document, as the heading's anchor is made on the web (lower case, punctuation dropped,
# blanks turned into hyphens, "-1", "-2" after repeats). Links to other sites are not
# followed. Text in code blocks and code spans is no link.
#   scripts/check-links.sh [FILE...]   default: README.md, CHANGELOG.md and docs/*.md
# Prints each broken link as FILE:LINE: TARGET: why, and ends with 1 when there is any.
# Records its outcome as "doclinks" for the test command's summary (scripts/lib/results.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source-path=SCRIPTDIR source=lib/results.sh
. "$root/scripts/lib/results.sh"

if [ $# -eq 0 ]; then
  set -- README.md CHANGELOG.md docs/*.md
fi

# The text of a document with code blocks blanked and code spans removed, line for line.
# shellcheck disable=SC2016 # the backticks are Markdown's, not the shell's
prose() {
  awk '/^[[:space:]]*```/ { fenced = !fenced; print ""; next } { print fenced ? "" : $0 }' "$1" |
    sed -e 's/``[^`]*``//g' -e 's/`[^`]*`//g'
}

# The anchors of a document's headings, one a line. Code spans are part of a heading's
# anchor: "### `/s`: full screen" is #s-full-screen.
anchors() {
  awk '/^[[:space:]]*```/ { fenced = !fenced; next } !fenced' "$1" |
    sed -n 's/^#\{1,6\}[[:space:]]\{1,\}//p' | sed -e 's/[[:space:]]*#*[[:space:]]*$//' |
    tr '[:upper:]' '[:lower:]' | sed -e 's/[^a-z0-9 _-]//g' -e 's/ /-/g' |
    awk '{ n = seen[$0]++; print (n ? $0 "-" n : $0) }'
}

broken=0
links=0
report() {
  echo "$1:$2: $3: $4"
  broken=$((broken + 1))
}

for doc in "$@"; do
  if [ ! -f "$doc" ]; then
    report "$doc" 0 "$doc" "no such document"
    continue
  fi
  dir=$(dirname "$doc")
  while IFS=$'\t' read -r line target; do
    links=$((links + 1))
    case $target in
      http://* | https://* | mailto:*) continue ;;
    esac
    path=${target%%#*}
    anchor=""
    if [[ $target == *"#"* ]]; then anchor=${target#*#}; fi
    if [ -z "$path" ]; then
      file=$doc
    else
      file="$dir/$path"
      if [ ! -e "$file" ]; then
        report "$doc" "$line" "$target" "no such file"
        continue
      fi
    fi
    if [ -n "$anchor" ]; then
      if [ ! -f "$file" ] || [[ $file != *.md ]]; then
        report "$doc" "$line" "$target" "an anchor into something that is not a document"
      elif ! anchors "$file" | grep -Fxq -- "$anchor"; then
        report "$doc" "$line" "$target" "no heading with this anchor in $file"
      fi
    fi
  done < <(prose "$doc" | awk '
    {
      rest = $0
      while (match(rest, /\]\([^)[:space:]]+( "[^"]*")?\)/)) {
        target = substr(rest, RSTART + 2, RLENGTH - 3)
        sub(/ ".*$/, "", target)
        print NR "\t" target
        rest = substr(rest, RSTART + RLENGTH)
      }
      if (match($0, /^ *\[[^]]+\]:[[:space:]]+[^[:space:]]+/)) {
        target = $0
        sub(/^ *\[[^]]+\]:[[:space:]]+/, "", target)
        sub(/[[:space:]].*$/, "", target)
        sub(/^</, "", target); sub(/>$/, "", target)
        print NR "\t" target
      }
    }')
done

if [ "$broken" -ne 0 ]; then
  echo "$broken broken link(s) of $links in $*"
  results_record failed doclinks "$broken broken link(s)"
  exit 1
fi
if [ "$links" -eq 0 ]; then
  echo "no links found in $*"
  results_record failed doclinks "no links found"
  exit 1
fi
echo "$links links in $# documents, none broken"
results_record passed doclinks
