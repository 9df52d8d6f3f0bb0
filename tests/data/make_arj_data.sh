#!/usr/bin/env bash
# Makes the ARJ test archives with the real archiver (Debian's arj).
# Usage: make_arj_data.sh OUTPUT_DIR
# Writes OUTPUT_DIR/src (the files packed, deterministic) and:
#   stored.arj    -m0: names with folders, an empty file, files of 32768,
#                 32769 and 100000 bytes, an archive comment and two file
#                 comments
#   extended.arj  the same files with -2o: an extended header on every member
#   garbled.arj   first.txt and second.txt, then third.txt garbled (-g)
#   folders.arj   -a1: docs/readme.txt and the folder entry docs
#   volume.arj, volume.a01, volume.a02
#                 -v40K: readme.txt whole in the first volume, size100000.bin
#                 split across all three
set -euo pipefail
out=${1:?usage: make_arj_data.sh OUTPUT_DIR}
export TZ=UTC
rm -rf "$out"
mkdir -p "$out/src/docs/deep" "$out/work"
out=$(cd "$out" && pwd)
src=$out/src

python3 - "$src" <<'PY'
import os, random, sys
root = sys.argv[1]
def write(name, data):
    with open(os.path.join(root, name), "wb") as handle:
        handle.write(data)
rng = random.Random(20240315)
write("readme.txt", b"Read me first.\r\nSecond line.\r\n")
write("docs/guide.txt", b"".join(b"Guide line %d of the folder test.\r\n" % i for i in range(200)))
write("docs/deep/notes.txt", b"notes\n" * 50)
write("empty.dat", b"")
for size in (32768, 32769, 100000):
    write("size%d.bin" % size, bytes(rng.getrandbits(8) for _ in range(size)))
write("first.txt", b"first member\r\n")
write("second.txt", b"second member\r\n" * 3)
write("third.txt", b"third member, garbled\r\n")
PY
printf 'Archive comment of the stored test archive.' >"$out/work/archive_comment.txt"
printf 'Comment on readme.txt' >"$out/work/readme_comment.txt"
printf 'A longer comment on docs/guide.txt, kept well below the limit.' >"$out/work/guide_comment.txt"
# Fixed modification times: the archiver stores them in the member headers.
find "$src" -exec touch -d '2021-06-01 10:20:30' {} +

stored_files=(readme.txt docs/guide.txt docs/deep/notes.txt empty.dat size32768.bin size32769.bin size100000.bin)
arj_quiet() { arj "$@" </dev/null >"$out/work/arj.log" 2>&1 || { cat "$out/work/arj.log"; exit 1; }; }

cd "$src"
arj_quiet a -m0 -z"$out/work/archive_comment.txt" "$out/stored.arj" "${stored_files[@]}"
arj_quiet c "$out/stored.arj" readme.txt -jz"$out/work/readme_comment.txt"
arj_quiet c "$out/stored.arj" docs/guide.txt -jz"$out/work/guide_comment.txt"
arj_quiet a -m0 -2o "$out/extended.arj" "${stored_files[@]}"
arj_quiet a -m0 "$out/garbled.arj" first.txt second.txt
arj_quiet a -m0 -gsecret "$out/garbled.arj" third.txt
mkdir -p "$out/work/tree/docs"
cp "$src/readme.txt" "$out/work/tree/docs/readme.txt"
touch -d '2021-06-01 10:20:30' "$out/work/tree/docs/readme.txt" "$out/work/tree/docs"
cd "$out/work/tree"
arj_quiet a -m0 -a1 -r "$out/folders.arj" '*'
cd "$src"
arj_quiet a -m0 -v40K -y "$out/volume.arj" readme.txt size100000.bin
# The archiver's own view of the set: both members in the first volume, the
# split one in each of the others, and every byte of it somewhere.
arj l "$out/volume.arj" </dev/null | grep -q '^ *2 files' || { echo "volume.arj lists no 2 files" >&2; exit 1; }
for volume in a01 a02; do
  arj l "$out/volume.$volume" </dev/null | grep -q '^ *1 files' || { echo "volume.$volume lists no 1 file" >&2; exit 1; }
done
set_total=$(for v in arj a01 a02; do arj l "$out/volume.$v" </dev/null | awk '$2 == "files" {print $3}'; done |
  awk '{sum += $1} END {print sum}')
test "$set_total" = 100030 || { echo "the volumes hold $set_total bytes, not 100030" >&2; exit 1; }
for archive in stored extended garbled folders volume; do
  test -s "$out/$archive.arj" || { echo "missing $archive.arj" >&2; exit 1; }
done
echo "ARJ test data in $out"
