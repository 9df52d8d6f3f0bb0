#!/usr/bin/env python3
"""Checks an extracted tree against its source: the same files, byte for byte.

    tree_matches.py SOURCE OUTPUT [--case-blind]

With --case-blind the output was written on Windows' terms (under Wine):
paths that differ only in case are one file, so such a group of source
files must have left one file holding the bytes of one of them (which one
the archive's order decides; the Wine cases check that it is the last).
Prints "N files, B bytes as in SOURCE" and exits 0, or names what differs
(at most 10 lines) and exits 1.
"""
import os
import sys


def files_under(root):
    found = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            found[os.path.relpath(path, root)] = path
    return found


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    args = [a for a in sys.argv[1:] if a != "--case-blind"]
    case_blind = "--case-blind" in sys.argv[1:]
    if len(args) != 2:
        print("usage: tree_matches.py SOURCE OUTPUT [--case-blind]", file=sys.stderr)
        return 2
    source, output = args
    key = (lambda p: p.lower()) if case_blind else (lambda p: p)
    expected = {}
    for relative, path in files_under(source).items():
        expected.setdefault(key(relative), []).append(path)
    written = {}
    faults = []
    for relative, path in files_under(output).items():
        if key(relative) in written:
            faults.append("two files for one name: %s" % relative)
        written[key(relative)] = path
    for name in sorted(set(expected) - set(written)):
        faults.append("not written: %s" % name)
    for name in sorted(set(written) - set(expected)):
        faults.append("not in the source: %s" % name)
    files = bytes_ = 0
    for name in sorted(set(expected) & set(written)):
        have = read(written[name])
        if not any(read(path) == have for path in expected[name]):
            faults.append("%s: %d bytes, not the source's" % (name, len(have)))
        files += 1
        bytes_ += len(have)
    if faults:
        for fault in faults[:10]:
            print("%s: %s" % (output, fault))
        if len(faults) > 10:
            print("%s: and %d more" % (output, len(faults) - 10))
        return 1
    print("%d files, %d bytes as in %s" % (files, bytes_, source))
    return 0


if __name__ == "__main__":
    sys.exit(main())
