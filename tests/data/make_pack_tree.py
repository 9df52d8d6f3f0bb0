#!/usr/bin/env python3
"""Writes the tree the packing tests pack: text that shrinks, noise that
stays stored, names in UTF-8 Latin and CJK, nested and empty folders and an
empty file; with --chunks also FOLDER/big, a member of three of the
packer's 4 MiB chunks and a small one.

    make_pack_tree.py FOLDER [--chunks]    # FOLDER/tree (and big), made anew

The bytes are the same on every run; the times are the caller's to set.
"""
import os
import random
import shutil
import sys

folder = sys.argv[1]
rng = random.Random(19)


def write(name, data):
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


for made in ["tree", "big"]:
    shutil.rmtree(os.path.join(folder, made), ignore_errors=True)
words = [b"window", b"block", b"Huffman", b"member", b"folder", b"archive", b"the", b"of", b"and"]
text = b" ".join(rng.choice(words) for _ in range(400000))
write("tree/readme.txt", text[:300000])
write("tree/docs/deep/deeper/notes.txt", text[:5000] + b"\n")
write("tree/noise.bin", bytes(rng.getrandbits(8) for _ in range(50000)))
write("tree/empty.dat", b"")
write("tree/Ünïcode café.txt", "a name beyond ASCII\n".encode())
write("tree/日本語/文書.txt", "日本語の文書です。\n".encode() * 50)
for empty in ["tree/empty folder", "tree/docs/空"]:
    os.makedirs(os.path.join(folder, empty), exist_ok=True)
if "--chunks" in sys.argv[2:]:
    write("big/large.txt", (text * 4)[:9 << 20])
    write("big/small.txt", text[:1000])
