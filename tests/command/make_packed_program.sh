#!/usr/bin/env bash
# Makes a self-extractor from a folder with `quorvex-sfx make`, for the Wine
# cases that open and extract it: the folder's files first get their
# modification time as their access time, which the program records
# (extended header 0x41) and the extraction sets.
#
#   make_packed_program.sh FOLDER OUT.exe COMMAND [ARGS...]
set -euo pipefail
folder=${1:?usage: make_packed_program.sh FOLDER OUT.exe COMMAND...}
out=${2:?usage: make_packed_program.sh FOLDER OUT.exe COMMAND...}
shift 2
python3 - "$folder" <<'PY'
import os, sys
for root, _, names in os.walk(sys.argv[1]):
    for name in names:
        path = os.path.join(root, name)
        modified = os.stat(path).st_mtime_ns
        os.utime(path, ns=(modified, modified))
PY
mkdir -p "$(dirname "$out")"
"$@" make "$folder" -o "$out"
