#!/usr/bin/env bash
# Every test: installs what it needs, builds the Windows tree (the stubs,
# quorvex-sfx.exe and the Wine-side programs), the native tree (unit,
# conformance and fuzz tests under AddressSanitizer and UBSan, and
# quorvex-sfx), the fuzz targets again under MemorySanitizer and the release
# tree of the README twice, in two folders, then runs the native tests, the
# MemorySanitizer pass over the corpora the native fuzz runs leave, the
# release tree's Debian package and Windows ZIP, the byte-for-byte
# comparison of the two release trees and, in one Wine session on one
# virtual display, the Wine tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SFX_BUILD_DIR:-$root/build}
# SFX_JOBS caps the parallel jobs of the builds and the tests (default: all cores).
jobs=${SFX_JOBS:-$(nproc)}

"$root/scripts/install_deps.sh"

# The Windows tree first: the native quorvex-sfx embeds the stubs built
# there. The Windows tree's tests use the native host tools only when they
# run, after both builds.
cmake -G Ninja -S "$root" -B "$build/windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DSFX_NATIVE_TOOLS="$build/native"
ninja -j"$jobs" -C "$build/windows"
cmake -G Ninja -S "$root" -B "$build/native" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSFX_SANITIZE=ON -DSFX_FUZZ=ON -DSFX_STUB_DIR="$build/windows/bin"
ninja -j"$jobs" -C "$build/native"
cmake -G Ninja -S "$root" -B "$build/msan" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSFX_MEMORY_SANITIZER=ON -DSFX_FUZZ_CORPORA="$build/native"
ninja -j"$jobs" -C "$build/msan"
# The release tree as the README builds it, its stubs cross-built inside
# it: the Debian package is also made from there.
cmake -G Ninja -S "$root" -B "$build/release" -DCMAKE_BUILD_TYPE=Release -DSFX_TESTS=OFF
cmake --build "$build/release" -j"$jobs"
# The same source in another folder: the two must agree byte for byte.
cmake -G Ninja -S "$root" -B "$build/release-twin" -DCMAKE_BUILD_TYPE=Release -DSFX_TESTS=OFF
cmake --build "$build/release-twin" -j"$jobs"

status=0
ctest --test-dir "$build/native" --output-on-failure -j"$jobs" || status=1
ctest --test-dir "$build/msan" --output-on-failure -j"$jobs" || status=1
bash "$root/tests/command/package_test.sh" deb "$build/release" "$build/release/stubs/bin" \
  "$build/release/package_test" || status=1
bash "$root/tests/command/package_test.sh" zip "$build/release/stubs" "$build/release/stubs/bin" \
  "$build/release/zip_test" || status=1
bash "$root/tests/command/reproducible_test.sh" "$build/release" "$build/release-twin" "$build/windows" \
  "$build/release/reproducible_test" || status=1
"$root/tests/wine/with_wine_session.sh" --build-dir "$build" ctest --test-dir "$build/windows" --output-on-failure || status=1
# The figures the end-to-end runs measured (timings, not pass marks).
grep -h "^figure:" "$build/windows/Testing/Temporary/LastTest.log" 2>/dev/null || true
exit $status
