#!/usr/bin/env python3
"""Makes the LZH conformance archives with real archivers.

Usage: make_lzh_archives.py OUTPUT_DIR [--small]

OUTPUT_DIR/tree      the varied corpus with a few folders (one of them empty)
OUTPUT_DIR/*.lzh     jlha-<method>-level<level>.lzh from the Java LHA library
                     (-lh0-, -lh1-, -lh4- to -lh7-, -lz4-, -lz5-, -lzs- at
                     levels 0 to 3) and
                     jlha-cli.lzh from `jlha a` (level 2, -lh5-)
The member lists are checked by the tests against `lhasa l`. With --small
the tree holds a few short files only: seeds for the fuzz targets.
"""
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
JLHA_JAR = "/usr/share/java/jlha.jar"


def build_small_tree(tree):
    os.makedirs(tree)
    with open(os.path.join(tree, "words.txt"), "wb") as handle:
        handle.write(b"member header folder member header window " * 12)
    with open(os.path.join(tree, "bytes.bin"), "wb") as handle:
        handle.write(bytes(range(256)) + bytes(range(0, 256, 3)))
    with open(os.path.join(tree, "empty.bin"), "wb"):
        pass


def build_tree(tree, small):
    if os.path.isdir(tree):
        shutil.rmtree(tree)
    if small:
        build_small_tree(tree)
    else:
        subprocess.run([sys.executable, os.path.join(HERE, "make_corpus.py"), tree], check=True)
    with open(os.path.join(tree, "words.txt" if small else "text.txt"), "rb") as handle:
        text = handle.read()
    with open(os.path.join(tree, "bytes.bin" if small else "source.cpp"), "rb") as handle:
        source = handle.read()
    nested = os.path.join(tree, "deep", "nested")
    os.makedirs(nested)
    os.makedirs(os.path.join(tree, "docs"))
    os.makedirs(os.path.join(tree, "empty"))
    with open(os.path.join(tree, "docs", "readme.txt"), "wb") as handle:
        handle.write(text[:7000])
    with open(os.path.join(nested, "module.cpp"), "wb") as handle:
        handle.write(source[:50000])
    with open(os.path.join(nested, "one.bin"), "wb") as handle:
        handle.write(b"1")
    # Whole seconds, so that level-2 Unix times can be compared exactly.
    for folder, folders, names in os.walk(tree, topdown=False):
        for name in names + folders:
            os.utime(os.path.join(folder, name), (1700000000, 1700000000))


def main():
    if len(sys.argv) not in (2, 3) or sys.argv[2:] not in ([], ["--small"]):
        sys.exit(__doc__)
    out = os.path.abspath(sys.argv[1])
    small = sys.argv[2:] == ["--small"]
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        if name.endswith(".lzh"):
            os.remove(os.path.join(out, name))
    tree = os.path.join(out, "tree")
    build_tree(tree, small)

    classes = os.path.join(out, "classes")
    os.makedirs(classes, exist_ok=True)
    subprocess.run(["javac", "-cp", JLHA_JAR, "-d", classes,
                    os.path.join(HERE, "MakeLzhArchives.java")], check=True)
    subprocess.run(["java", "-cp", JLHA_JAR + os.pathsep + classes, "MakeLzhArchives",
                    tree, out], check=True)

    entries = sorted(os.listdir(tree))
    subprocess.run(["jlha", "aq", os.path.join(out, "jlha-cli.lzh")] + entries,
                   cwd=tree, check=True, stdout=subprocess.DEVNULL)

    made = sorted(name for name in os.listdir(out) if name.endswith(".lzh"))
    if len(made) != 37:
        sys.exit("expected 37 archives, found %d" % len(made))
    for name in made:
        subprocess.run(["lhasa", "t", os.path.join(out, name)], check=True,
                       stdout=subprocess.DEVNULL)


if __name__ == "__main__":
    main()
