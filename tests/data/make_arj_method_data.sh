#!/usr/bin/env bash
# Packs the varied corpus with the real archiver (Debian's arj) at each
# compressing method, for the conformance tests and as fuzz seeds.
# Usage: make_arj_method_data.sh OUTPUT_DIR
# Writes OUTPUT_DIR/corpus (make_corpus.py --large) and:
#   m1.arj .. m4.arj  every corpus file packed with -m1 .. -m4
#   mixed.arj         members of methods 1, 4, 2, 4, 3 in a row
#   seeds/            small members' compressed data as fuzz inputs: one
#                     byte choosing the method row, the original size in 4
#                     bytes (little-endian), then the data
set -euo pipefail
out=${1:?usage: make_arj_method_data.sh OUTPUT_DIR}
here=$(cd "$(dirname "$0")" && pwd)
export TZ=UTC
rm -rf "$out"
mkdir -p "$out/corpus" "$out/small" "$out/seeds"
out=$(cd "$out" && pwd)

python3 "$here/make_corpus.py" "$out/corpus" --large
cd "$out/corpus"
for m in 1 2 3 4; do
  arj a -m$m -y "$out/m$m.arj" ./* > /dev/null
done
arj a -m1 -y "$out/mixed.arj" text.txt > /dev/null
arj a -m4 -y "$out/mixed.arj" source.cpp > /dev/null
arj a -m2 -y "$out/mixed.arj" size26625.bin > /dev/null
arj a -m4 -y "$out/mixed.arj" program.bin > /dev/null
arj a -m3 -y "$out/mixed.arj" run.bin > /dev/null

# Small pieces of each kind keep the fuzz seeds short.
for name in text.txt source.cpp program.bin run.bin size26625.bin; do
  head -c 3000 "$name" > "$out/small/$name"
done
cd "$out/small"
for m in 1 4; do
  arj a -m$m -y "$out/small$m.arj" ./* > /dev/null
done

python3 - "$out" <<'PY'
import os, struct, sys
out = sys.argv[1]
rows = {1: 0, 2: 1, 3: 2, 4: 0}
count = 0
for m in (1, 4):
    data = open(os.path.join(out, "small%d.arj" % m), "rb").read()
    at = 0
    first = True
    while True:
        at = data.find(b"\x60\xea", at)
        if at < 0:
            break
        size = struct.unpack_from("<H", data, at + 2)[0]
        if size == 0:
            break
        basic = data[at + 4:at + 4 + size]
        at += 4 + size + 4
        while True:  # extended headers
            extended = struct.unpack_from("<H", data, at)[0]
            at += 2
            if extended == 0:
                break
            at += extended + 4
        if first:  # the archive's main header
            first = False
            continue
        method = basic[5]
        packed, original = struct.unpack_from("<II", basic, 12)
        if method in rows and packed > 0:
            seed = bytes([rows[method]]) + struct.pack("<I", original) + data[at:at + packed]
            with open(os.path.join(out, "seeds", "m%d_%d" % (method, count)), "wb") as handle:
                handle.write(seed)
            count += 1
        at += packed
print("seeds:", count)
PY
