#!/usr/bin/env python3
"""LZH archives with the extended headers no archiver at hand writes.

  lzh_extended.py times OUT.lzh   level 2, one -lh0- member times.txt with
                                  extended header 0x41 (creation, last write
                                  and last access to 100 ns)
  lzh_extended.py large BIG_DIR   the sparse sources of the large-member
                                  tests (BIG_DIR/src), their marks
                                  (BIG_DIR/marks.txt, "FILE OFFSET LENGTH"
                                  a line) and BIG_DIR/lzh-over-4g.lzh: a
                                  member of 4 GiB + 1 MiB + 17 bytes whose
                                  64-bit sizes are in extended header 0x42,
                                  then after.txt

Members are stored (-lh0-); their data are holes and marks, so a member of
gigabytes takes little disk space, and its CRC-16 is worked out over the
holes without reading them.
"""
import os
import random
import struct
import sys

# 2023-07-14 09:26:54 UTC, the stamp of every file here.
STAMP = 1689326814
MARK = 4096

# CRC-16 as LZH uses it: reflected 0x8005, starting at 0.
TABLE = []
for i in range(256):
    c = i
    for _ in range(8):
        c = (c >> 1) ^ (0xA001 if c & 1 else 0)
    TABLE.append(c)


def crc16(crc, data):
    for b in data:
        crc = TABLE[(crc ^ b) & 0xFF] ^ (crc >> 8)
    return crc


# A run of zeros is a linear map of the 16-bit value, each column the image
# of one bit; taken to the run's length by squaring.
def apply(columns, value):
    result = 0
    for bit in range(16):
        if value >> bit & 1:
            result ^= columns[bit]
    return result


def zeros_map(count):
    step = [crc16(1 << bit, b"\0") for bit in range(16)]
    result = [1 << bit for bit in range(16)]
    while count:
        if count & 1:
            result = [apply(step, c) for c in result]
        step = [apply(step, c) for c in step]
        count >>= 1
    return result


def sparse_crc16(size, marks):
    """CRC-16 of `size` bytes of zeros with (offset, bytes) marks in order."""
    crc, at = 0, 0
    for offset, data in marks:
        crc = apply(zeros_map(offset - at), crc)
        crc = crc16(crc, data)
        at = offset + len(data)
    return apply(zeros_map(size - at), crc)


def check_sparse_crc16():
    for size, marks in ((1, []), (70001, [(0, b"\x01")]), (99999, [(5, b"abc"), (65536, bytes(range(256)))])):
        plain = bytearray(size)
        for offset, data in marks:
            plain[offset:offset + len(data)] = data
        assert sparse_crc16(size, marks) == crc16(0, plain), "the CRC-16 jump over zeros is wrong"


def ext(kind, data):
    return bytes([kind]) + data


def level2_header(name, size, crc, extra):
    # Each extended header is [kind][data][size of the next], its size
    # counting all three; the header CRC (0x00) covers the whole header
    # with its own field zero.
    blocks = [ext(0x00, b"\0\0"), ext(0x01, name.encode())] + list(extra)
    sizes = [len(b) + 2 for b in blocks]
    chain = b"".join(b + struct.pack("<H", sizes[i + 1] if i + 1 < len(blocks) else 0) for i, b in enumerate(blocks))
    low = min(size, 0xFFFFFFFF)
    fixed = (b"-lh0-" + struct.pack("<IIIBBHB", low, low, STAMP, 0x20, 2, crc, ord("U")) +
             struct.pack("<H", sizes[0]))
    header = bytearray(struct.pack("<H", 2 + len(fixed) + len(chain)) + fixed + chain)
    struct.pack_into("<H", header, 2 + len(fixed) + 1, crc16(0, header))
    return bytes(header)


def write_lzh(path, members):
    """members: (name, size, marks, extra extended headers)."""
    with open(path + ".part", "wb") as f:
        for name, size, marks, extra in members:
            f.write(level2_header(name, size, sparse_crc16(size, marks), extra))
            start = f.tell()
            for offset, data in marks:
                f.seek(start + offset)
                f.write(data)
            f.truncate(start + size)
            f.seek(start + size)
        f.write(b"\0")
    os.replace(path + ".part", path)


def file_time(unix, ticks):
    return (unix + 11644473600) * 10000000 + ticks


def times(out):
    # Creation 2020-02-02 02:02:02.5, last write 2023-07-14 09:26:54.1234567,
    # last access 2024-01-05 17:03:10, all UTC.
    stamps = struct.pack("<QQQ", file_time(1580608922, 5000000), file_time(STAMP, 1234567), file_time(1704474190, 0))
    text = b"exact times\r\n"
    write_lzh(out, [("times.txt", len(text), [(0, text)], [ext(0x41, stamps)])])


def marks_for(size, rng):
    # Each mark straddles its position; the last one ends the file.
    at = [p for p in (1 << 31, (1 << 32) - (1 << 20), 1 << 32) if p + MARK // 2 <= size - MARK]
    return [(offset, bytes(rng.getrandbits(8) | 1 for _ in range(MARK))) for offset in
            [p - MARK // 2 for p in at] + [size - MARK]]


def large(big):
    src = os.path.join(big, "src")
    os.makedirs(src, exist_ok=True)
    rng = random.Random(10)
    sources = {"huge-2.5g.bin": 5 << 29, "near-4g.bin": (1 << 32) - (1 << 19),
               "over-4g.bin": (1 << 32) + (1 << 20) + 17}
    marks = {}
    for name, size in sources.items():
        path = os.path.join(src, name)
        marks[name] = marks_for(size, rng)
        with open(path, "wb") as f:
            f.truncate(size)
            for offset, data in marks[name]:
                f.seek(offset)
                f.write(data)
        os.utime(path, (STAMP, STAMP))
    after = b"after the large member\r\n"
    with open(os.path.join(src, "after.txt"), "wb") as f:
        f.write(after)
    os.utime(os.path.join(src, "after.txt"), (STAMP, STAMP))

    over = sources["over-4g.bin"]
    write_lzh(os.path.join(big, "lzh-over-4g.lzh"),
              [("over-4g.bin", over, marks["over-4g.bin"], [ext(0x42, struct.pack("<QQ", over, over))]),
               ("after.txt", len(after), [(0, after)], [])])
    with open(os.path.join(big, "marks.txt"), "w") as f:
        for name, file_marks in marks.items():
            for offset, data in file_marks:
                f.write("%s %d %d\n" % (name, offset, len(data)))


def main():
    check_sparse_crc16()
    if len(sys.argv) == 3 and sys.argv[1] == "times":
        times(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "large":
        large(sys.argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
