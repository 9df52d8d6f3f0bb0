#!/usr/bin/env python3
"""Writes the varied corpus that the conformance tests pack with the real
archivers: text, source code, an executable, random bytes, long runs of one
byte, and files of the sizes around the decoders' window and buffer edges.

Usage: make_corpus.py OUTPUT_DIR [--large]
Everything is deterministic; --large adds the 20 MiB file.
"""
import os
import random
import sys


def text_bytes(rng, size):
    words = ("archive window member header folder extract checksum table "
             "stream block symbol length position literal copy distance "
             "the a of and to in is that for it with as on be at by").split()
    out = bytearray()
    line = 0
    while len(out) < size:
        sentence = " ".join(rng.choice(words) for _ in range(rng.randint(4, 14)))
        out += sentence.capitalize().encode() + b". "
        line += 1
        if line % 5 == 0:
            out += b"\r\n"
    return bytes(out[:size])


def source_bytes(size):
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    chunks = []
    for folder in ("shell", "huffman", "arj", "lzh"):
        path = os.path.join(root, folder)
        for name in sorted(os.listdir(path)):
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(path, name), "rb") as handle:
                    chunks.append(handle.read())
    data = b"".join(chunks) or b"int main() { return 0; }\n"
    return (data * (size // len(data) + 1))[:size]


def executable_bytes(size):
    for candidate in ("/usr/bin/cmake", "/bin/bash", "/bin/ls"):
        if os.path.exists(candidate):
            with open(candidate, "rb") as handle:
                data = handle.read(size)
            return (data * (size // max(len(data), 1) + 1))[:size]
    return bytes(size)


def mixed_bytes(rng, size):
    out = bytearray()
    kinds = 0
    while len(out) < size:
        piece = rng.randint(1000, 40000)
        kind = kinds % 4
        kinds += 1
        if kind == 0:
            out += text_bytes(rng, piece)
        elif kind == 1:
            out += rng.randbytes(piece // 4)
        elif kind == 2:
            out += bytes([rng.randrange(256)]) * piece
        else:
            out += source_bytes(piece)
    return bytes(out[:size])


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    target = sys.argv[1]
    large = "--large" in sys.argv[2:]
    os.makedirs(target, exist_ok=True)
    rng = random.Random(20261222)
    files = {
        "text.txt": text_bytes(rng, 300000),
        "source.cpp": source_bytes(200000),
        "program.bin": executable_bytes(400000),
        "random.bin": rng.randbytes(150000),
        "run.bin": b"\x41" * 500000,
        "size0.bin": b"",
        "size1.bin": b"Z",
        "size26623.bin": mixed_bytes(rng, 26623),
        "size26624.bin": mixed_bytes(rng, 26624),
        "size26625.bin": mixed_bytes(rng, 26625),
        "size1MiB.bin": mixed_bytes(rng, 1 << 20),
    }
    if large:
        files["size20MiB.bin"] = mixed_bytes(rng, 20 << 20)
    for name, data in files.items():
        with open(os.path.join(target, name), "wb") as handle:
            handle.write(data)


if __name__ == "__main__":
    main()
