#!/usr/bin/env bash
# Signed self-extractors: a file made by quorvex-sfx and then signed with
# osslsigncode and a throwaway certificate (SHA-256, and SHA-1) verifies
# against that certificate, passes `quorvex-sfx test`, which reports the
# signature and checks its digest, and, where Wine is at hand, extracts
# byte for byte; a byte changed after signing, a stub signed before its
# archive was appended, or a signed file appended to afterwards, is
# reported as a broken signature. A file made with options signs as well.
#
#   signing_test.sh WORK_DIR STUB_DIR [--extract-with RUNNER EXTRACTOR.exe] -- COMMAND [ARGS...]
#
# COMMAND (quorvex-sfx, or a runner and quorvex-sfx.exe) runs in WORK_DIR
# on relative paths. With --extract-with, RUNNER EXTRACTOR.exe --extract
# FILE.exe FOLDER extracts a self-extractor through its dialog (under Wine:
# wine_run.sh and dpi_check.exe).
set -uo pipefail

usage="usage: signing_test.sh WORK_DIR STUB_DIR [--extract-with RUNNER EXTRACTOR.exe] -- COMMAND..."
work=${1:?$usage}
stubs=${2:?$usage}
shift 2
extract=()
if [[ ${1:-} == --extract-with ]]; then
  extract=("${2:?$usage}" "${3:?$usage}")
  shift 3
