#!/usr/bin/env bash
# Fuzzes every place where outside text becomes a decision (tests/fuzz/): builds the
# libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer into
# build-fuzz/, then runs each for a bounded number of inputs, starting from its committed
# seed corpus. A crash, a hang (one input taking over 10 s), a leak or any sanitizer
# report fails the stage; the input that did it is kept under build-fuzz/artifacts/.
#   NIVORA_FUZZ_RUNS  inputs per target (default 100000)
#   NIVORA_FUZZ_SEED  random seed (default 1, so that a failing CI run can be repeated)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source-path=SCRIPTDIR source=../lib/results.sh
. "$root/scripts/lib/results.sh"
build="$root/build-fuzz"
runs=${NIVORA_FUZZ_RUNS:-100000}
seed=${NIVORA_FUZZ_SEED:-1}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNIVORA_BUILD_TESTS=OFF -DNIVORA_BUILD_FUZZERS=ON >/dev/null
cmake --build "$build" --target nivora_fuzzers -j2 >/dev/null

work=$(mktemp -d /tmp/nivora-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT
rm -rf "$build/artifacts"
mkdir -p "$build/artifacts"
# The settings target writes a file for every input; a memory file system keeps the disk
# out of the time budget.
tmp=/tmp
if [ -d /dev/shm ] && [ -w /dev/shm ]; then tmp=/dev/shm; fi

passed=0
failed=0
for corpus in "$root"/tests/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  fuzzer="$build/tests/fuzz/fuzz_$name"
  # New inputs go to a scratch copy; the committed corpus stays as it is.
  mkdir -p "$work/$name"
  log="$work/$name.log"
  start=$SECONDS
  status=0
  TMPDIR=$tmp XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=offscreen \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    timeout 600 "$fuzzer" -runs="$runs" -seed="$seed" -timeout=10 -rss_limit_mb=4096 \
      -artifact_prefix="$build/artifacts/$name-" "$work/$name" "$corpus" >"$log" 2>&1 || status=$?
  # libFuzzer ends its last round of mutations before it stops, so it may run a few inputs
  # more than asked ("Done 100003 runs"), never fewer.
  done_runs=$(sed -n 's/^Done \([0-9][0-9]*\) runs.*/\1/p' "$log" | tail -n1)
  if [ "$status" -eq 0 ] && [ "${done_runs:-0}" -ge "$runs" ]; then
    echo "fuzz_$name: $runs inputs, no finding ($((SECONDS - start)) s)"
    results_record passed "fuzz_$name"
    passed=$((passed + 1))
  else
    # What libFuzzer or a sanitizer called the finding, for the test command's summary,
    # and the input itself, so that a finding on another machine can be replayed here.
    finding=$(grep -m1 -E '^==[0-9]+== ?ERROR|^SUMMARY: |deadly signal|ALARM|out-of-memory|runtime error' "$log" \
      || echo "exit code $status after ${done_runs:-no} completed runs; see the log")
    echo "fuzz_$name: FAILED: $finding" >&2
    tail -n 60 "$log" >&2
    for artifact in "$build/artifacts/$name-"*; do
      [ -f "$artifact" ] || continue
      echo "fuzz_$name: input $(basename "$artifact") (base64): $(head -c 65536 "$artifact" | base64 -w0)" >&2
    done
    results_record failed "fuzz_$name" "$finding"
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
