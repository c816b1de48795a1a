#!/usr/bin/env bash
# The Qt Test suites of build/ once more, as on another machine: Qt's and glibc's
# processor-specific code paths off, llvmpipe on 128-bit vectors and one rasteriser
# thread, two busy loops on the processors for the whole run, and a shader cache of its
# own. A verdict that holds only on a fast machine with the newest vector units fails here.
#   NIVORA_BUILD_DIR  the build to test (default <repository>/build, made by scripts/build.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${NIVORA_BUILD_DIR:-$root/build}
if [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "another machine: no test build in $build (scripts/build.sh makes one)" >&2
  exit 1
fi

# Another machine has a shader cache of its own. Mesa's cache does not tell llvmpipe's vector
# width apart: programs that llvmpipe built for 256-bit vectors, read back from this machine's
# cache on 128, corrupt the heap ("double free or corruption" in every program that draws).
# A real machine never changes its vector width between runs.
cache=$(mktemp -d /tmp/nivora-another-machine.XXXXXX)
busy=()
stop_busy() {
  [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$cache"
}
trap stop_busy EXIT
export MESA_SHADER_CACHE_DIR="$cache"
for _ in 1 2; do
  yes >/dev/null &
  busy+=("$!")
done

export QT_NO_CPU_FEATURE="sse4.1 sse4.2 avx avx2 avx512f fma"
export GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA,-AVX512F
export LP_NATIVE_VECTOR_WIDTH=128
export LP_NUM_THREADS=1
export NIVORA_RUN_LABEL="another machine"
cd "$build"
ctest --output-on-failure -j2 "$@"
