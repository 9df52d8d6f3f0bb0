#!/usr/bin/env bash
# make's options for the file it makes (--title, --dest, --run,
# --run-args): the block it writes in front of the archive, read back by a
# reader of its own here and shown by `test` and `list`; the archive behind
# it, extracted by its own archiver; each refusal, which writes nothing;
# and the file without options, byte for byte the stub and the archive.
#
#   options_test.sh WORK_DIR STUB_DIR COMMAND [ARGS...]
#
# COMMAND runs with WORK_DIR as its current folder and is given relative
# paths only, so a Windows program under Wine takes them as they are.
set -uo pipefail

work=${1:?usage: options_test.sh WORK_DIR STUB_DIR COMMAND...}
stubs=${2:?usage: options_test.sh WORK_DIR STUB_DIR COMMAND...}
shift 2
[[ $# -gt 0 ]] || { echo "options_test.sh: no command" >&2; exit 2; }
command=("$@")
stubs=$(cd "$stubs" && pwd)
export TZ=UTC

source "$(dirname "${BASH_SOURCE[0]}")/test_lib.sh"
enter_fresh_work_folder

pass() { echo "PASS $*"; }

# A setup program, a read-me, a tool in a folder named beyond ASCII, and a
# folder whose name ends in .exe.
make_data() {
  mkdir -p App/bin App/docs "App/Ünïcode 日本" App/tools.exe
  python3 - <<'PY'
import random
rng = random.Random(20)
open("App/bin/setup.exe", "wb").write(b"MZ" + bytes(rng.getrandbits(8) for _ in range(40000)))
open("App/docs/readme.txt", "wb").write(b"read me, words words words\r\n" * 2000)
open("App/\u00dcn\u00efcode \u65e5\u672c/tool.exe", "wb").write(b"MZ tool\r\n" * 100)
open("App/tools.exe/inside.txt", "wb").write(b"in a folder named .exe\r\n")
PY
  find App -exec touch -t 202307140926.54 {} +
  (cd App && arj a -m1 -r ../app.arj 'bin/*' 'docs/*' >/dev/null) || return 1
  mkdir -p check && (cd check && arj x -y ../app.arj >/dev/null) || return 1
  cmp -s App/bin/setup.exe check/bin/setup.exe && cmp -s App/docs/readme.txt check/docs/readme.txt ||
    { echo "arj lost members of app.arj"; return 1; }
}
if ! make_data >data.log 2>&1; then
  cat data.log
  echo "FAIL the test data could not be made"
  exit 1
fi

# run ARGS...: the command's standard output in $out, its standard error in
# $err, its status in $status.
run() {
  "${command[@]}" "$@" >out.txt 2>err.txt </dev/null
  status=$?
  out=$(tr -d '\r' <out.txt)
  err=$(tr -d '\r' <err.txt)
}

# block FILE: the options block in front of the archive, read from the
# trailer back, one "NAME=TEXT" line each, then "start=N" (where the
# archive starts) and "block=N" (its bytes); "none" when there is none.
block() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
start = int(sys.argv[2])
trailer = data[start - 16:start]
units = struct.unpack_from("<4H", trailer)
size, magic = struct.unpack_from("<II", trailer, 8)
if magic != 0x4F584653:
    print("none")
    sys.exit()
assert size == 16 + 2 * sum(units), (size, units)
at = start - size
for name, count in zip(("title", "dest", "run", "args"), units):
    print("%s=%s" % (name, data[at:at + 2 * count].decode("utf-16-le")))
    at += 2 * count
print("start=%d" % start)
print("block=%d" % size)
PY
}

# archive_start FILE: the offset `test` names.
archive_start() {
  "${command[@]}" test "$1" 2>/dev/null | tr -d '\r' | sed -n 's/.*archive at offset \([0-9]*\).*/\1/p'
}

# -------------------------------------------------------- without options
run make app.arj -o plain.exe
if [[ $status -eq 0 ]] && cmp -s plain.exe <(cat "$stubs/Merovin.exe" app.arj); then
  pass "no options: Merovin and the archive, byte for byte"
else
  fail "no options: make app.arj: $status, or not the stub and the archive: $out $err"
fi
# (Packed twice, the members' access times differ.)
run make App -o plainpacked.exe
poradexBytes=$(stat -c %s "$stubs/Poradex.exe")
if [[ $status -eq 0 && $(archive_start plainpacked.exe) == "$poradexBytes" ]] &&
  cmp -s <(head -c "$poradexBytes" plainpacked.exe) "$stubs/Poradex.exe"; then
  pass "no options, packed: Poradex byte for byte, the archive right behind it"
else
  fail "no options, packed: $status, or not the stub and the archive: $out $err"
fi
run test plain.exe
grep -qE '^(title|destination|runs):' <<<"$out" && fail "no options: test shows options: $out" ||
  pass "no options: test shows none"

# ------------------------------------------------ every option, both inputs
# check_made NAME FILE STUB ARCHIVE_TOOL TITLE DEST RUN ARGS: the block holds
# the texts, the archive starts behind it, test and list show them, and the
# archive cut out behind the block extracts to the tree.
check_made() {
  local name=$1 file=$2 stub=$3 tool=$4 title=$5 dest=$6 runs=$7 args=$8
  local start expected stubBytes
  start=$(archive_start "$file")
  stubBytes=$(stat -c %s "$stubs/$stub.exe")
  expected=$(printf 'title=%s\ndest=%s\nrun=%s\nargs=%s' "$title" "$dest" "$runs" "$args")
  local got
  got=$(block "$file" "${start:-0}")
  if [[ -z $start || $got != "$expected"$'\n'"start=$start"$'\n'"block=$((start - stubBytes))" ]]; then
    fail "$name: the block of $file (archive at ${start:-no offset}, stub $stubBytes bytes): $got"
    return
  fi
  local shown=()
  [[ -n $title ]] && shown+=("title: $title")
  [[ -n $dest ]] && shown+=("destination: $dest")
  [[ -n $runs ]] && shown+=("runs: $runs${args:+ $args}")
  local command_name line
  for command_name in test list; do
    run "$command_name" "$file"
    [[ $status -eq 0 ]] || fail "$name: $command_name $file exits $status: $out $err"
    for line in "${shown[@]}"; do
      grep -qxF -- "$line" <<<"$out" || fail "$name: $command_name shows no line '$line': $out"
    done
    [[ $(grep -cE '^(title|destination|runs):' <<<"$out") -eq ${#shown[@]} ]] ||
      fail "$name: $command_name shows other option lines: $out"
  done
  rm -rf cut && mkdir cut
  tail -c +$((start + 1)) "$file" >cut.archive
  if [[ $tool == arj ]]; then
    (cd cut && arj x -y ../cut.archive >/dev/null) && cmp -s cut/bin/setup.exe App/bin/setup.exe &&
      cmp -s cut/docs/readme.txt App/docs/readme.txt && [[ $(find cut -type f | wc -l) -eq 2 ]] ||
      { fail "$name: arj does not extract the archive behind the block"; return; }
  else
    (cd cut && lhasa xq ../cut.archive >/dev/null) && diff -r cut/App App >/dev/null &&
      [[ $(find cut -type f | wc -l) -eq 4 ]] ||
      { fail "$name: lhasa does not extract the archive behind the block"; return; }
  fi
  pass "$name"
}

run make app.arj -o all.exe --title 'My Setup: Ünïcode 日本語 😀' --dest 'C:\Program Data/My App' \
  --run bin/setup.exe --run-args '/quiet "C:\x y"'
[[ $status -eq 0 ]] || fail "all options, archive: make exits $status: $out $err"
grep -qF 'wrote all.exe: Merovin (' <<<"$out" && grep -qF ' + options (' <<<"$out" ||
  fail "all options, archive: no line says what was written: $out"
check_made "all options, archive" all.exe Merovin arj 'My Setup: Ünïcode 日本語 😀' 'C:\Program Data\My App' \
  'bin\setup.exe' '/quiet "C:\x y"'

run make App -o packed.exe --title Packed --run 'App/Ünïcode 日本/tool.exe' --run-args=--now
[[ $status -eq 0 ]] || fail "packed, run beyond ASCII: make exits $status: $out $err"
check_made "packed, run beyond ASCII" packed.exe Poradex lhasa Packed '' 'App\Ünïcode 日本\tool.exe' '--now'

for dest in '%TEMP%' '%localappdata%\My App' '%Desktop%/Out' '\\server\share\setup' 'Tools\..\Setup' 'C:\'; do
  run make app.arj -o dest.exe --dest "$dest"
  if [[ $status -ne 0 ]]; then
    fail "--dest $dest: make exits $status: $out $err"
    continue
  fi
  [[ -z $err ]] || fail "--dest $dest: says more than nothing on standard error: $err"
  check_made "--dest $dest" dest.exe Merovin arj '' "${dest//\//\\}" '' ''
done

run make app.arj -o pf.exe --dest '%ProgramFiles%\My App'
if [[ $status -eq 0 && $err == *'warning: --dest %ProgramFiles%\My App: a 32-bit self-extractor gets "Program Files (x86)"'* &&
  $err == *'a normal user cannot write there'* && $(grep -c . <<<"$err") -eq 1 ]]; then
  check_made "--dest %PROGRAMFILES%: written, with its warning" pf.exe Merovin arj '' '%ProgramFiles%\My App' '' ''
else
  fail "--dest %PROGRAMFILES%: $status, warning: $err"
fi

# The longest texts the stubs read.
title=$(printf 'T%.0s' {1..256})
args=$(printf 'a%.0s' {1..4096})
run make app.arj -o longest.exe --title "$title" --run ./bin//setup.exe --run-args "$args"
[[ $status -eq 0 ]] || fail "longest texts: make exits $status: $err"
check_made "longest texts, --run normalised as listed" longest.exe Merovin arj "$title" '' 'bin\setup.exe' "$args"

# ----------------------------------------------------------------- refusals
# refused NAME PATTERN ARGS...: exit 2, a line holding PATTERN on standard
# error, and nothing written (no output, no temporary beside it).
refused() {
  local name=$1 pattern=$2
  shift 2
  rm -rf refused && mkdir refused
  run "$@" -o refused/out.exe
  if [[ $status -ne 2 || $err != *"$pattern"* ]]; then
    fail "$name: exit $status, not 2, or no '$pattern' in: $err"
  elif [[ -n $(ls -A refused) ]]; then
    fail "$name: wrote $(ls -A refused)"
  else
    pass "$name"
  fi
}
refused "--run a missing member" '--run bin\nosuch.exe: no member of the archive is named so' \
  make app.arj --run bin/nosuch.exe
refused "--run a missing member, packed" "--run App\\bin\\nosuch.exe: no member of the archive is named so" \
  make App --run 'App\bin\nosuch.exe'
refused "--run differing in case names the member" 'one is named bin\setup.exe' make app.arj --run BIN/Setup.exe
refused "--run a folder" '--run App\tools.exe: a folder of the archive, not a program' make App --run App/tools.exe
refused "--run a member that is no program" '--run docs\readme.txt: the member to start must be a program' \
  make app.arj --run docs/readme.txt
refused "--run escaping the destination" \
  '--run ..\bin\setup.exe: the self-extractor refuses this name: its part ".." leads out of the destination folder' \
  make app.arj --run ../bin/setup.exe
refused "--run a device" 'its part "NUL" names a DOS device' make app.arj --run bin/NUL.exe
refused "--run-args without --run" '--run-args gives the arguments of the member --run starts' \
  make app.arj --run-args /quiet
refused "--run-args too long" '--run-args takes at most 4096 characters' \
  make app.arj --run bin/setup.exe --run-args "a$args"
refused "--title too long" '--title takes at most 256 characters (UTF-16 units); this one has 257' \
  make app.arj --title "T$title"
refused "--title with a control character" '--title holds the control character U+0009 (character 3)' \
  make app.arj --title $'My\tSetup'
refused "--dest an unknown %...%" \
  '--dest %APPDATA%\x: %APPDATA% is no folder the self-extractor knows; it knows %TEMP%, %LOCALAPPDATA%, %PROGRAMFILES% or %DESKTOP%' \
  make app.arj --dest '%APPDATA%\x'
refused "--dest a known folder not at the start" '%TEMP% stands for its folder only at the start' \
  make App --dest 'C:\x\%TEMP%'
for bad in 'C:\a|b' 'C:\a<b' 'out>x' 'what?' 'C:\x*' 'a"b'; do
  refused "--dest $bad" "which Windows refuses in paths" make app.arj --dest "$bad"
done
refused "--dest a second colon" 'it holds a colon (character 5), which Windows takes only after a drive letter' \
  make app.arj --dest 'C:\a:b'
refused "--dest a drive without its root" 'a drive is followed by \' make app.arj --dest 'D:setup'
refused "--dest a control character" 'it holds the control character U+0001' make app.arj --dest $'C:\\a\x01'

# ------------------------------------------------------------ a bad block
# A unit count in the trailer that no longer adds up to the block's length.
python3 - all.exe "$(archive_start all.exe)" <<'PY'
import sys
path, start = sys.argv[1], int(sys.argv[2])
data = bytearray(open(path, "rb").read())
data[start - 16] ^= 0x01
open("damaged-block.exe", "wb").write(data)
PY
run test damaged-block.exe
if [[ $status -eq 1 && $out == *'options: damaged: the options block in front of the archive contradicts its trailer'* &&
  $out == *'members: all would extract'* ]]; then
  pass "test says the block is damaged, and checks the archive"
else
  fail "damaged block: test exits $status: $out"
fi
run list damaged-block.exe
[[ $status -eq 0 && $out == *'options: damaged'* ]] && pass "list says the block is damaged" ||
  fail "damaged block: list exits $status: $out"

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all cases passed"
