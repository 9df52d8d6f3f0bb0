#!/usr/bin/env python3
"""Moves a linked stub's PE headers up behind a shorter DOS program.

The linker puts a DOS program of 64 bytes between the DOS header and the PE
headers, and the stubs' four section headers then end past 512 bytes: the
headers take a whole second file-alignment step. With a DOS program that
says the same in fewer words they end within the first, and every section
moves down one step.
Usage: pe_headers.py STUB
"""
import struct
import sys

DOS_HEADER_BYTES = 0x40
# Started under DOS: push cs, pop ds, print the text at offset 14 of the
# program (int 21h, ah 9), exit with 1 (int 21h, ax 4C01h), as the linker's
# own DOS program does, with a shorter text.
DOS_PROGRAM = bytes.fromhex("0e1fba0e00b409cd21b8014ccd21") + b"Runs on Windows only.\r\n$"
PE_AT = (DOS_HEADER_BYTES + len(DOS_PROGRAM) + 7) // 8 * 8


def pe_checksum(data, checksum_at):
    total = 0
    padded = data + b"\0" * (len(data) % 2)
    for (word,) in struct.iter_unpack("<H", padded):
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    # The checksum field itself counts as zero.
    for offset in (checksum_at, checksum_at + 2):
        (word,) = struct.unpack_from("<H", padded, offset)
        total -= word
        if total < 0:
            total += 0xFFFF
    total = (total & 0xFFFF) + (total >> 16)
    return (total & 0xFFFF) + len(data)


def main(path):
    data = bytearray(open(path, "rb").read())
    pe_at = struct.unpack_from("<I", data, 0x3C)[0]
    if pe_at == PE_AT:
        return
    if data[pe_at:pe_at + 4] != b"PE\0\0":
        sys.exit("%s: no PE header" % path)
    sections = struct.unpack_from("<H", data, pe_at + 6)[0]
    optional_bytes = struct.unpack_from("<H", data, pe_at + 20)[0]
    optional_at = pe_at + 24
    headers_end = optional_at + optional_bytes + 40 * sections
    file_alignment = struct.unpack_from("<I", data, optional_at + 36)[0]
    old_size = struct.unpack_from("<I", data, optional_at + 60)[0]
    moved_end = headers_end - pe_at + PE_AT
    new_size = (moved_end + file_alignment - 1) // file_alignment * file_alignment
    delta = old_size - new_size
    if delta <= 0:
        return
    # Only file offsets move: the certificate table is the one data
    # directory that holds one, and a stub is never linked signed.
    security_at = optional_at + 96 + 8 * 4
    if struct.unpack_from("<II", data, security_at) != (0, 0):
        sys.exit("%s: a signed file cannot be rearranged" % path)
    headers = bytearray(data[pe_at:headers_end])
    for index in range(sections):
        raw_at = optional_bytes + 24 + 40 * index + 20
        raw = struct.unpack_from("<I", headers, raw_at)[0]
        if raw != 0:
            if raw < old_size:
                sys.exit("%s: a section starts inside the headers" % path)
            struct.pack_into("<I", headers, raw_at, raw - delta)
    struct.pack_into("<I", headers, 24 + 60, new_size)
    out = bytearray(data[:DOS_HEADER_BYTES])
    struct.pack_into("<I", out, 0x3C, PE_AT)
    out += DOS_PROGRAM
    out += b"\0" * (PE_AT - len(out))
    out += headers
    out += b"\0" * (new_size - len(out))
    out += data[old_size:]
    checksum_at = PE_AT + 24 + 64
    struct.pack_into("<I", out, checksum_at, 0)
    struct.pack_into("<I", out, checksum_at, pe_checksum(bytes(out), checksum_at))
    open(path, "wb").write(out)


if __name__ == "__main__":
    main(sys.argv[1])
