#!/usr/bin/env bash
# Checks that the parts a long Qt Test suite is split into (nivora_add_qtest's PART groups in
# tests/CMakeLists.txt) run every test function and every data row of the program exactly
# once: a function or row in no part, or in two, or a selection the program does not have,
# is named on its own line and fails the check.
# Usage: qtest-parts.sh PROGRAM SELECTION...   (SELECTION: "function" or "function:data tag")
set -euo pipefail
program=${1:?usage: qtest-parts.sh PROGRAM SELECTION...}
shift
# "-datatags" lists "Class function" or "Class function tag" lines without running anything.
if ! listed=$("$program" -datatags); then
  echo "qtest-parts.sh: $program -datatags failed" >&2
  exit 1
fi
printf '%s\n' "$listed" | awk -v selections="$(printf '%s\n' "$@")" '
  BEGIN {
    n = split(selections, chosen, "\n")
    for (i = 1; i <= n; i++) if (chosen[i] != "") count[chosen[i]] += 0
  }
  NF >= 2 {
    fn = $2
    tag = $0
    sub(/^[^ ]+ [^ ]+ ?/, "", tag)
    unit = tag == "" ? fn : fn ":" tag
    units[unit] = 1
    functions[fn] = 1
  }
  END {
    for (i = 1; i <= n; i++) {
      s = chosen[i]
      if (s == "") continue
      if (!(s in units) && !(s in functions)) { print "not in the program: " s; bad = 1 }
    }
    for (u in units) {
      fn = u
      sub(/:.*/, "", fn)
      runs = 0
      for (i = 1; i <= n; i++) if (chosen[i] == u || (chosen[i] == fn && u != fn)) runs++
      if (runs != 1) { print "run " runs " times by the parts: " u; bad = 1 }
    }
    if (!bad) print "every test function and data row of the program is in exactly one part"
    exit bad
  }'
