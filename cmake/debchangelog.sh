#!/bin/sh
# Writes the Debian change log of the package from CHANGELOG.md, on standard output:
#   cmake/debchangelog.sh CHANGELOG.md VERSION MAINTAINER
# Every released section of CHANGELOG.md ("## [x.y.z] - YYYY-MM-DD") becomes one entry,
# newest first, dated that day at midnight UTC; its items ("- " and the lines indented below
# them) become the entry's items, with code marks dropped. The section "Unreleased" and the
# group headings ("### Added" ...) are left out. Fails when the newest released section is
# not VERSION, or when a section has no item: the package's version and its change log come
# from the project version and CHANGELOG.md, and must agree.
set -eu
changelog=$1
version=$2
maintainer=$3
LC_ALL=C
export LC_ALL

newest=$(sed -n 's/^## \[\([0-9][0-9.]*\)\] - [0-9-]*$/\1/p' "$changelog" | head -n 1)
if [ "$newest" != "$version" ]; then
  echo "debchangelog.sh: the newest version in $changelog is '$newest', the project's is $version" >&2
  exit 1
fi

# One line per released section: VERSION DATE, in the file's order.
sections=$(sed -n 's/^## \[\([0-9][0-9.]*\)\] - \([0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\}\)$/\1 \2/p' "$changelog")
first=1
while read -r v day; do
  stamp=$(date -u -R -d "$day 00:00:00 UTC")
  [ "$first" = 1 ] || printf '\n'
  first=0
  printf 'nivora (%s) unstable; urgency=medium\n\n' "$v"
  awk -v v="$v" '
    /^## / { inside = (index($0, "## [" v "] - ") == 1); next }
    !inside { next }
    /^- / { gsub(/`/, ""); print "  * " substr($0, 3); items++; next }
    /^  [^ ]/ && items { gsub(/`/, ""); print "    " substr($0, 3); next }
    END { if (!items) exit 1 }
  ' "$changelog" || {
    echo "debchangelog.sh: the section of $v in $changelog has no item" >&2
    exit 1
  }
  printf '\n -- %s  %s\n' "$maintainer" "$stamp"
done <<SECTIONS
$sections
SECTIONS
