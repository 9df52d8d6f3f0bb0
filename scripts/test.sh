#!/usr/bin/env bash
# Every test: installs what it needs, builds the native tree (unit,
# conformance and fuzz tests under AddressSanitizer and UBSan), the fuzz
# targets again under MemorySanitizer and the Windows tree (the stubs and the
# Wine-side programs), then runs the native tests, the MemorySanitizer pass
# over the corpora the native fuzz runs leave and, in one Wine session on one
# virtual display, the Wine tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SFX_BUILD_DIR:-$root/build}
jobs=$(nproc)

"$root/scripts/install_deps.sh"

cmake -G Ninja -S "$root" -B "$build/native" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSFX_SANITIZE=ON -DSFX_FUZZ=ON
ninja -C "$build/native"
cmake -G Ninja -S "$root" -B "$build/msan" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSFX_MEMORY_SANITIZER=ON -DSFX_FUZZ_CORPORA="$build/native"
ninja -C "$build/msan"
cmake -G Ninja -S "$root" -B "$build/windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DSFX_NATIVE_TOOLS="$build/native"
ninja -C "$build/windows"

status=0
ctest --test-dir "$build/native" --output-on-failure -j"$jobs" || status=1
ctest --test-dir "$build/msan" --output-on-failure -j"$jobs" || status=1
"$root/tests/wine/with_wine_session.sh" --build-dir "$build" ctest --test-dir "$build/windows" --output-on-failure || status=1
# The figures the end-to-end runs measured (timings, not pass marks).
grep -h "^figure:" "$build/windows/Testing/Temporary/LastTest.log" 2>/dev/null || true
exit $status
