#!/usr/bin/env bash
# quorvex-sfx over archives made by the real archivers: the verdicts, the
# exit statuses and the files it writes, for the native command and, under
# Wine, for the Windows one.
#
#   command_test.sh WORK_DIR STUB_DIR COMMAND [ARGS...]
#
# COMMAND runs with WORK_DIR as its current folder and is given relative
# paths only, so a Windows program under Wine takes them as they are.
# STUB_DIR holds the Merovin.exe and Poradex.exe the command carries.
set -uo pipefail

work=${1:?usage: command_test.sh WORK_DIR STUB_DIR COMMAND...}
stubs=${2:?usage: command_test.sh WORK_DIR STUB_DIR COMMAND...}
shift 2
[[ $# -gt 0 ]] || { echo "command_test.sh: no command" >&2; exit 2; }
command=("$@")
here=$(cd "$(dirname "$0")" && pwd)
stubs=$(cd "$stubs" && pwd)
export TZ=UTC

source "$(dirname "${BASH_SOURCE[0]}")/test_lib.sh"
enter_fresh_work_folder

# ------------------------------------------------------------- the archives
# Made with arj, the Java LHA library and jlha from trees on disk; each good
# one is extracted again by its archiver's own tools and compared with the
# tree, so that an archiver's own fault cannot shrink what is tested.
make_tree() {
  local tree=$1
  mkdir -p "$tree/docs/deep" "$tree/empty folder"
  python3 - "$tree" <<'PY'
import os, random, sys
root = sys.argv[1]
rng = random.Random(14)
def write(name, data):
    with open(os.path.join(root, name), "wb") as handle:
        handle.write(data)
write("readme.txt", b"".join(b"line %d of the read-me, some words words words\r\n" % i for i in range(3000)))
write("docs/guide.txt", b"guide " * 20000)
write("docs/deep/noise.bin", bytes(rng.getrandbits(8) for _ in range(70000)))
write("empty.dat", b"")
write("caf\xc3\xa9 \xce\xb1\xce\xb2.txt", b"a name beyond ASCII\r\n")
PY
  find "$tree" -exec touch -t 202307140926.54 {} +
}

# same_files EXPECTED ACTUAL: the same count of files with the same bytes
# (arj x recodes names beyond ASCII, so names are not compared).
same_files() {
  local one two
  one=$(cd "$1" && find . -type f -exec md5sum {} + | cut -d' ' -f1 | sort)
  two=$(cd "$2" && find . -type f -exec md5sum {} + | cut -d' ' -f1 | sort)
  [[ -n $one && $one == "$two" ]]
}

# flip FILE OFFSET: one byte inverted.
flip() {
  python3 - "$1" "$2" <<'PY'
import sys
path, offset = sys.argv[1], int(sys.argv[2])
data = bytearray(open(path, "rb").read())
data[offset] ^= 0xFF
open(path, "wb").write(data)
PY
}

# set_arj_method IN OUT INDEX METHOD: the method byte of the INDEXth local
# header, with the header's CRC-32 made right again, so that only the
# method is unusual.
set_arj_method() {
  python3 - "$@" <<'PY'
import struct, sys, zlib
data = bytearray(open(sys.argv[1], "rb").read())
index, method = int(sys.argv[3]), int(sys.argv[4])
def skip_header(at):
    size = struct.unpack_from("<H", data, at + 2)[0]
    basic = at + 4
    after = basic + size + 4
    while True:
        extended = struct.unpack_from("<H", data, after)[0]
        after += 2
        if extended == 0:
            return basic, size, after
        after += extended + 4
_, _, at = skip_header(0)
for _ in range(index):
    basic, size, after = skip_header(at)
    at = after + struct.unpack_from("<I", data, basic + 12)[0]
basic, size, _ = skip_header(at)
data[basic + 5] = method
struct.pack_into("<I", data, basic + size, zlib.crc32(bytes(data[basic:basic + size])) & 0xFFFFFFFF)
open(sys.argv[2], "wb").write(data)
PY
}

# offset_in FILE TEXT DISTANCE: the offset DISTANCE bytes behind the first
# TEXT in FILE (behind a member's name: 200 bytes lands in its data, 0 in
# its header).
offset_in() {
  python3 -c "import sys; d = open(sys.argv[1], 'rb').read(); t = d.find(sys.argv[2].encode()); assert t >= 0
print(t + int(sys.argv[3]))" "$@"
}

make_data() {
  make_tree src/tree
  (cd src/tree && arj a -m1 -r ../../good.arj '*' >/dev/null) || return 1
  (cd src/tree && arj a -m4 -r ../../good-m4.arj '*' >/dev/null) || return 1
  mkdir -p check/arj check/arj4
  (cd check/arj && arj x -y ../../good.arj >/dev/null) && same_files src/tree check/arj ||
    { echo "arj lost members of good.arj" >&2; return 1; }
  (cd check/arj4 && arj x -y ../../good-m4.arj >/dev/null) && same_files src/tree check/arj4 ||
    { echo "arj lost members of good-m4.arj" >&2; return 1; }

  # Damaged: one byte of readme.txt's compressed data (the first member in
  # both formats).
  cp good.arj damaged.arj
  flip damaged.arj "$(offset_in good.arj readme.txt 200)"
  # Method 5 in the second member, the rest untouched.
  set_arj_method good.arj method5.arj 1 5
  # Garbled with a password: arj marks the main header, the stub stops there.
  (cd src/tree && arj a -m1 ../../garbled.arj readme.txt >/dev/null &&
    arj a -m1 -gsecret ../../garbled.arj docs/guide.txt >/dev/null) || return 1
  # Names a Windows folder cannot hold: a device name from arj itself.
  mkdir -p src/devices
  printf 'console\r\n' >src/devices/con
  printf 'aux\r\n' >src/devices/aux.txt
  printf 'fine\r\n' >src/devices/fine.txt
  (cd src/devices && arj a -m0 ../../devices.arj con aux.txt fine.txt >/dev/null) || return 1

  # LZH: jlha's own command, and the Java library for names and methods.
  (cd src/tree && jlha aq ../../good.lzh readme.txt docs empty.dat >/dev/null) || return 1
  mkdir -p check/lzh
  (cd check/lzh && lhasa xq ../../good.lzh) && [[ $(find check/lzh -type f | wc -l) -eq 4 ]] &&
    cmp -s src/tree/docs/deep/noise.bin check/lzh/docs/deep/noise.bin &&
    cmp -s src/tree/readme.txt check/lzh/readme.txt ||
    { echo "jlha lost members of good.lzh" >&2; return 1; }
  cp good.lzh damaged.lzh
  flip damaged.lzh "$(offset_in good.lzh readme.txt 200)"
  # The second header (level 2, as jlha writes them) marked level 7.
  python3 - <<'PY' || return 1
import struct
data = bytearray(open("good.lzh", "rb").read())
second = struct.unpack_from("<H", data, 0)[0] + struct.unpack_from("<I", data, 7)[0]
assert data[second + 2:second + 5] == b"-lh" and data[second + 20] == 2
data[second + 20] = 7
open("level7.lzh", "wb").write(data)
PY
  mkdir -p classes
  javac -cp /usr/share/java/jlha.jar -d classes "$here/MakeNamedLzh.java" || return 1
  local java=(java -cp "/usr/share/java/jlha.jar:classes" MakeNamedLzh)
  # -lh3- (an old experimental method the stub does not read) in the middle.
  "${java[@]}" unsupported.lzh -lh5- 1 first.txt src/tree/readme.txt >/dev/null || return 1
  "${java[@]}" unsupported-part.lzh -lh3- 1 second.txt src/tree/docs/guide.txt >/dev/null || return 1
  "${java[@]}" last-part.lzh -lh5- 1 third.txt src/tree/readme.txt >/dev/null || return 1
  # Concatenated members: drop the closing zero byte of the first two parts.
  python3 - <<'PY' || return 1
parts = [open(name, "rb").read() for name in ("unsupported.lzh", "unsupported-part.lzh", "last-part.lzh")]
assert all(part.endswith(b"\0") for part in parts)
open("unsupported.lzh", "wb").write(parts[0][:-1] + parts[1][:-1] + parts[2])
PY
  rm -f unsupported-part.lzh last-part.lzh
  "${java[@]}" names.lzh -lh5- 2 ../up.txt src/tree/readme.txt sub/../../out.txt src/tree/readme.txt \
    NUL src/tree/readme.txt "sub/LPT1.log" src/tree/readme.txt inside.txt src/tree/readme.txt "a:b.txt" \
    src/tree/readme.txt "q?.txt" src/tree/readme.txt . src/tree/readme.txt "dots..." src/tree/readme.txt \
    >/dev/null || return 1

  # A header byte changed (a letter of the name): its CRC disagrees.
  cp good.arj header-damaged.arj
  flip header-damaged.arj "$(offset_in good.arj guide.txt 0)"
  cp good.lzh header-damaged.lzh
  flip header-damaged.lzh "$(offset_in good.lzh guide.txt 0)"
  # The first volume of a set: readme.txt whole, noise.bin going on in the
  # next volume.
  (cd src/tree && arj a -m1 -v60K -y ../../volume.arj readme.txt docs/deep/noise.bin >/dev/null) || return 1
  [[ -s volume.a01 ]] && arj l volume.arj </dev/null | grep -q '^ *2 files' ||
    { echo "arj made no set of volumes with two members in the first" >&2; return 1; }

  # Every method the Java library writes, in level-3 headers, each member
  # read back by lhasa (asked for -lz4-, the library writes -lh0-).
  local methods=-lh0-,-lh1-,-lh4-,-lh5-,-lh6-,-lh7-,-lz5-,-lzs- method members=()
  for method in ${methods//,/ }; do members+=("m$method.txt" src/tree/readme.txt); done
  "${java[@]}" methods.lzh "$methods" 3 "${members[@]}" >/dev/null || return 1
  mkdir -p check/methods
  (cd check/methods && lhasa xq ../../methods.lzh) || return 1
  [[ $(find check/methods -type f | wc -l) -eq 8 ]] || { echo "lhasa lost members of methods.lzh" >&2; return 1; }
  for method in ${methods//,/ }; do
    cmp -s src/tree/readme.txt "check/methods/m$method.txt" || { echo "lhasa read m$method.txt wrong" >&2; return 1; }
  done
  cp methods.lzh methods-damaged.lzh
  flip methods-damaged.lzh "$(offset_in methods.lzh m-lh7-.txt 200)"
  # A name longer than the stub keeps: 2250 folders deep, 9007 bytes.
  "${java[@]}" long-name.lzh -lh5- 2 "$(printf 'dir/%.0s' {1..2250})end.txt" src/tree/readme.txt \
    short.txt src/tree/readme.txt >/dev/null || return 1
  # A file name and a folder name of 300 characters: within what the stub
  # keeps, beyond what a name may hold.
  "${java[@]}" long-part.lzh -lh5- 2 "$(printf 'f%.0s' {1..300}).txt" src/tree/readme.txt \
    "$(printf 'd%.0s' {1..300})/inside.txt" src/tree/readme.txt short.txt src/tree/readme.txt >/dev/null || return 1

  # A stored member of 2.5 GiB, sparse, with marks around 2^31 and at its end.
  mkdir -p src/huge
  truncate -s 2560M src/huge/huge.bin
  for offset in 2147483600 2684354000; do
    printf 'mark%s' "$offset" | dd of=src/huge/huge.bin bs=1 seek="$offset" conv=notrunc status=none
  done
  (cd src/huge && arj a -m0 ../../huge.arj huge.bin >/dev/null) || return 1
  rm -f src/huge/huge.bin
}

if ! make_data >data.log 2>&1; then
  cat data.log
  echo "FAIL the test archives could not be made"
  exit 1
fi

# --------------------------------------------------------------- the cases
# run ARGS...: the command's exit status in $status, its output (both
# streams, carriage returns dropped) in $output.
run() {
  "${command[@]}" "$@" >out.txt 2>err.txt </dev/null
  status=$?
  output=$(cat out.txt err.txt | tr -d '\r')
}

# expect CASE STATUS PATTERN... -- ARGS...: the status and, for each
# PATTERN, a line holding it ("!PATTERN": no line holds it).
expect() {
  local name=$1 want=$2
  shift 2
  local patterns=()
  while [[ $1 != -- ]]; do
    patterns+=("$1")
    shift
  done
  shift
  run "$@"
  local ok=1
  if [[ $status -ne $want ]]; then
    fail "$name: exit status $status, expected $want"
    ok=
  fi
  local pattern
  for pattern in "${patterns[@]}"; do
    if [[ $pattern == !* ]]; then
      if grep -qF -- "${pattern:1}" <<<"$output"; then fail "$name: the output holds '${pattern:1}'"; ok=; fi
    elif ! grep -qF -- "$pattern" <<<"$output"; then
      fail "$name: no line holds '$pattern'"
      ok=
    fi
  done
  if [[ -n $ok ]]; then echo "PASS $name"; else printf '    %s\n' "${output//$'\n'/$'\n'    }"; fi
}

# expect_written CASE FILE STUB ARCHIVE: FILE is the stub and the archive.
expect_written() {
  if cat "$stubs/$3" "$4" | cmp -s - "$2"; then
    echo "PASS $1"
  else
    fail "$1: $2 is not $3 followed by $4"
  fi
}

expect_absent() {
  if [[ -e $2 ]]; then fail "$1: $2 was written"; else echo "PASS $1"; fi
}

merovin_bytes=$(stat -c %s "$stubs/Merovin.exe")
poradex_bytes=$(stat -c %s "$stubs/Poradex.exe")
reason_refused="name refused:"
reason_damaged="damaged:"
all_good="all would extract"

# make: verdicts, what is written, the default name.
expect make-arj 0 "good.arj: ARJ archive, for Merovin" "5 members: $all_good" "wrote good.exe: Merovin" -- make good.arj
expect_written make-arj-bytes good.exe Merovin.exe good.arj
expect make-arj-m4 0 "$all_good" -- make good-m4.arj -o "out m4.exe"
expect_written make-arj-m4-bytes "out m4.exe" Merovin.exe good-m4.arj
expect make-lzh 0 "good.lzh: LZH archive, for Poradex" "$all_good" "wrote good.exe.lzh.exe: Poradex" \
  -- make good.lzh -o good.exe.lzh.exe
expect_written make-lzh-bytes good.exe.lzh.exe Poradex.exe good.lzh
mkdir -p "sub.dir"
cp good.lzh sub.dir/NoExtension
expect make-default-name 0 "wrote sub.dir/NoExtension.exe" -- make sub.dir/NoExtension
expect_written make-default-name-bytes sub.dir/NoExtension.exe Poradex.exe good.lzh
cp good.lzh picked-by-bytes.arj
expect make-format-by-bytes 0 "picked-by-bytes.arj: LZH archive, for Poradex" -- make picked-by-bytes.arj
expect_written make-format-by-bytes-written picked-by-bytes.exe Poradex.exe picked-by-bytes.arj

expect make-damaged-arj 1 "readme.txt: $reason_damaged" "5 members: 1 would fail" "nothing written" \
  "!docs\\guide.txt:" -- make damaged.arj
expect_absent make-damaged-arj-nothing damaged.exe
expect make-damaged-arj-force 1 "readme.txt: $reason_damaged" "wrote forced.exe" -- make --force damaged.arj -o forced.exe
expect_written make-damaged-arj-force-bytes forced.exe Merovin.exe damaged.arj
expect make-damaged-lzh 1 "readme.txt: $reason_damaged" "!docs\\guide.txt:" "nothing written" -- make damaged.lzh
expect_absent make-damaged-lzh-nothing damaged.exe
expect make-method5 1 "unsupported method method 5: the self-extractor says \"Unsupported compression method\" and stops here" \
  "not extracted: the self-extractor stops at an earlier member" "nothing written" -- make method5.arj
expect make-lh3 1 "second.txt: unsupported method -lh3-" "third.txt: not extracted" "!first.txt:" "3 members: 2 would fail" \
  -- make unsupported.lzh
expect make-header-level 1 "a header of level 7, which the stub does not read" "1 member reached: 0 would fail" \
  "nothing written" -- make level7.lzh
expect make-garbled 1 "\"Password encrypted!\" (Unsupported...)" "1 member reached: 0 would fail" "nothing written" \
  -- make garbled.arj
expect_absent make-garbled-nothing garbled.exe
expect make-device-names 1 "con: $reason_refused" "aux.txt: $reason_refused" "!fine.txt:" "3 members: 2 would fail" \
  -- make devices.arj
expect make-refused-names 1 "..\\up.txt: $reason_refused" "sub\\..\\..\\out.txt: $reason_refused" \
  "NUL: $reason_refused" "sub\\LPT1.log: $reason_refused" "a:b.txt: $reason_refused" "q?.txt: $reason_refused" \
  ".: name refused: nothing of it is left to write (\"Couldn't open...\")" "!inside.txt" "!dots" \
  "9 members: 7 would fail" -- make names.lzh
expect make-header-damaged-arj 1 "the archive is damaged here" "!readme.txt:" "nothing written" \
  -- make header-damaged.arj
expect make-header-damaged-lzh 1 "the archive is damaged here" "!readme.txt:" "nothing written" \
  -- make header-damaged.lzh
expect make-volume 1 "\"Multi-volume archives are not supported\" (Unsupported...)" "!readme.txt:" \
  "1 member reached: 0 would fail" "nothing written" -- make volume.arj
expect_absent make-volume-nothing volume.exe
# The next volume starts with the member that began in the first.
expect make-volume-continued 1 "\"Multi-volume archives are not supported\" (Unsupported...)" \
  "no member would extract" "nothing written" -- make volume.a01
expect_absent make-volume-continued-nothing volume.exe
expect make-methods 0 "8 members: $all_good" "wrote methods.exe: Poradex" -- make methods.lzh
expect_written make-methods-bytes methods.exe Poradex.exe methods.lzh
method_row() { echo "148890  $1          2023-07-14 09:26:54 UTC  m$1.txt"; }
expect list-methods 0 "$(method_row -lh1-)" "$(method_row -lh6-)" "$(method_row -lh7-)" "$(method_row -lz5-)" \
  "$(method_row -lzs-)" -- list methods.exe
expect make-methods-damaged 1 "m-lh7-.txt: $reason_damaged" "8 members: 1 would fail" "!m-lz5-.txt:" \
  -- make methods-damaged.lzh
expect make-long-name 1 "name refused: longer than the self-extractor keeps, so it may be cut" "!short.txt:" \
  "2 members: 1 would fail" -- make long-name.lzh
expect make-long-part 1 "$(printf 'f%.0s' {1..300}).txt: name refused: a part of it is longer than 255 characters" \
  "$(printf 'd%.0s' {1..300})\\inside.txt: name refused: a part of it is longer than 255" "!short.txt:" \
  "3 members: 2 would fail" -- make long-part.lzh
expect make-huge-member 0 "1 member: $all_good" "wrote huge.exe" -- make huge.arj
expect_written make-huge-member-bytes huge.exe Merovin.exe huge.arj
expect list-huge-member 0 "  2684354560  method 0 " -- list huge.exe
expect test-huge-member 0 "$all_good" -- test huge.exe
if grep -q 'members checked' err.txt; then fail "progress-not-on-a-file: a bar in a file"; else echo "PASS progress-not-on-a-file"; fi

# on_terminal HOLD ARGS...: the command with standard error on a terminal
# (and standard output in out.txt); what the terminal showed, in
# terminal.txt. Unless HOLD is "-", the command is stopped for 1.5 seconds
# once it has read 64 MiB of the file HOLD, so that its work lasts over a
# second however fast the machine reads. The process that reads it may be
# a descendant of COMMAND's (under Wine, the Windows program's own).
on_terminal() {
  python3 - "$1" "${command[@]}" "${@:2}" <<'PY'
import os, pty, signal, subprocess, sys, threading, time
hold, argv = sys.argv[1], sys.argv[2:]
master, slave = pty.openpty()
with open("out.txt", "wb") as out:
    child = subprocess.Popen(argv, stdout=out, stderr=slave, stdin=subprocess.DEVNULL)
os.close(slave)

def family():
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as stat:
                    parents[int(entry)] = int(stat.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                pass
    members = [child.pid]
    for pid in members:
        members += [p for p, parent in parents.items() if parent == pid and p not in members]
    return members

def reader_of(target):
    """The process reading `target` and how far it has read, or (None, 0)."""
    for pid in family():
        try:
            for fd in os.listdir("/proc/%d/fd" % pid):
                if os.readlink("/proc/%d/fd/%s" % (pid, fd)) == target:
                    with open("/proc/%d/fdinfo/%s" % (pid, fd)) as info:
                        return pid, int(info.readline().split()[1])
        except OSError:
            pass
    return None, 0

def hold_still():
    target = os.path.realpath(hold)
    while child.poll() is None:
        try:
            pid, position = reader_of(target)
            if position >= 64 << 20:
                os.kill(pid, signal.SIGSTOP)
                time.sleep(1.5)
                os.kill(pid, signal.SIGCONT)
                return
        except OSError:
            pass
        time.sleep(0.002)

if hold != "-":
    threading.Thread(target=hold_still, daemon=True).start()
shown = b""
while True:
    try:
        chunk = os.read(master, 4096)
    except OSError:
        break
    if not chunk:
        break
    shown += chunk
child.wait()
open("terminal.txt", "wb").write(shown)
PY
}
# Work of over a second: the bar shows, and the report stays on standard
# output (the Windows build writes the bar through Wine's console, which
# Wine keeps on the same terminal).
on_terminal huge.exe test huge.exe
if grep -q 'members checked' terminal.txt && grep -qF '[####' terminal.txt && grep -q "$all_good" out.txt &&
  ! grep -q "$all_good" terminal.txt; then
  echo "PASS progress-on-a-terminal"
else
  fail "progress-on-a-terminal: no bar on the terminal while huge.exe was checked"
fi
on_terminal - test good.arj
if grep -q 'members checked' terminal.txt; then fail "progress-quick-work: a bar for work under a second"; else
  echo "PASS progress-quick-work"; fi

rm -f huge.exe
# test: self-extractors made above and put together by hand.
expect test-made-arj 0 "good.exe: Merovin self-extractor, ARJ archive at offset $merovin_bytes" "$all_good" -- test good.exe
expect test-made-lzh 0 "Poradex self-extractor, LZH archive at offset $poradex_bytes" "$all_good" -- test good.exe.lzh.exe
cat "$stubs/Merovin.exe" damaged.arj >"by hand.exe"
expect test-hand-damaged 1 "Merovin self-extractor" "readme.txt: $reason_damaged" -- test "by hand.exe"
cat "$stubs/Poradex.exe" names.lzh >hand-names.exe
expect test-hand-names 1 "..\\up.txt: $reason_refused" "9 members: 7 would fail" -- test hand-names.exe
cat "$stubs/Merovin.exe" garbled.arj >hand-garbled.exe
expect test-hand-garbled 1 "Password encrypted!" -- test hand-garbled.exe
cat "$stubs/Poradex.exe" unsupported.lzh >hand-lh3.exe
expect test-hand-lh3 1 "second.txt: unsupported method -lh3-" -- test hand-lh3.exe
cat "$stubs/Merovin.exe" good.lzh >wrong-stub.exe
expect test-wrong-stub 1 "Merovin reads ARJ archives, but an LZH archive follows it" -- test wrong-stub.exe
cat "$stubs/Merovin.exe" >plus-one.exe
printf 'x' >>plus-one.exe
expect test-no-header 1 "\"Can't read archive header\"" "no member would extract" -- test plus-one.exe
expect test-archive 0 "good.arj: ARJ archive, for Merovin" "$all_good" -- test good.arj
expect test-bare-stub 2 "is a bare Merovin stub" -- test "$(cp "$stubs/Merovin.exe" bare.exe && echo bare.exe)"
# Another build of the stub: not byte for byte ours, found by its string
# table and the format at its recorded length.
python3 - "$stubs/Poradex.exe" good.lzh other-build.exe <<'PY'
import sys
stub = bytearray(open(sys.argv[1], "rb").read())
pe = int.from_bytes(stub[0x3C:0x40], "little")
stub[pe + 8] ^= 0xFF  # the PE time stamp: the program itself runs the same
open(sys.argv[3], "wb").write(bytes(stub) + open(sys.argv[2], "rb").read())
PY
expect test-other-build 0 "Poradex self-extractor, LZH archive at offset $poradex_bytes" "$all_good" -- test other-build.exe
head -c 5000 "$stubs/Poradex.exe" >cut.exe
expect test-cut-stub 2 "neither a Merovin or Poradex self-extractor" -- test cut.exe
printf 'plain text, no archive\n' >text.txt
expect test-not-archive 2 "neither a Merovin or Poradex self-extractor nor an ARJ or LZH archive" -- test text.txt

# list: the name as it is written, size, method, time.
expect list-arj 0 "good.exe: Merovin self-extractor" \
  "      120000  method 1       2023-07-14 09:26:54 UTC  docs\\guide.txt" \
  "           0  method 0       2023-07-14 09:26:54 UTC  empty.dat" -- list good.exe
expect list-lzh 0 "0  -lhd-          2023-07-14 09:26:54 UTC  docs\\" \
  "      148890  -lh5-          2023-07-14 09:26:54 UTC  readme.txt" -- list good.lzh
# Level 1 carries a DOS stamp: shown as stored, without a zone.
expect list-lzh-level1 0 "      148890  -lh5-          2023-07-14 09:26:54      first.txt" \
  "      120000  -lh3-          2023-07-14 09:26:54      second.txt" "!UTC" -- list unsupported.lzh
expect list-garbled 0 "Password encrypted!" -- list garbled.arj

# ------------------------------------------------- the command's conventions
# The system's reasons as this command's system words them: strerror
# natively, FormatMessageW under Wine.
if [[ ${command[-1]} == *.exe ]]; then
  windows=1
  no_such_file="File not found"
  no_such_folder="Path not found"
else
  windows=
  no_such_file="No such file or directory"
  no_such_folder="No such file or directory"
fi

# Each usage error: its one line naming the piece, the command's usage, exit 2.
while IFS='|' read -r name line usage arguments; do
  read -r -a words <<<"$arguments"
  expect "usage-$name" 2 "$line" "$usage" "Try 'quorvex-sfx" "!exit status:" -- "${words[@]}"
done <<'CASES'
none|quorvex-sfx: no command given|commands: make pack test list|
unknown-command|quorvex-sfx: unknown command frobnicate|commands: make pack test list|frobnicate good.arj
unknown-top-option|quorvex-sfx: unknown option --frob|commands: make pack test list|--frob
unknown-option|quorvex-sfx make: unknown option --frob|usage: quorvex-sfx make ARCHIVE|make good.arj --frob
missing-value|quorvex-sfx make: -o needs a value (OUT.exe)|usage: quorvex-sfx make ARCHIVE|make good.arj -o
value-is-option|quorvex-sfx make: --output needs a value (OUT.exe), not the option --force|usage: quorvex-sfx make|make good.arj --output --force
empty-value|quorvex-sfx make: --output needs a value (OUT.exe)|usage: quorvex-sfx make|make good.arj --output=
given-twice|quorvex-sfx make: -o is given twice|usage: quorvex-sfx make|make good.arj -o a.exe -o b.exe
no-archive|quorvex-sfx make: no archive given|usage: quorvex-sfx make|make -o out.exe
test-two|quorvex-sfx test: one file only: good.lzh is one too many|usage: quorvex-sfx test FILE.exe|test good.arj good.lzh
list-none|quorvex-sfx list: no file given|usage: quorvex-sfx list FILE.exe|list
help-unknown|quorvex-sfx: no command named frobnicate|commands: make pack test list|help frobnicate
pack-no-output|quorvex-sfx pack: name the archive to write with -o OUT.lzh or -o OUT.arj|usage: quorvex-sfx pack|pack src/tree
pack-extension|quorvex-sfx pack: out.zip: name the archive .lzh (or .lha) or .arj|usage: quorvex-sfx pack|pack src/tree -o out.zip
bad-threads|quorvex-sfx make: -j takes a count of threads from 1 to 1024|usage: quorvex-sfx make|make src/tree -j 0 -o packed.exe
bad-level|quorvex-sfx make: --level takes fast, normal or best|usage: quorvex-sfx make|make src/tree --level max -o packed.exe
bad-method|quorvex-sfx make: --method lh9 does not write LZH archives|usage: quorvex-sfx make|make src/tree --method lh9 -o packed.exe
CASES
expect_absent usage-given-twice-nothing a.exe
# What the options say: --output=, a value attached to -o, and -- before
# an operand that starts with a dash.
cp good.arj ./-dash.arj
expect make-output-equals 0 "wrote equals.exe" -- make --output=equals.exe good.arj
expect make-output-attached 0 "wrote attached.exe" -- make -oattached.exe good.arj
expect make-dash-operand 0 "wrote dash.exe" -- make -o dash.exe -- -dash.arj
expect_written make-dash-operand-bytes dash.exe Merovin.exe good.arj

# Help and the version: exit 0, on standard output.
for topic in "" make pack test list; do
  words=(${topic:+$topic} --help)
  shown=${topic:-quorvex-sfx}
  expect "help-${topic:-all}" 0 "exit status: 0 all good, 1 a member would fail, 2 bad usage or unreadable input" \
    "usage: quorvex-sfx ${topic:-make}" -- "${words[@]}"
  [[ -s out.txt && ! -s err.txt ]] || fail "help-${topic:-all}: not on standard output alone"
  [[ -z $topic ]] || expect "help-word-$topic" 0 "-h, --help" "usage: quorvex-sfx $topic" -- help "$topic"
done
expect help-word 0 "'quorvex-sfx COMMAND --help' tells more" "usage: quorvex-sfx make ARCHIVE" -- help
expect help-short 0 "usage: quorvex-sfx make ARCHIVE" -- -h
expect help-make-options 0 "-o, --output OUT.exe" "--force" -- make --help
for flag in --version -V; do
  expect "version$flag" 0 "quorvex-sfx 1." "Merovin stub (ARJ): $merovin_bytes bytes" \
    "Poradex stub (LZH): $poradex_bytes bytes" -- $flag
done

# I/O errors name the file and the system's reason.
expect test-missing 2 "cannot open missing.exe: $no_such_file" -- test missing.exe
expect list-missing 2 "cannot open missing.lzh: $no_such_file" -- list missing.lzh
expect make-missing 2 "cannot open missing.arj: $no_such_file" -- make missing.arj
expect pack-missing 2 "cannot open missing-folder: $no_such_file" -- pack missing-folder -o missing.lzh
expect_absent pack-missing-nothing missing.lzh
expect_absent make-missing-nothing missing.exe
# A file that is no archive, like two archives, is packed (pack_test.sh
# tests packing).
expect make-not-archive 0 "wrote text.exe: Poradex + 1 members" -- make text.txt -o text.exe
rm -f text.exe
expect make-over-itself 2 "would overwrite the archive itself" -- make good.arj -o ./good.arj
# The output is checked before the archive is: no verdict is printed.
expect make-unwritable 2 "cannot write no-such-folder/out.exe: $no_such_folder" "!ARJ archive, for Merovin" \
  -- make good.arj -o no-such-folder/out.exe
expect_absent make-unwritable-nothing no-such-folder
mkdir -p "a folder"
expect make-into-folder 2 "a folder is a folder: name the file to write" "!ARJ archive" -- make good.arj -o "a folder"
[[ -d "a folder" && -z $(ls -A "a folder") ]] && echo "PASS make-into-folder-kept" ||
  fail "make-into-folder-kept: the folder was changed"
# Output of a failed check is left alone too.
printf 'kept\n' >kept.exe
expect make-damaged-over-existing 1 "nothing written" -- make damaged.arj -o kept.exe
[[ $(cat kept.exe) == kept ]] && echo "PASS make-damaged-over-existing-kept" ||
  fail "make-damaged-over-existing-kept: kept.exe changed"

# Bare stubs of any build: by the length their string table records.
for program in Merovin Poradex; do
  python3 - "$stubs/$program.exe" "other-$program.exe" <<'PY'
import sys
stub = bytearray(open(sys.argv[1], "rb").read())
pe = int.from_bytes(stub[0x3C:0x40], "little")
stub[pe + 8] ^= 0xFF  # the PE time stamp: the program itself runs the same
open(sys.argv[2], "wb").write(bytes(stub))
PY
  expect "test-bare-other-$program" 2 "other-$program.exe is a bare $program stub: no archive is attached" \
    -- test "other-$program.exe"
  expect "list-bare-other-$program" 2 "is a bare $program stub" -- list "other-$program.exe"
done
# One byte short of its recorded length: no longer bare, and no archive.
head -c $((merovin_bytes - 1)) "$stubs/Merovin.exe" >short-stub.exe
expect test-short-stub 2 "neither a Merovin or Poradex self-extractor" -- test short-stub.exe

# No temporary is ever left beside an output.
no_temporaries() {
  local left
  left=$(find "${2:-.}" -name '.*.tmp' | head -n 3)
  [[ -z $left ]] && echo "PASS $1" || fail "$1: temporaries left: $left"
}
no_temporaries make-no-temporaries

# Native files only: the execute bit as the umask allows, device nodes.
if [[ -z $windows ]]; then
  for mask in 022 077 027; do
    rm -f "mode-$mask.exe"
    (umask "$mask" && "${command[@]}" make good.arj -o "mode-$mask.exe" >/dev/null 2>&1)
    mode=$(stat -c %a "mode-$mask.exe" 2>/dev/null)
    [[ $mode == $(printf '%o' $((0777 & ~8#$mask))) ]] && echo "PASS make-mode-$mask" ||
      fail "make-mode-$mask: made with mode $mode under umask $mask"
  done
  # Ended while it writes (SIGTERM: a background job ignores SIGINT): the
  # temporary goes, what was there stays.
  printf 'the old one\n' >interrupted.exe
  "${command[@]}" make huge.arj -o interrupted.exe >/dev/null 2>&1 &
  maker=$!
  for ((i = 0; i < 600; i++)); do
    partial=$(find . -maxdepth 1 -name '.interrupted.exe.*.tmp' -size +1M | head -n 1)
    [[ -n $partial ]] && break
    sleep 0.05
  done
  kill -TERM "$maker" 2>/dev/null
  wait "$maker"
  interrupted_status=$?
  if [[ -z $partial ]]; then
    fail "make-interrupted: no temporary was seen growing"
  elif [[ $interrupted_status -ne 143 || $(cat interrupted.exe) != "the old one" ]]; then
    fail "make-interrupted: exit status $interrupted_status, interrupted.exe now $(stat -c %s interrupted.exe) bytes"
  else
    echo "PASS make-interrupted"
  fi
  no_temporaries make-interrupted-no-temporaries
  mkfifo a-pipe
  expect make-onto-pipe 2 "a-pipe is not a regular file (a device, a pipe or a socket): it is left alone" \
    "!ARJ archive" -- make good.arj -o a-pipe
  [[ -p a-pipe ]] && echo "PASS make-onto-pipe-kept" || fail "make-onto-pipe-kept: the pipe is gone"
fi
# A device node (root makes one): refused and never removed.
if mknod a-device c 1 3 2>/dev/null; then
  expect make-onto-device 2 "a-device is not a regular file" "!ARJ archive" -- make good.arj -o a-device
  [[ -c a-device ]] && echo "PASS make-onto-device-kept" || fail "make-onto-device-kept: the node is gone"
  rm -f a-device
else
  echo "SKIP make-onto-device: no right to make a device node"
fi

# A full drive: a small tmpfs, where the temporary itself runs out of room,
# so an existing output must stay as it was and nothing else be left. And
# the same drive read-only: refused before any work.
full_drive_cases() {
  local drive=$1
  printf 'the old one\n' >"$drive/Setup.exe"
  head -c $((192 * 1024)) /dev/zero >"$drive/filler" 2>/dev/null
  expect make-full-drive 2 "cannot write small/Setup.exe: $2 (the file there is left as it was)" \
    "!wrote" -- make good.arj -o small/Setup.exe
  [[ $(cat "$drive/Setup.exe") == "the old one" ]] && echo "PASS make-full-drive-kept" ||
    fail "make-full-drive-kept: the existing Setup.exe was changed"
  expect make-full-drive-new 2 "cannot write small/New.exe: $2" "!left as it was" -- make good.arj -o small/New.exe
  expect_absent make-full-drive-new-nothing "$drive/New.exe"
  no_temporaries make-full-drive-no-temporaries "$drive"
  rm -f "$drive/filler"
  mount -o remount,ro "$drive" || { fail "make-read-only: cannot remount $drive read-only"; return; }
  expect make-read-only 2 "cannot write small/Setup.exe: $3" "!ARJ archive" -- make good.arj -o small/Setup.exe
  expect make-read-only-new 2 "cannot write small/New.exe: $3" -- make good.arj -o small/New.exe
  [[ $(cat "$drive/Setup.exe") == "the old one" ]] && echo "PASS make-read-only-kept" ||
    fail "make-read-only-kept: Setup.exe changed"
}
export -f full_drive_cases expect run fail no_temporaries expect_absent
if [[ -n $windows ]]; then
  space_reason="Disk full"
  read_only_reason="Access denied"
else
  space_reason="No space left on device"
  read_only_reason="Read-only file system"
fi
mkdir -p small
"$here/../wine/with_small_drive.sh" small 256k bash -c \
  'command=("${@:3}"); failures=0; full_drive_cases small "$1" "$2"; echo "failures=$failures"' \
  _ "$space_reason" "$read_only_reason" "${command[@]}" >small.log 2>&1
small_drive_outcome make-full-drive small.log $?

rm -f huge.arj huge.exe
echo "$failures failed"
[[ $failures -eq 0 ]]
