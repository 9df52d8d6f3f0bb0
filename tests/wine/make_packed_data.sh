#!/usr/bin/env bash
# Packs the packing tests' tree (tests/data/make_pack_tree.py: names in UTF-8
# Latin and CJK, nested and empty folders, an empty file) into a Poradex and
# a Merovin self-extractor with COMMAND, the Windows quorvex-sfx under Wine,
# for the "made" cases that extract them (tests/wine/driver/packed_cases.cpp).
#
#   make_packed_data.sh DATA_DIR COMMAND [ARGS...]
#
# DATA_DIR/packed/tree            the tree, every file stamped 2023-07-14 09:26:54 UTC
# DATA_DIR/made/packed-unicode.exe      make packed/tree (LZH, -lh7-)
# DATA_DIR/made/packed-unicode-arj.exe  make packed/tree --method arj1
set -euo pipefail
data=${1:?usage: make_packed_data.sh DATA_DIR COMMAND...}
shift
here=$(cd "$(dirname "$0")" && pwd)
export TZ=UTC
cd "$data"
mkdir -p packed made
python3 "$here/../data/make_pack_tree.py" packed
find packed/tree -exec touch -t 202307140926.54 {} +
rm -f made/packed-unicode.exe made/packed-unicode-arj.exe
"$here/../command/make_packed_program.sh" packed/tree made/packed-unicode.exe "$@"
# make_packed_program.sh puts its own words last; --method goes after them.
"$here/../command/make_packed_program.sh" packed/tree made/packed-unicode-arj.exe \
  bash -c '"$@" --method arj1' with-method "$@"
