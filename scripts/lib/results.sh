# shellcheck shell=bash
# The outcome of every Qt Test suite and every stage of one run of scripts/test.sh, one line
# each, in the file that NIVORA_RESULTS names; without it, nothing is recorded. Source it
# from bash.
#
#   results_record OUTCOME NAME [WHY]
#     Appends "OUTCOME<TAB>NAME<TAB>WHY" (OUTCOME: passed, failed or skipped; tabs and line
#     ends in NAME and WHY become blanks).
#   results_summary FILE
#     Prints "N passed, N failed, N skipped", then one line for each skipped and each failed
#     suite or stage (with why, where known). Returns 1 when anything failed or nothing was
#     recorded.
#
# The checks of one end-to-end stage, one line each on standard output, counted:
#   pass WHAT / fail WHAT / skip WHAT
#     Prints "PASS   : WHAT", "FAIL!  : WHAT" or "SKIP   : WHAT" and counts it in
#     checks_passed, checks_failed or checks_skipped.
#   checks_summary NAME
#     Prints "NAME: N passed, N failed, N skipped"; returns 1 when a check failed or none
#     passed.
#   stage_skipped NAME WHY
#     Prints "NAME SKIPPED: WHY" (the line scripts/test.sh reads why from) and ends the
#     script with results_skip_code.

# The exit code by which a test program or stage says that it did not run, or not all of it.
# shellcheck disable=SC2034
results_skip_code=77

results_record() {
  [ -n "${NIVORA_RESULTS:-}" ] || return 0
  local outcome=$1 name=$2 why=${3:-}
  name=${name//[$'\t\r\n']/ }
  why=${why//[$'\t\r\n']/ }
  printf '%s\t%s\t%s\n' "$outcome" "$name" "$why" >>"$NIVORA_RESULTS"
}

results_summary() {
  local file=$1 passed failed skipped
  passed=$(grep -c '^passed	' "$file" || true)
  failed=$(grep -c '^failed	' "$file" || true)
  skipped=$(grep -c '^skipped	' "$file" || true)
  echo "$passed passed, $failed failed, $skipped skipped"
  awk -F'\t' '$1 == "skipped" { print "skipped: " $2 (length($3) ? ": " $3 : "") }' "$file"
  awk -F'\t' '$1 == "failed" { print "failed: " $2 (length($3) ? ": " $3 : "") }' "$file"
  [ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
}

# What the check functions count.
checks_passed=0 checks_failed=0 checks_skipped=0

pass() {
  echo "PASS   : $*"
  checks_passed=$((checks_passed + 1))
}

fail() {
  echo "FAIL!  : $*"
  checks_failed=$((checks_failed + 1))
}

skip() {
  echo "SKIP   : $*"
  checks_skipped=$((checks_skipped + 1))
}

checks_summary() {
  echo "$1: $checks_passed passed, $checks_failed failed, $checks_skipped skipped"
  [ "$checks_failed" -eq 0 ] && [ "$checks_passed" -gt 0 ]
}

stage_skipped() {
  echo "$1 SKIPPED: $2"
  exit "$results_skip_code"
}
