#!/usr/bin/env bash
# Makes the archives of the end-to-end tests under Wine.
#
#   make_wine_data.sh OUT_DIR FIXTURE_TOOL
#
# OUT_DIR/src/<set>/...      the files each archive was made from (the
#                            driver compares extracted files with these)
# OUT_DIR/arj/<set>.arj      made by Debian's arj from OUT_DIR/src/<set>
#                            (late-path-method5.arj: late-path.arj with one byte changed
#                            and its header CRC made to match)
# OUT_DIR/fixture/<case>.arj damaged or unusual archives, by our fixture writer
# OUT_DIR/lzh/*.lzh          LZH archives of OUT_DIR/lzh/tree (make_lzh_archives.py)
# OUT_DIR/lzhfix/<case>.lzh  LZH archives no archiver at hand writes, by our
#                            writer beside the fixture tool (lzh_fixture_tool),
#                            with their files in OUT_DIR/src/<case>
#
# Every source file gets a fixed modification time. arj on Linux marks its
# members as made on a Unix host and stores the Unix time; the Java LHA
# library stores a local DOS stamp at header levels 0 and 1. The script runs
# in UTC, so every stamp is the very time given to touch (or os.utime) here,
# which is what the driver's tables expect.
set -euo pipefail

out=${1:?usage: make_wine_data.sh OUT_DIR FIXTURE_TOOL}
fixture_tool=${2:?usage: make_wine_data.sh OUT_DIR FIXTURE_TOOL}
# The zone the Wine session runs in (a zone name, as with_wine_session.sh
# sets it), for the local times of DOS stamps.
session_zone=${TZ:-Europe/Berlin}
session_zone=${session_zone#:}
export TZ=UTC

command -v arj >/dev/null || { echo "make_wine_data.sh: arj is missing" >&2; exit 1; }
[[ -x $fixture_tool ]] || { echo "make_wine_data.sh: no fixture tool at $fixture_tool" >&2; exit 1; }

mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -rf "$out/src" "$out/arj" "$out/fixture" "$out/lzh" "$out/lzhfix" "$out/lzhdeep" "$out/run"
mkdir -p "$out/src" "$out/arj" "$out/fixture"
src=$out/src

# put SET PATH STAMP TEXT: a file with CRLF lines and a fixed time
# (STAMP as touch -t takes it, CCYYMMDDhhmm.ss, seconds even for DOS).
put() {
  local file=$src/$1/$2
  mkdir -p "$(dirname "$file")"
  printf '%s' "$4" >"$file"
  touch -t "$3" "$file"
}

# arj_set SET ARCHIVE_OPTIONS... -- MEMBERS...: run inside the set's folder
# so the stored names are the relative paths given.
arj_set() {
  local set=$1
  shift
  local options=()
  while [[ $1 != -- ]]; do
    options+=("$1")
    shift
  done
  shift
  (cd "$src/$set" && arj a "${options[@]}" "$out/arj/$set.arj" "$@" >/dev/null) ||
    { echo "make_wine_data.sh: arj failed on $set" >&2; return 1; }
}

# Three plain files: one summer, one winter and one old stamp.
put plain a.txt 202307140926.54 $'alpha\r\n'
put plain b.txt 202401051703.10 $'bravo\r\nsecond line\r\n'
put plain c.txt 199912312359.58 $'charlie\r\n'
arj_set plain -m0 -- a.txt b.txt c.txt

# Two plain members, then one the archiver garbles with a password (-g).
put garbled a.txt 202307140926.54 $'alpha\r\n'
put garbled b.txt 202307140926.54 $'bravo\r\n'
put garbled secret.txt 202307140926.54 $'kept secret\r\n'
arj_set garbled -m0 -- a.txt b.txt
arj_set garbled -m0 -gsecret -- secret.txt

# A set of volumes (arj -v): volume.arj holds a.txt whole and the start of
# numbers.txt, which goes on in volume.a01.
put volume a.txt 202307140926.54 $'alpha\r\n'
put volume numbers.txt 202307140926.54 "$(seq 1 20000)"
arj_set volume -m0 -v40K -y -- a.txt numbers.txt
[[ -f "$out/arj/volume.a01" ]] || { echo "make_wine_data.sh: arj made one volume" >&2; exit 1; }

# The same file name in two folders with another member between them.
put dup a/x.txt 202307140926.54 $'first x\r\n'
put dup b/y.txt 202307140926.54 $'the y\r\n'
put dup c/x.txt 202307140926.54 $'second x\r\n'
arj_set dup -m0 -- a/x.txt b/y.txt c/x.txt

# Names that differ only in case, one following the other.
put case Read.me 202307140926.54 $'lower\r\n'
put case sub/READ.ME 202401051703.10 $'upper\r\n'
arj_set case -m0 -- Read.me sub/READ.ME

# arj_listed SET ARCHIVE_OPTIONS...: the set's files in the order of its
# list file (SET.order, one relative path a line), which is the order the
# members take in the archive; then the archive is checked against it.
arj_listed() {
  local set=$1
  shift
  (cd "$src/$set" && arj a "$@" "$out/arj/$set.arj" "!$out/$set.order" >/dev/null) ||
    { echo "make_wine_data.sh: arj failed on $set" >&2; return 1; }
  check_arj "$set"
}

# check_arj SET: the archive holds as many members and bytes as its list
# file names (an archiver's fault could silently leave members out).
check_arj() {
  local set=$1 files bytes total
  files=$(wc -l <"$out/$set.order")
  bytes=$(cd "$src/$set" && tr '\n' '\0' <"$out/$set.order" | xargs -0 stat -c %s | awk '{n += $1} END {print n}')
  total=$(arj l "$out/arj/$set.arj" | awk '/ files /{print $1, $3}' | tail -1)
  [[ $total == "$files $bytes" ]] ||
    { echo "make_wine_data.sh: $set.arj lists '$total' (members, bytes), its files are $files, $bytes" >&2; return 1; }
  rm -f "$out/$set.order"
}

# Names that differ only in case with another member between them, so the
# second meets the first one's file as an existing file.
put casepair html/index.html 202307140926.54 $'lower index\r\n'
put casepair html/other.txt 202307140926.54 $'other\r\n'
put casepair html/Index.html 202307140926.54 $'upper Index, the last one\r\n'
printf '%s\n' html/index.html html/other.txt html/Index.html >"$out/casepair.order"
arj_listed casepair -m0

# Two names that differ only in case, side by side.
put upperlower README 202307140926.54 $'upper README\r\n'
put upperlower readme 202307140926.54 $'lower readme\r\n'
printf '%s\n' README readme >"$out/upperlower.order"
arj_listed upperlower -m0

# A few thousand members in a few hundred folders, the folders in a mixed
# order as a real tree's directory reads give them, and in every seventh
# folder a pair of names that differ only in case with other members
# between them. src/mixed-expected is what Windows ends with: one file per
# pair, holding the last member's bytes.
python3 - "$src/mixed" "$src/mixed-expected" "$out/mixed.order" <<'PY'
import os, random, sys
tree, expected, order = sys.argv[1:]
rng = random.Random(8)
folders = ["%s/%s" % (top, sub) for top in ("doc", "lib", "share") for sub in ["p%03d" % i for i in range(100)]]
rng.shuffle(folders)
members, final = [], {}
for number, folder in enumerate(folders):
    names = ["f%02d.txt" % i for i in range(10)]
    rng.shuffle(names)
    if number % 7 == 0:
        names.insert(2, "notes.txt")
        names.append("Notes.txt")
    for name in names:
        path = folder + "/" + name
        data = ("%s, member %d of the walk\r\n" % (path, len(members))) * (1 + len(members) % 5)
        members.append((path, data))
        final[path.lower()] = (folder + "/" + name.lower(), data)
for root, items in ((tree, members), (expected, final.values())):
    for path, data in items:
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", newline="") as f:
            f.write(data)
with open(order, "w") as f:
    f.write("".join(path + "\n" for path, _ in members))
PY
find "$src/mixed" "$src/mixed-expected" -type f -exec touch -t 202307140926.54 {} +
arj_listed mixed -m1

# Folders that do not exist yet.
put deep top.txt 202307140926.54 $'top\r\n'
put deep one/two/three/deep.txt 202401051703.10 $'deep\r\n'
arj_set deep -m0 -- top.txt one/two/three/deep.txt

# A member in two folder levels, for tests that put a plain file where one
# of the folders must go.
put sub sub/inner/file.txt 202307140926.54 $'in sub\r\n'
put sub last.txt 202307140926.54 $'last\r\n'
arj_set sub -m0 -- sub/inner/file.txt last.txt

# Folder members (file type 3) as arj stores them with -a1.
put dirs tree/full/f.txt 202307140926.54 $'full\r\n'
mkdir -p "$src/dirs/tree/empty"
arj_set dirs -m0 -r -a1 -- tree

# A member that is much larger than one input chunk, with stored paths.
mkdir -p "$src/large/data"
head -c 300000 /dev/zero | tr '\0' 'q' >"$src/large/data/big.bin"
printf 'tail\r\n' >>"$src/large/data/big.bin"
touch -t 202307140926.54 "$src/large/data/big.bin"
arj_set large -m0 -- data/big.bin

# A member larger than the 1 MiB drive of the full-drive case, between two
# that fit.
put full small.txt 202307140926.54 $'small\r\n'
mkdir -p "$src/full"
head -c $((2 << 20)) /dev/urandom >"$src/full/big.bin"
touch -t 202307140926.54 "$src/full/big.bin"
put full after.txt 202307140926.54 $'after\r\n'
arj_set full -m0 -- small.txt big.bin after.txt

# 5000 small members in 50 folders, added in the order arj finds them.
big=$src/many
for ((d = 0; d < 50; d++)); do
  folder=$(printf 'd%02d' "$d")
  mkdir -p "$big/$folder"
  for ((f = 0; f < 100; f++)); do
    printf 'member %s/f%03d\r\n' "$folder" "$f" >"$big/$folder/$(printf 'f%03d.txt' "$f")"
  done
done
find "$big" -type f -exec touch -t 202307140926.54 {} +
arj_set many -m0 -r -- '*'

# The same text stored by every method arj has, for the decoders end to end.
for ((i = 0; i < 400; i++)); do
  printf 'line %04d of the method sample, with some repeated words words words\r\n' "$i"
done >"$out/methods_text.tmp"
for m in 0 1 2 3 4; do
  mkdir -p "$src/m$m"
  cp "$out/methods_text.tmp" "$src/m$m/sample$m.txt"
  head -c 70000 /dev/urandom >"$src/m$m/noise$m.bin"
  touch -t 202401051703.10 "$src/m$m/sample$m.txt" "$src/m$m/noise$m.bin"
  arj_set "m$m" "-m$m" -- "sample$m.txt" "noise$m.bin"
done
rm -f "$out/methods_text.tmp"

"$fixture_tool" --all "$out/fixture"
# Random bytes as the appended archive (the same every run): no header id of
# either format at the start, no garbled flag where an ARJ header keeps it.
python3 - "$out/fixture/random-bytes.bin" <<'PY'
import random, sys
data = bytearray(random.Random(1202).getrandbits(8) for _ in range(5000))
data[0] = 0x5A
data[3] = 0x00
data[8] &= 0xFE
open(sys.argv[1], "wb").write(data)
PY

# Names beyond ASCII. arj on Linux stores the bytes of the names it is
# given: UTF-8 names as today's systems write them, and names whose bytes
# are code page 437 as a DOS archiver stored them ("Gr\x81n", "\x8erger").
put names-utf8 café.txt 202307140926.54 $'cafe\r\n'
put names-utf8 Ελληνικά/νέο.txt 202307140926.54 $'greek\r\n'
put names-utf8 表示/ポート.txt 202307140926.54 $'japanese\r\n'
printf '%s\n' café.txt Ελληνικά/νέο.txt 表示/ポート.txt >"$out/names-utf8.order"
arj_listed names-utf8 -m0
put names-cp437 $'Gr\x81n.txt' 202307140926.54 $'gruen\r\n'
put names-cp437 $'\x8erger.txt' 202307140926.54 $'aerger\r\n'
printf '%s\n' $'Gr\x81n.txt' $'\x8erger.txt' >"$out/names-cp437.order"
arj_listed names-cp437 -m0

# The UTC time each DOS stamp of the cases stands for in the session's zone
# (OUT_DIR/zone_times.txt, "local=utc" a line), from the system's time-zone
# database rather than the Windows interface the programs call, so a case
# gives the same verdict whichever day it runs. A stamp the driver meets
# that is not here fails its case.
python3 - "$session_zone" "$out/zone_times.txt" <<'PY'
import datetime, sys, zoneinfo
zone = zoneinfo.ZoneInfo(sys.argv[1])
stamps = [
    "2024-03-15 12:34:56",  # the fixture writer's default
    "2023-11-14 22:13:20",  # the LZH tree at levels 0 and 1
    # fixture/seasons.arj
    "2023-07-14 09:26:54", "2024-01-05 17:03:10", "2024-03-31 01:30:00", "2024-03-31 03:30:00",
    "2024-10-27 01:30:00", "2024-10-27 03:30:00",
]
form = "%Y-%m-%d %H:%M:%S"
with open(sys.argv[2], "w") as table:
    for stamp in stamps:
        local = datetime.datetime.strptime(stamp, form).replace(tzinfo=zone)
        table.write("%s=%s\n" % (stamp, local.astimezone(datetime.timezone.utc).strftime(form)))
PY

# An archive whose first member (no path) has method 5 and whose second has
# a path: arj's archive with the first local header's method byte set to 5
# (the reader checks no header CRC). The byte sits 9 bytes into that header:
# id (2), size (2), first-header size, versions (2), host, flags, method.
put late-path first.txt 202307140926.54 $'first\r\n'
put late-path sub/second.txt 202307140926.54 $'second\r\n'
arj_set late-path -m0 -- first.txt sub/second.txt
python3 - "$out/arj/late-path.arj" "$out/arj/late-path-method5.arj" <<'PY'
import struct, sys, zlib
data = bytearray(open(sys.argv[1], "rb").read())
main_size = struct.unpack_from("<H", data, 2)[0]
at = 4 + main_size + 4  # behind the main header and its CRC
while True:  # the main header's extended headers
    size = struct.unpack_from("<H", data, at)[0]
    at += 2
    if size == 0:
        break
    at += size + 4
assert data[at:at + 2] == b"\x60\xea"
data[at + 9] = 5
basic_size = struct.unpack_from("<H", data, at + 2)[0]
struct.pack_into("<I", data, at + 4 + basic_size, zlib.crc32(bytes(data[at + 4:at + 4 + basic_size])))
open(sys.argv[2], "wb").write(data)
PY
# LZH archives for Poradex: every method at every header level from the
# Java LHA library and one from the jlha command, over a small tree with
# folders (one of them empty), by the LZH area's own script. Made in UTC
# as well, so the level-0 and level-1 DOS stamps are the files' UTC times.
here=$(cd "$(dirname "$0")" && pwd)
python3 "$here/make_lzh_archives.py" "$out/lzh" --small >/dev/null
# Extended header 0x41 (creation, last write and last access to 100 ns),
# which no archiver at hand writes: by our writer, and tested by lhasa.
python3 "$here/lzh_extended.py" times "$out/lzh/times-0x41.lzh"
lhasa t "$out/lzh/times-0x41.lzh" >/dev/null ||
  { echo "make_wine_data.sh: lhasa rejects lzh/times-0x41.lzh" >&2; exit 1; }

# LZH names as the Java LHA library writes them in the encoding it is told:
# Shift-JIS at every level (\u8868 is 95 5C, the folder's \u30dd is 83 7C),
# UTF-8, and code page 437. The library writes no Unicode-name extended
# header; jlha, its front end, neither.
mkdir -p "$out/lzh-names-classes"
javac -cp /usr/share/java/jlha.jar -d "$out/lzh-names-classes" "$here/MakeNamedLzhArchive.java"
named_lzh() {  # ARCHIVE ENCODING LEVEL SET ENTRY...
  local archive=$1 encoding=$2 level=$3 set=$4
  shift 4
  LC_ALL=C.UTF-8 java -Dsun.jnu.encoding=UTF-8 -cp "/usr/share/java/jlha.jar:$out/lzh-names-classes" \
    MakeNamedLzhArchive "$out/lzh/$archive" "$encoding" "$level" "$src/$set" "$@"
  lhasa t "$out/lzh/$archive" >/dev/null
  local members
  members=$(lhasa l "$out/lzh/$archive" | awk '/ Total /{print $2}' | tail -1)
  [[ $members == "$#" ]] || { echo "make_wine_data.sh: $archive lists $members members, not $#" >&2; return 1; }
}
put lzh-sjis 表示.txt 202307140926.54 $'hyouji\r\n'
put lzh-sjis ポート/表示.txt 202307140926.54 $'in the folder\r\n'
for level in 0 1 2; do
  named_lzh "names-sjis-level$level.lzh" Shift_JIS "$level" lzh-sjis 表示.txt ポート/ ポート/表示.txt
done
put lzh-utf8 café.txt 202307140926.54 $'cafe\r\n'
put lzh-utf8 Ελληνικά/νέο.txt 202307140926.54 $'greek\r\n'
named_lzh names-utf8.lzh UTF-8 2 lzh-utf8 café.txt Ελληνικά/ Ελληνικά/νέο.txt
put lzh-cp437 Grün.txt 202307140926.54 $'gruen\r\n'
put lzh-cp437 Köln.txt 202307140926.54 $'koeln\r\n'
put lzh-cp437 Ärger.txt 202307140926.54 $'aerger\r\n'
named_lzh names-cp437.lzh Cp437 1 lzh-cp437 Grün.txt Köln.txt Ärger.txt
rm -rf "$out/lzh-names-classes"

# Hand-built LZH archives, each header with its checksum (levels 0 and 1)
# or its header CRC in an extended header of kind 0 (level 2):
#   drive-directory.lzh   directory headers that say "C:" (no LZH archiver
#                         here writes one): a folder entry C:, C:\x.txt, good.txt
#   damaged-crc-level2.lzh, damaged-sum-level0.lzh
#                         a.txt, then b.txt whose header has a byte flipped, c.txt
#   damaged-cut-data.lzh  a.txt, b.txt, c.txt whose data the file cuts short
#   links.lzh             symbolic links as a Unix LHA stores them (-lhd-, "name|target"),
#                         one at the top and one in a folder, and the file they name
python3 - "$out/lzh" <<'PY'
import os, struct, sys

def crc16(data):
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc

def member(method, directory, name, data, more=()):
    extended = [(1, name)] + ([(2, directory)] if directory else []) + list(more) + [(0, b"\0\0")]
    chain = b""
    for i, (kind, body) in enumerate(extended):
        following = len(extended[i + 1][1]) + 3 if i + 1 < len(extended) else 0
        chain += bytes([kind]) + body + struct.pack("<H", following)
    first = len(extended[0][1]) + 3
    size = 26 + len(chain)
    header = struct.pack("<H5sIIIBBHBH", size, method, len(data), len(data), 1689326814, 0x20, 2,
                         crc16(data), ord("U"), first) + chain
    crc_at = len(header) - 4  # the kind-0 header's CRC field, before the closing size
    header = header[:crc_at] + struct.pack("<H", crc16(header)) + header[crc_at + 2:]
    return header + data

# 2023-07-14 09:26:54 in DOS form, the time the level-2 headers keep as Unix time.
DOS_STAMP = (((2023 - 1980) << 9 | 7 << 5 | 14) << 16) | (9 << 11 | 26 << 5 | 27)

def level0(name, data):
    rest = struct.pack("<5sIIIBBB", b"-lh0-", len(data), len(data), DOS_STAMP, 0x20, 0, len(name))
    rest += name + struct.pack("<H", crc16(data))
    return bytes([len(rest), sum(rest) & 0xFF]) + rest + data

def write(name, archive):
    open(os.path.join(sys.argv[1], name), "wb").write(archive)

write("drive-directory.lzh",
      member(b"-lhd-", b"C:\xff", b"", b"") + member(b"-lh0-", b"C:\xff", b"x.txt", b"drive x\r\n") +
      member(b"-lh0-", b"", b"good.txt", b"good\r\n") + b"\0")
# A link carries its Unix mode (extended header 0x50) as a Unix LHA writes it.
LINK_MODE = [(0x50, struct.pack("<H", 0o120777))]
write("links.lzh",
      member(b"-lh0-", b"", b"target.txt", b"target\r\n") +
      member(b"-lhd-", b"", b"current|target.txt", b"", LINK_MODE) +
      member(b"-lhd-", b"sub\xff", b"up|../target.txt", b"", LINK_MODE) + b"\0")
texts = [(b"a.txt", b"alpha\r\n"), (b"b.txt", b"bravo\r\n"), (b"c.txt", b"charlie\r\n")]
def level2(name, data):
    return member(b"-lh0-", b"", name, data)

for maker, name, flipped_at in ((level2, "damaged-crc-level2.lzh", 19), (level0, "damaged-sum-level0.lzh", 15)):
    headers = [maker(*text) for text in texts]
    second = bytearray(headers[1])
    second[flipped_at] ^= 0x01  # a byte of the time stamp
    write(name, headers[0] + bytes(second) + headers[2] + b"\0")
whole = b"".join(level2(*text) for text in texts)
write("damaged-cut-data.lzh", whole[:-4])
PY
lhasa t "$out/lzh/drive-directory.lzh" >/dev/null
[[ $(lhasa v "$out/lzh/links.lzh" | grep -c -- '-> ') == 2 ]] ||
  { echo "make_wine_data.sh: lhasa reads no two links in lzh/links.lzh" >&2; exit 1; }
# The extractor has to meet the damage too: it reads no header after a.txt
# in the flipped ones (and says nothing of it), and fails c.txt's CRC.
for damaged in damaged-crc-level2 damaged-sum-level0; do
  members=$(lhasa l "$out/lzh/$damaged.lzh" | awk '/ Total /{print $2}' | tail -1)
  [[ "$members" == 1 ]] || { echo "lhasa lists $members members in $damaged.lzh" >&2; exit 1; }
done
if lhasa t "$out/lzh/damaged-cut-data.lzh" >/dev/null 2>&1; then echo "lhasa passes damaged-cut-data.lzh" >&2; exit 1; fi

# Archives no archiver at hand writes, by our own writer.
"$(dirname "$fixture_tool")/lzh_fixture_tool" "$out"
# -lhx-: lhasa's second opinion on what our writer made.
(cd "$src/lhx" && for name in far2.txt far3.txt; do
  lhasa pq "$out/lzhfix/lhx.lzh" "$name" | cmp -s - "$name" ||
    { echo "make_wine_data.sh: lhasa reads $name of lhx.lzh otherwise" >&2; exit 1; }
done)
for set in lz4 lz4-unix; do
  (cd "$src/$set" && for name in *; do
    lhasa pq "$out/lzhfix/$set.lzh" "$name" | cmp -s - "$name" ||
      { echo "make_wine_data.sh: lhasa reads $name of $set.lzh otherwise" >&2; exit 1; }
  done) || exit 1
  [[ $(lhasa v "$out/lzhfix/$set.lzh" | grep -c -- '-lz4-') == 2 ]] ||
    { echo "make_wine_data.sh: $set.lzh holds no two -lz4- members" >&2; exit 1; }
done
# Nameless folder entries: 7z's second opinion, the files behind them.
for set in nameless-k nameless-u; do
  rm -rf "$out/7z-$set"
  7z x -o"$out/7z-$set" "$out/lzhfix/$set.lzh" >/dev/null && diff -r "$out/7z-$set" "$src/$set" >/dev/null ||
    { echo "make_wine_data.sh: 7z extracts $set.lzh otherwise" >&2; exit 1; }
  rm -rf "$out/7z-$set"
done
echo "wine test data in $out"
