#!/usr/bin/env bash
# Sets up a fresh Debian machine and runs every test: the Qt Test suites under a virtual
# X server with Mesa, then each further stage in scripts/test.d/ in name order. Every stage
# runs whatever happened before it. The command ends with one line "N passed, N failed,
# N skipped" over every suite of every run and every stage, then the names of those that
# were skipped or failed and why (scripts/lib/results.sh); its exit code is 0 when nothing
# failed. A stage that cannot run says "... SKIPPED: <why>" and ends with exit code 77.
# Each step's wall time is printed as "-- <step> took N s" when it ends, and all of them
# again, with the total, before the summary.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source-path=SCRIPTDIR source=lib/results.sh
. "$root/scripts/lib/results.sh"
logs=$(mktemp -d /tmp/nivora-stages.XXXXXX)
NIVORA_RESULTS=$(mktemp /tmp/nivora-results.XXXXXX)
export NIVORA_RESULTS
trap 'rm -rf "$NIVORA_RESULTS" "$logs"' EXIT
times="$logs/times"
: >"$times"
total_start=$SECONDS

# took NAME START: prints and keeps how long the step NAME took since START ($SECONDS).
took() {
  echo "-- $1 took $((SECONDS - $2)) s" | tee -a "$times"
}

start=$SECONDS
scripts/install-deps.sh
took install-deps "$start"
start=$SECONDS
scripts/build.sh "$root/build"
took build "$start"

# run_stage NAME COMMAND...: runs one stage, shows its output and records how it ended.
run_stage() {
  local name=$1 log="$logs/$1.log" status start=$SECONDS
  shift
  echo "== $name"
  { "$@" && echo 0 >"$log.status" || echo $? >"$log.status"; } 2>&1 | tee "$log"
  status=$(cat "$log.status")
  took "$name" "$start"
  if [ "$status" -eq 0 ]; then
    results_record passed "stage $name"
  elif [ "$status" -eq "$results_skip_code" ]; then
    results_record skipped "stage $name" "$(grep -o 'SKIPPED: .*' "$log" | tail -n1 | cut -c10-)"
  else
    results_record failed "stage $name" "exit code $status"
  fi
}

run_stage qt-test-suites bash -c 'cd build && ctest --output-on-failure -j2'
for stage in scripts/test.d/*.sh; do
  [ -e "$stage" ] || continue
  run_stage "$(basename "$stage" .sh)" "$stage"
done

echo "== times"
cat "$times"
took total "$total_start"
echo "== summary"
results_summary "$NIVORA_RESULTS"
