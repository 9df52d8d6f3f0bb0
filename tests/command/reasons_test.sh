#!/usr/bin/env bash
# The exact reasons quorvex-sfx gives: the rule that refuses a name and the
# part of the name it refuses, and for a walk that stops early the reason,
# the archive offset of the header it stops at and the member before it.
# Over archives of arj and the Java LHA library, bare and behind a stub.
#
#   reasons_test.sh WORK_DIR STUB_DIR COMMAND [ARGS...]
set -uo pipefail

work=${1:?usage: reasons_test.sh WORK_DIR STUB_DIR COMMAND...}
stubs=${2:?usage: reasons_test.sh WORK_DIR STUB_DIR COMMAND...}
shift 2
[[ $# -gt 0 ]] || { echo "reasons_test.sh: no command" >&2; exit 2; }
command=("$@")
here=$(cd "$(dirname "$0")" && pwd)
stubs=$(cd "$stubs" && pwd)

source "$(dirname "${BASH_SOURCE[0]}")/test_lib.sh"
enter_fresh_work_folder

# header_at FILE FORMAT INDEX: the offset of the INDEXth member header (0 the
# first) of an ARJ or LZH archive, from the headers' own sizes.
header_at() {
  python3 - "$@" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
form, index = sys.argv[2], int(sys.argv[3])
def after_arj_header(at):
    size = struct.unpack_from("<H", data, at + 2)[0]
    after = at + 4 + size + 4
    while True:
        extended = struct.unpack_from("<H", data, after)[0]
        after += 2
        if extended == 0:
            return after
        after += extended + 4
if form == "arj":
    at = after_arj_header(0)
    for _ in range(index):
        at = after_arj_header(at) + struct.unpack_from("<I", data, at + 4 + 12)[0]
else:
    at = 0
    for _ in range(index):
        level = data[at + 20]
        compressed = struct.unpack_from("<I", data, at + 7)[0]
        at += (struct.unpack_from("<H", data, at)[0] if level == 2 else data[at] + 2) + compressed
print(at)
PY
}

flip() {
  python3 -c "import sys; p, o = sys.argv[1], int(sys.argv[2]); d = bytearray(open(p, 'rb').read()); d[o] ^= 0xFF
open(p, 'wb').write(d)" "$@"
}

make_data() {
  mkdir -p src
  python3 -c "open('src/one.txt', 'w').write('one, some words\n' * 2000)"
  python3 -c "open('src/two.txt', 'w').write('two, other words\n' * 3000)"
  (cd src && arj a -m1 ../good.arj one.txt two.txt >/dev/null) || return 1
  mkdir -p check && (cd check && arj x -y ../good.arj >/dev/null) && cmp -s src/one.txt check/one.txt &&
    cmp -s src/two.txt check/two.txt || { echo "arj lost members of good.arj" >&2; return 1; }
  # The second header's name changed: its CRC disagrees.
  cp good.arj header-damaged.arj
  flip header-damaged.arj $(($(header_at good.arj arj 1) + 40))
  (cd src && arj a -m1 ../garbled.arj one.txt >/dev/null && arj a -m1 -gsecret ../garbled.arj two.txt >/dev/null) ||
    return 1
  # A file X, then x/in.txt (one name to Windows); a folder d, then a file D.
  mkdir -p clash/x clash/d
  printf 'file x\n' >clash/X
  printf 'in x\n' >clash/x/in.txt
  printf 'in d\n' >clash/d/in.txt
  printf 'file d\n' >clash/D
  (cd clash && arj a -m1 ../clash.arj X x/in.txt d/in.txt D >/dev/null) || return 1
  # A name that a right-to-left override turns round on screen.
  printf 'not a text\n' >src/$'invoice\u202etxt.exe'
  (cd src && arj a -m1 ../bidi.arj $'invoice\u202etxt.exe' >/dev/null) || return 1
  javac -cp /usr/share/java/jlha.jar -d classes "$here/MakeNamedLzh.java" || return 1
  local java=(java -cp "/usr/share/java/jlha.jar:classes" MakeNamedLzh)
  "${java[@]}" names.lzh -lh5- 2 ../up.txt src/one.txt "sub/.. /x.txt" src/one.txt sub/CON.txt src/one.txt \
    "COM3 .log" src/one.txt "a:b.txt" src/one.txt "q?.txt" src/one.txt "x*y.txt" src/one.txt \
    $'tab\x01.txt' src/one.txt "$(printf 'f%.0s' {1..300}).txt" src/one.txt fine.txt src/one.txt >/dev/null || return 1
  [[ $(7z l -slt names.lzh | grep -c '^Size = 32000$') -eq 10 ]] || { echo "7z reads no 10 members of names.lzh" >&2; return 1; }
  # Twenty folders of 200 characters: deeper than Wine makes folders for.
  "${java[@]}" deep.lzh -lh5- 2 "$(python3 -c "print('/'.join(c * 200 for c in 'abcdefghijklmnopqrst'))")/deep.txt" \
    src/one.txt fine.txt src/one.txt >/dev/null || return 1
  "${java[@]}" good.lzh -lh5- 2 one.txt src/one.txt two.txt src/two.txt three.txt src/one.txt >/dev/null || return 1
  cp good.lzh header-damaged.lzh
  flip header-damaged.lzh $(($(header_at good.lzh lzh 2) + 1))
  cat "$stubs/Poradex.exe" header-damaged.lzh >header-damaged.exe
  # Cut off inside the second member's data, as an interrupted copy leaves it.
  head -c $(($(header_at good.lzh lzh 2) - 100)) good.lzh >cut.lzh
  cat "$stubs/Poradex.exe" cut.lzh >cut.exe
  head -c $(($(header_at good.arj arj 1) + 100)) good.arj >cut.arj
}

if ! make_data >data.log 2>&1; then
  cat data.log
  echo "FAIL the test archives could not be made"
  exit 1
fi

# holds CASE PATTERN... -- ARGS...: the command exits 1 and prints, for each
# PATTERN, a line holding it.
holds() {
  local name=$1 patterns=()
  shift
  while [[ $1 != -- ]]; do patterns+=("$1"); shift; done
  shift
  local output status
  output=$("${command[@]}" "$@" 2>&1 </dev/null | tr -d '\r')
  status=${PIPESTATUS[0]}
  local missing=()
  [[ $status -eq 1 ]] || missing+=("exit status $status, not 1")
  local pattern
  for pattern in "${patterns[@]}"; do grep -qF -- "$pattern" <<<"$output" || missing+=("no line holds '$pattern'"); done
  if ((${#missing[@]})); then
    printf 'FAIL %s: %s\n' "$name" "${missing[@]}"
    printf '    %s\n' "${output//$'\n'/$'\n'    }"
    failures=$((failures + 1))
  else
    echo "PASS $name"
  fi
}

long_part=$(printf 'f%.0s' {1..32})
holds refused-rules \
  '  ..\up.txt: name refused: its part ".." leads out of the destination folder' \
  '  sub\.. \x.txt: name refused: its part ".. " leads out of the destination folder' \
  '  sub\CON.txt: name refused: its part "CON" names a DOS device' \
  '  COM3 .log: name refused: its part "COM3" names a DOS device' \
  '  a:b.txt: name refused: it holds a colon (character 2)' \
  '  q?.txt: name refused: it holds "?" (character 2), which Windows refuses in names' \
  '  x*y.txt: name refused: it holds "*" (character 2)' \
  '  tab\x01.txt: name refused: it holds the control character U+0001 (character 4)' \
  "name refused: a part of it is longer than 255 characters: \"$long_part...\" has 304" \
  '10 members: 9 would fail' -- test names.lzh

holds damaged-arj-header \
  "the archive is damaged here, at offset $(header_at good.arj arj 1) of the archive, after the member \"one.txt\"" \
  -- test header-damaged.arj
holds damaged-lzh-header-behind-stub \
  "the archive is damaged here, at offset $(header_at good.lzh lzh 2) of the archive, after the member \"two.txt\"" \
  '2 members reached: 0 would fail' -- test header-damaged.exe
holds cut-arj \
  "the archive is cut short, at offset $(header_at good.arj arj 1) of the archive, where the member \"two.txt\" runs past the end of the file: the self-extractor says it is damaged" \
  '1 member reached: 0 would fail' -- test cut.arj
holds cut-lzh-behind-stub \
  "the archive is cut short, at offset $(header_at good.lzh lzh 1) of the archive, where the member \"two.txt\" runs past the end of the file" \
  -- test cut.exe
holds garbled-member \
  "a header garbled with a password, at offset $(header_at garbled.arj arj 1) of the archive, after the member \"one.txt\"" \
  '"Password encrypted!" (Unsupported...)' -- test garbled.arj

holds clash-file-and-folder \
  '  x\in.txt: clashes: an earlier member made a file "x" where its folder must go ("Couldn'"'"'t open...")' \
  '  D: clashes: an earlier member made a folder of this name ("Couldn'"'"'t open...")' \
  '4 members: 2 would fail' -- test clash.arj
listed() {
  local name=$1 pattern=$2
  shift 2
  local output
  output=$("${command[@]}" "$@" 2>&1)
  if grep -qF -- "$pattern" <<<"$output"; then
    echo "PASS $name"
  else
    printf 'FAIL %s: no line holds %s\n    %s\n' "$name" "$pattern" "${output//$'\n'/$'\n'    }"
    failures=$((failures + 1))
  fi
}
holds too-deep \
  'too deep: its path runs 4028 bytes below the destination, past the 3840 that Wine makes folders for' \
  '2 members: 1 would fail' -- test deep.lzh
listed bidi-name-marked 'invoice<U+202E>txt.exe' list bidi.arj

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all cases passed"
