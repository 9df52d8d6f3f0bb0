#!/usr/bin/env bash
# A sparse member of 5 GiB packed by `quorvex-sfx make` (COMMAND, the native
# command) into a Poradex self-extractor, checked by `quorvex-sfx test`, then
# extracted under Wine by the end-to-end driver (DRIVER..., its "large-packed"
# group), which compares every byte with the source. The source has
# non-zero bytes at 0, 4 GiB - 1, 4 GiB and 5 GiB - 1, so its sizes need
# extended header 0x42 and the bytes past 4 GiB are told apart from zeros.
#
#   packed_large.sh DATA_DIR COMMAND DRIVER [ARGS...]
#
# The extraction takes 5 GiB of real disk: with less free space under
# DATA_DIR the test is skipped (exit 77). The source, the self-extractor
# and what the driver writes are removed afterwards.
set -uo pipefail
data=${1:?usage: packed_large.sh DATA_DIR COMMAND DRIVER...}
command=${2:?usage: packed_large.sh DATA_DIR COMMAND DRIVER...}
shift 2
here=$(cd "$(dirname "$0")" && pwd)
export TZ=UTC

# The member and a margin for the rest of the data folder's use meanwhile.
needed=$(((5 << 30) + (512 << 20)))
free=$(df -B1 --output=avail "$data" | tail -1 | tr -d ' ')
if [[ -z $free || $free -lt $needed ]]; then
  echo "SKIP large-packed: ${free:-unknown} bytes free under $data, $needed needed"
  exit 77
fi

cd "$data" || exit 1
clean() { rm -rf packed-5g made/packed-5g.exe run/packed-5g-lh7; }
trap clean EXIT
clean
mkdir -p packed-5g/five made
python3 - <<'PY' || exit 1
import os
gib = 1 << 30
with open("packed-5g/five/five.bin", "wb") as f:
    f.truncate(5 * gib)
    for offset, data in [(0, b"first"), (4 * gib - 1, b"\x01"), (4 * gib, b"past 4 GiB"), (5 * gib - 1, b"\xff")]:
        f.seek(offset)
        f.write(data)
with open("packed-5g/five/tail.txt", "wb") as f:
    f.write(b"after five gigabytes\r\n")
PY
touch -t 202307140926.54 packed-5g/five packed-5g/five/*
"$here/../command/make_packed_program.sh" packed-5g/five made/packed-5g.exe "$command" || exit 1
if ! "$command" test made/packed-5g.exe >packed-5g/test.out 2>&1 || ! grep -q "3 members: all would extract" packed-5g/test.out; then
  echo "FAIL large-packed: quorvex-sfx test made/packed-5g.exe:"
  sed 's/^/    /' packed-5g/test.out
  exit 1
fi
echo "PASS large-packed: quorvex-sfx test: 3 members: all would extract"
"$@"
