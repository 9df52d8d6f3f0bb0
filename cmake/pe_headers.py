#!/usr/bin/env python3
"""Lays a linked stub's PE file out tighter, after each link.

A PE file stores its headers and each section rounded up to the file
alignment, so every rounding the layout saves is bytes off every archive a
stub carries. Two steps, each of which a second run finds done:

- The linker puts a DOS program of 64 bytes between the DOS header and the
  PE headers, and the stubs' section headers then end past 512 bytes: the
  headers take a whole second file-alignment step. With a DOS program that
  says the same in fewer words they end within the first, and every section
  moves down one step.
- The linker gives the base relocations a section of their own, the last.
  The loader finds them by the data directory alone, wherever they lie, so
  they move to the tail of the resource section before it: one rounding
  where there were two. Neither resources nor relocations are written once
  the loader is done, so that section is made read-only too.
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

RESOURCE_ENTRY = 2
SECURITY_ENTRY = 4
RELOCATION_ENTRY = 5
SECTION_HEADER_BYTES = 40
INITIALIZED_DATA = 0x00000040
MEMORY_WRITE = 0x80000000


def round_up(value, alignment):
    return (value + alignment - 1) // alignment * alignment


class Pe:
    """Offsets of the fields this script reads and writes, for the file as
    it now stands."""

    def __init__(self, data, path):
        self.data = data
        self.path = path
        self.at = struct.unpack_from("<I", data, 0x3C)[0]
        if data[self.at:self.at + 4] != b"PE\0\0":
            sys.exit("%s: no PE header" % path)
        self.optional_at = self.at + 24
        self.optional_bytes = self.field("<H", self.at + 20)
        self.table_at = self.optional_at + self.optional_bytes
        # Only file offsets move: the certificate table is the one data
        # directory that holds one, and a stub is never linked signed.
        if self.directory(SECURITY_ENTRY) != (0, 0):
            sys.exit("%s: a signed file cannot be rearranged" % path)

    def field(self, form, at):
        return struct.unpack_from(form, self.data, at)[0]

    def put(self, form, at, value):
        struct.pack_into(form, self.data, at, value)

    @property
    def section_count(self):
        return self.field("<H", self.at + 6)

    def headers_end(self):
        return self.table_at + SECTION_HEADER_BYTES * self.section_count

    def optional(self, offset):
        return self.optional_at + offset

    def file_alignment(self):
        return self.field("<I", self.optional(36))

    def directory_at(self, entry):
        return self.optional(96) + 8 * entry

    def directory(self, entry):
        return struct.unpack_from("<II", self.data, self.directory_at(entry))

    def section_at(self, index):
        return self.table_at + SECTION_HEADER_BYTES * index

    def section(self, index):
        """Virtual size, address, raw size, raw offset, characteristics."""
        at = self.section_at(index)
        virtual_size, address, raw_size, raw_at = struct.unpack_from("<IIII", self.data, at + 8)
        return virtual_size, address, raw_size, raw_at, self.field("<I", at + 36)


def move_headers_up(pe):
    if pe.at == PE_AT:
        return pe
    data = pe.data
    old_size = pe.field("<I", pe.optional(60))
    moved_end = pe.headers_end() - pe.at + PE_AT
    new_size = round_up(moved_end, pe.file_alignment())
    delta = old_size - new_size
    if delta <= 0:
        return pe
    headers = bytearray(data[pe.at:pe.headers_end()])
    for index in range(pe.section_count):
        raw_at = pe.section_at(index) - pe.at + 20
        raw = struct.unpack_from("<I", headers, raw_at)[0]
        if raw != 0:
            if raw < old_size:
                sys.exit("%s: a section starts inside the headers" % pe.path)
            struct.pack_into("<I", headers, raw_at, raw - delta)
    struct.pack_into("<I", headers, 24 + 60, new_size)
    out = bytearray(data[:DOS_HEADER_BYTES])
    struct.pack_into("<I", out, 0x3C, PE_AT)
    out += DOS_PROGRAM
    out += b"\0" * (PE_AT - len(out))
    out += headers
    out += b"\0" * (new_size - len(out))
    out += data[old_size:]
    return Pe(out, pe.path)


def fold_relocations(pe):
    """Appends the relocation section's contents to the resource section,
    which must come just before it in the image and in the file, and drops
    its header."""
    relocations_rva, relocations_bytes = pe.directory(RELOCATION_ENTRY)
    last = pe.section_count - 1
    if relocations_rva == 0 or last < 1:
        return pe
    reloc_size, reloc_rva, reloc_raw_size, reloc_raw_at, reloc_flags = pe.section(last)
    if reloc_rva != relocations_rva:
        return pe  # already folded, or laid out as this script does not know
    resources_rva = pe.directory(RESOURCE_ENTRY)[0]
    rsrc_size, rsrc_rva, rsrc_raw_size, rsrc_raw_at, rsrc_flags = pe.section(last - 1)
    data = pe.data
    if resources_rva != rsrc_rva or rsrc_raw_at + rsrc_raw_size != reloc_raw_at:
        sys.exit("%s: the relocations do not follow the resources" % pe.path)
    if len(data) != reloc_raw_at + reloc_raw_size:
        sys.exit("%s: bytes follow the relocations" % pe.path)
    if relocations_bytes > reloc_size:
        sys.exit("%s: the relocation directory overruns its section" % pe.path)

    # The relocation blocks are 32-bit aligned, and are so again here.
    tail_at = round_up(rsrc_size, 4)
    folded_size = tail_at + relocations_bytes
    folded_raw_size = round_up(folded_size, pe.file_alignment())
    section_alignment = pe.field("<I", pe.optional(32))
    if rsrc_rva + round_up(folded_size, section_alignment) > round_up(reloc_rva + reloc_size, section_alignment):
        sys.exit("%s: the folded section would outgrow the image" % pe.path)

    out = bytearray(data[:rsrc_raw_at + min(rsrc_size, rsrc_raw_size)])
    out += b"\0" * (rsrc_raw_at + tail_at - len(out))
    out += data[reloc_raw_at:reloc_raw_at + relocations_bytes]
    out += b"\0" * (rsrc_raw_at + folded_raw_size - len(out))
    folded = Pe(out, pe.path)

    at = folded.section_at(last - 1)
    folded.put("<I", at + 8, folded_size)
    folded.put("<I", at + 16, folded_raw_size)
    folded.put("<I", at + 36, rsrc_flags & ~MEMORY_WRITE)
    folded.data[folded.section_at(last):folded.section_at(last) + SECTION_HEADER_BYTES] = bytes(SECTION_HEADER_BYTES)
    folded.put("<H", folded.at + 6, last)
    folded.put("<I", folded.directory_at(RELOCATION_ENTRY), rsrc_rva + tail_at)

    initialized = folded.field("<I", folded.optional(8))
    if rsrc_flags & INITIALIZED_DATA:
        initialized += folded_raw_size - rsrc_raw_size
    if reloc_flags & INITIALIZED_DATA:
        initialized -= reloc_raw_size
    folded.put("<I", folded.optional(8), initialized)
    folded.put("<I", folded.optional(56), round_up(rsrc_rva + folded_size, section_alignment))
    return folded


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
    original = bytearray(open(path, "rb").read())
    pe = fold_relocations(move_headers_up(Pe(bytearray(original), path)))
    checksum_at = pe.optional(64)
    pe.put("<I", checksum_at, 0)
    pe.put("<I", checksum_at, pe_checksum(bytes(pe.data), checksum_at))
    if pe.data != original:
        open(path, "wb").write(pe.data)


if __name__ == "__main__":
    main(sys.argv[1])
