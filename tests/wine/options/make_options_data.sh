#!/usr/bin/env bash
# The archives of the end-to-end tests of the maker's options: a readme and
# the test program that writes a marker when it is started (run_marker.cpp),
# as tools/marker.exe.
#
#   make_options_data.sh OUT_DIR MARKER_EXE
#
# OUT_DIR/src/options/...           the files, with the summer stamp
# OUT_DIR/options/run.arj           readme.txt and tools/marker.exe, by arj (-m1)
# OUT_DIR/options/run.lzh           the same, by jlha (level 2, -lh5-)
# OUT_DIR/options/run-damaged.arj   readme.txt stored (-m0) with a byte of it changed, then
#                                   tools/marker.exe whole
# OUT_DIR/options/not-a-program.arj readme.txt and broken.exe, which holds a text
#
# Every archive is checked by its archiver's own listing and test: two
# members, whole (the damaged one failing its test).
set -euo pipefail
out=${1:?usage: make_options_data.sh OUT_DIR MARKER_EXE}
marker=${2:?usage: make_options_data.sh OUT_DIR MARKER_EXE}
export TZ=UTC
for tool in arj jlha lhasa; do
  command -v "$tool" >/dev/null || { echo "make_options_data.sh: '$tool' is missing" >&2; exit 1; }
done
fail() {
  echo "make_options_data.sh: $*" >&2
  exit 1
}

mkdir -p "$out"
out=$(cd "$out" && pwd)
src=$out/src/options
broken=$out/src/options-broken
rm -rf "$src" "$broken" "$out/options"
mkdir -p "$src/tools" "$broken" "$out/options"
printf 'read me first\r\n' >"$src/readme.txt"
cp "$marker" "$src/tools/marker.exe"
printf 'read me first\r\n' >"$broken/readme.txt"
printf 'this is no program\r\n' >"$broken/broken.exe"
touch -t 202307140926.54 "$src/readme.txt" "$src/tools/marker.exe" "$broken/readme.txt" "$broken/broken.exe"

(cd "$src" && arj a -m1 -y "$out/options/run.arj" readme.txt tools/marker.exe >/dev/null &&
  arj a -m0 -y "$out/options/run-damaged.arj" readme.txt tools/marker.exe >/dev/null &&
  jlha aq "$out/options/run.lzh" readme.txt tools/marker.exe >/dev/null) || fail "the archivers failed"
(cd "$broken" && arj a -m1 -y "$out/options/not-a-program.arj" readme.txt broken.exe >/dev/null) ||
  fail "arj failed on not-a-program.arj"

# The stored readme's text, changed in one byte: its checksum no longer holds.
python3 - "$out/options/run-damaged.arj" <<'PY'
import sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
at = data.find(b"read me first\r\n")
if at < 0 or data.find(b"read me first\r\n", at + 1) >= 0:
    sys.exit("make_options_data.sh: the stored readme is not found once")
data[at] ^= 0x20
open(path, "wb").write(bytes(data))
PY

members() { # ARCHIVE: the count of the two names in the archiver's listing
  case $1 in
    *.lzh) lhasa l "$1" ;;
    *) arj l "$1" ;;
  esac | grep -c 'readme.txt\|marker.exe\|broken.exe' || true
}
for archive in run.arj run.lzh run-damaged.arj not-a-program.arj; do
  [[ $(members "$out/options/$archive") -eq 2 ]] || fail "$archive does not list its two members"
done
arj t "$out/options/run.arj" >/dev/null || fail "run.arj fails arj's test"
arj t "$out/options/not-a-program.arj" >/dev/null || fail "not-a-program.arj fails arj's test"
lhasa t "$out/options/run.lzh" >/dev/null || fail "run.lzh fails lhasa's test"
if arj t "$out/options/run-damaged.arj" >/dev/null 2>&1; then fail "run-damaged.arj passes arj's test"; fi
# Whole: what each archiver extracts is its source, byte for byte.
check=$out/options/check
rm -rf "$check" && mkdir -p "$check/arj" "$check/lzh"
(cd "$check/arj" && arj x -y "$out/options/run.arj" >/dev/null && cd "$check/lzh" && lhasa x "$out/options/run.lzh" >/dev/null) ||
  fail "the archives do not extract"
diff -r "$src" "$check/arj" >/dev/null && diff -r "$src" "$check/lzh" >/dev/null || fail "an archive differs from its source"
rm -rf "$check"
echo "make_options_data.sh: made"