fi
[[ ${1:-} == -- ]] || { echo "$usage" >&2; exit 2; }
shift
[[ $# -gt 0 ]] || { echo "$usage" >&2; exit 2; }
command=("$@")
stubs=$(cd "$stubs" && pwd)
for tool in osslsigncode openssl arj jlha lhasa; do
  command -v "$tool" >/dev/null || { echo "signing_test.sh: '$tool' is missing (scripts/install_deps.sh)" >&2; exit 2; }
done

source "$(dirname "${BASH_SOURCE[0]}")/test_lib.sh"
enter_fresh_work_folder
# run NAME ARGS...: the command with its output in NAME.out (lines ended
# as on Linux, for a Windows command too); its status.
run() {
  local name=$1 status
  shift
  "${command[@]}" "$@" >"$name.raw" 2>&1
  status=$?
  tr -d '\r' <"$name.raw" >"$name.out"
  return "$status"
}

# same_tree EXPECTED ACTUAL: the same files with the same bytes.
same_tree() {
  local one two
  one=$(cd "$1" && find . -type f -exec md5sum {} + | sort -k2)
  two=$(cd "$2" && find . -type f -exec md5sum {} + | sort -k2)
  [[ -n $one && $one == "$two" ]]
}

# A small tree of text and incompressible bytes, in folders.
mkdir -p tree/docs/notes tree/data
python3 - tree <<'PY'
import os, random, sys
root = sys.argv[1]
rng = random.Random(20)
def write(name, data):
    with open(os.path.join(root, name), "wb") as handle:
        handle.write(data)
write("readme.txt", b"".join(b"line %d of the read-me\r\n" % i for i in range(2000)))
write("docs/guide.txt", b"a guide to the signed file " * 4000)
write("docs/notes/empty.txt", b"")
write("data/noise.bin", bytes(rng.getrandbits(8) for _ in range(150000)))
PY
members="readme.txt docs/guide.txt docs/notes/empty.txt data/noise.bin"
(cd tree && arj a -r -y ../small.arj $members >/dev/null && jlha aq ../small.lzh $members >/dev/null) ||
  { echo "signing_test.sh: the archivers failed" >&2; exit 2; }
# Each archive against its tree, by its own archiver: every member, every byte.
mkdir -p check-arj check-lzh
(cd check-arj && arj x -y ../small.arj >/dev/null) && same_tree tree check-arj || fail "arj: small.arj is not the tree"
(cd check-lzh && lhasa xq ../small.lzh >/dev/null) && same_tree tree check-lzh || fail "lhasa: small.lzh is not the tree"

# The throwaway certificate, signing itself.
openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 \
  -subj "/CN=Quorvex SFX test signer" >openssl.log 2>&1 || { cat openssl.log; echo "signing_test.sh: no certificate" >&2; exit 2; }
# sign IN OUT [OPTIONS...]
sign() {
  local in=$1 out=$2
  shift 2
  osslsigncode sign -certs cert.pem -key key.pem -n "Quorvex SFX test" "$@" -in "$in" -out "$out" >"$out.sign.log" 2>&1
}
verifies() { osslsigncode verify -CAfile cert.pem -in "$1" >"$1.verify.log" 2>&1; }

for format in arj lzh; do
  case $format in
    arj) stub=Merovin ;;
    lzh) stub=Poradex ;;
  esac
  # -------------------------------------------- made, then signed: sound
  run make-$format make small.$format -o made-$format.exe || { cat make-$format.out; fail "$format: make failed"; continue; }
  sign made-$format.exe signed-$format.exe || { cat signed-$format.exe.sign.log; fail "$format: osslsigncode sign failed"; continue; }
  verifies signed-$format.exe || { cat signed-$format.exe.verify.log; fail "$format: the signed file does not verify"; }
  # The archive stands unchanged right behind the stub, the signature behind it.
  stub_bytes=$(stat -c %s "$stubs/$stub.exe")
  archive_bytes=$(stat -c %s small.$format)
  cmp -s -i "$stub_bytes:0" -n "$archive_bytes" signed-$format.exe small.$format ||
    fail "$format: the signed file does not hold the archive at $stub_bytes"
  [[ $(stat -c %s signed-$format.exe) -gt $((stub_bytes + archive_bytes)) ]] || fail "$format: nothing was added by signing"
  run test-signed-$format test signed-$format.exe || { cat test-signed-$format.out; fail "$format: test fails the signed file"; }
  grep -q "^signature: Authenticode (PKCS#7), .* its SHA-256 digest is the file's own: it covers the stub and the archive" \
    test-signed-$format.out &&
    grep -q "all would extract" test-signed-$format.out ||
    { cat test-signed-$format.out; fail "$format: test does not report the signature over the archive"; }
  run test-made-$format test made-$format.exe && grep -q "^signature: none$" test-made-$format.out ||
    { cat test-made-$format.out; fail "$format: test does not say the made file is unsigned"; }
  # The stub reads its archive and nothing of the certificate table behind it.
  if [[ ${#extract[@]} -gt 0 ]]; then
    mkdir -p out-$format
    "${extract[@]}" --extract "$work/signed-$format.exe" "$work/out-$format" >extract-$format.out 2>&1 ||
      { cat extract-$format.out; fail "$format: the signed file did not extract"; }
    same_tree tree out-$format || fail "$format: the signed file extracted other files or bytes than the tree"
  fi

  # SHA-1, the digest older signing tools default to.
  sign made-$format.exe sha1-$format.exe -h sha1 && verifies sha1-$format.exe ||
    fail "$format: no verified SHA-1 signature"
  run test-sha1-$format test sha1-$format.exe && grep -q "its SHA-1 digest is the file's own" test-sha1-$format.out ||
    { cat test-sha1-$format.out; fail "$format: test does not check the SHA-1 digest"; }

  # ------------------------------------ one byte changed after signing
  # In the archive, and in the stub's DOS message, which nothing else
  # checks: only the digest can tell.
  for where in archive:$((stub_bytes + archive_bytes - 40)) stub:$((0x50)); do
    name=tampered-${where%%:*}-$format
    cp signed-$format.exe $name.exe
    printf '\x55' | dd of=$name.exe bs=1 seek=${where#*:} conv=notrunc status=none
    cmp -s signed-$format.exe $name.exe && fail "$format: $name.exe is the signed file"
    verifies $name.exe && fail "$format: $name.exe, changed after signing, still verifies"
    run test-$name test $name.exe
    status=$?
    [[ $status -eq 1 ]] && grep -q "^signature: .* digest it signs is not the file's" test-$name.out ||
      { cat test-$name.out; fail "$format: test gives $status, not 1 with a changed digest, for $name.exe"; }
  done
  grep -q "all would extract" test-tampered-stub-$format.out || fail "$format: the stub's DOS message changed more than the digest"

  # ---------------------------------- the stub signed, then appended to: broken
  sign "$stubs/$stub.exe" stub-signed-$format.exe || { fail "$format: osslsigncode cannot sign the stub"; continue; }
  cat stub-signed-$format.exe small.$format >late-$format.exe
  verifies late-$format.exe && fail "$format: a stub signed before appending still verifies"
  run test-late-$format test late-$format.exe && fail "$format: test passes a stub signed before appending"
  grep -q "^signature: broken: $archive_bytes bytes follow" test-late-$format.out &&
    grep -q "the $stub stub was signed before the archive was appended" test-late-$format.out ||
    { cat test-late-$format.out; fail "$format: test does not report the stub signed before appending"; }
  run test-stub-$format test stub-signed-$format.exe
  grep -q "the $stub stub signed alone" test-stub-$format.out ||
    { cat test-stub-$format.out; fail "$format: test does not tell a stub signed alone"; }

  # ------------------------- a signed file appended to afterwards: broken
  cp signed-$format.exe twice-$format.exe
  cat small.$format >>twice-$format.exe
  verifies twice-$format.exe && fail "$format: a signed file appended to still verifies"
  run test-twice-$format test twice-$format.exe
  status=$?
  [[ $status -eq 1 ]] && grep -q "^signature: broken: $archive_bytes bytes follow" test-twice-$format.out ||
    { cat test-twice-$format.out; fail "$format: test gives $status, not 1 with a broken signature, for bytes after it"; }

  # -------- a security entry that names bytes beyond the file, and a
  # signature whose PKCS#7 data no longer start as DER: both cannot verify
  python3 - signed-$format.exe overlong-$format.exe garbled-$format.exe <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
pe = struct.unpack_from("<I", data, 0x3C)[0]
magic = struct.unpack_from("<H", data, pe + 24)[0]
entry = pe + 24 + (112 if magic == 0x20B else 96) + 8 * 4
offset, size = struct.unpack_from("<II", data, entry)
overlong = bytearray(data)
struct.pack_into("<II", overlong, entry, offset, size + 4096)
open(sys.argv[2], "wb").write(overlong)
assert data[offset + 8] == 0x30  # the ContentInfo SEQUENCE after the record's header
data[offset + 8] = 0x31
open(sys.argv[3], "wb").write(data)
PY
  run test-overlong-$format test overlong-$format.exe
  status=$?
  [[ $status -eq 1 ]] && grep -q "^signature: damaged: the certificate table the header names" test-overlong-$format.out ||
    { cat test-overlong-$format.out; fail "$format: test gives $status, not 1 with a damaged table, for an overlong entry"; }
  verifies garbled-$format.exe && fail "$format: garbled PKCS#7 data still verify"
  run test-garbled-$format test garbled-$format.exe
  status=$?
  [[ $status -eq 1 ]] && grep -q "PKCS#7 data name no digest that can be read" test-garbled-$format.out ||
    { cat test-garbled-$format.out; fail "$format: test gives $status, not 1 with no digest, for garbled PKCS#7 data"; }
done

# ------------------------- made with options for the file, then signed
# The stub recording a new length and the block behind it are all signed.
if run make-options make small.arj -o options.exe --title "Signed setup" --dest "%TEMP%\Signed"; then
  if sign options.exe signed-options.exe && verifies signed-options.exe; then
    run test-signed-options test signed-options.exe ||
      { cat test-signed-options.out; fail "options: test fails the signed file"; }
    grep -qx "title: Signed setup" test-signed-options.out &&
      grep -qxF 'destination: %TEMP%\Signed' test-signed-options.out &&
      grep -q "^signature: Authenticode (PKCS#7), .* it covers the stub and the archive" test-signed-options.out ||
      { cat test-signed-options.out; fail "options: test does not show the options and the signature over the archive"; }
  else
    cat signed-options.exe.sign.log signed-options.exe.verify.log 2>/dev/null
    fail "options: the signed file with options does not verify"
  fi
else
  cat make-options.out
  fail "options: make with options failed"
fi

[[ $failures -eq 0 ]] && echo "signing_test.sh: all passed"
exit $((failures > 0))
