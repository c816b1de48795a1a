#!/usr/bin/env bash
# Builds the program and every test suite with AddressSanitizer + UndefinedBehaviorSanitizer
# (clang) into build-asan/ and runs the whole suite there; LeakSanitizer checks every
# process at exit. Reports of every process, the real program started by the tests
# included, go to files; any report fails the stage even when its process's exit code was
# not looked at. Suppressions: tests/sanitizers/, each entry with its reason.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-asan"
supp="$root/tests/sanitizers"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNIVORA_BUILD_TESTS=ON -DNIVORA_SANITIZE=ON >/dev/null
cmake --build "$build" -j2 >/dev/null

reports="$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
# Tests also start the program as an unprivileged user; its reports must land here too.
chmod 1777 "$reports"
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:suppressions=$supp/asan.supp:log_path=$reports/asan"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp:log_path=$reports/ubsan"

# Mesa's GLX library unloads its driver when a display closes, and the memory that the
# driver's globals still point to then looks lost. Loading the driver up front keeps it in
# the process until exit, so the leak check sees those references instead of reporting
# Mesa's caches as leaks of the program.
dri=$(find /usr/lib/*-linux-gnu/dri -name swrast_dri.so 2>/dev/null | head -n1 || true)

status=0
(cd "$build" && NIVORA_RUN_LABEL=sanitizers LD_PRELOAD="$dri" ctest --output-on-failure -j2 "$@") || status=$?

if compgen -G "$reports/*" >/dev/null; then
  echo "sanitizer reports:" >&2
  for report in "$reports"/*; do
    echo "== $report" >&2
    cat "$report" >&2
  done
  status=1
fi
exit "$status"
