#!/usr/bin/env bash
# Makes the archives of members beyond 2 GiB for the end-to-end tests, from
# sparse source files with non-zero marks.
#
#   make_large_member_data.sh OUT_DIR
#
# OUT_DIR/big/src/huge-2.5g.bin    2.5 GiB: marks around 2^31 and at the end
# OUT_DIR/big/src/near-4g.bin      4 GiB - 512 KiB: marks around 2^31,
#                                  2^32 - 2^20 and at the end
# OUT_DIR/big/src/over-4g.bin      4 GiB + 1 MiB + 17 bytes: marks around 2^31,
#                                  2^32 - 2^20, 2^32 and at the end
# OUT_DIR/big/src/after.txt        a small file that follows each large one
# OUT_DIR/big/arj-2.5g.arj         arj -m0 of huge-2.5g.bin and after.txt
# OUT_DIR/big/arj-near-4g.arj      arj -m0 of near-4g.bin and after.txt
# OUT_DIR/big/lzh-over-4g.lzh      over-4g.bin with its 64-bit sizes in
#                                  extended header 0x42, then after.txt: by
#                                  lzh_extended.py, as no LZH archiver at
#                                  hand writes 0x42
# OUT_DIR/big/marks.txt            "FILE OFFSET LENGTH" of each marked region
#
# The runs of zeros in the archives are turned back into holes, so they take
# little real disk space. They never change, so archives already there are
# kept. Each archive is checked against its sources by member count and bytes.
set -euo pipefail

out=${1:?usage: make_large_member_data.sh OUT_DIR}
export TZ=UTC
for tool in arj 7z fallocate python3; do
  command -v $tool >/dev/null || { echo "make_large_member_data.sh: $tool is missing" >&2; exit 1; }
done
mkdir -p "$out/big/src"
big=$(cd "$out/big" && pwd)
src=$big/src

# The sparse sources, their marks and the LZH archive.
[[ -s $big/marks.txt && -s $big/lzh-over-4g.lzh ]] ||
  python3 "$(dirname "$0")/lzh_extended.py" large "$big"

# check_archive ARCHIVE FILE...: as many members as files, and as many bytes.
check_archive() {
  local archive=$1
  shift
  local listing files bytes
  listing=$(7z l -slt "$archive")
  files=$(grep -c '^Path = ' <<<"$listing")
  bytes=$(grep '^Size = ' <<<"$listing" | awk '{n += $3} END {printf "%.0f", n}')
  local want_bytes
  want_bytes=$(cd "$src" && stat -c %s "$@" | awk '{n += $1} END {printf "%.0f", n}')
  if [[ $files != $(($# + 1)) || $bytes != "$want_bytes" ]]; then
    echo "make_large_member_data.sh: $archive lists $((files - 1)) members of $bytes bytes," \
      "its files are $#, $want_bytes" >&2
    return 1
  fi
}

# arj_large ARCHIVE FILE...: arj -m0 of the files, then its zeros made holes.
arj_large() {
  local archive=$big/$1
  shift
  [[ -s $archive ]] && return 0
  # Each step stops the function itself: set -e holds no sway in a call
  # tested by ||.
  rm -f "$archive.part"  # left by a run that failed: arj would add to it
  (cd "$src" && arj a -m0 "$archive.part" "$@" >/dev/null) || return 1
  check_archive "$archive.part" "$@" || return 1
  fallocate --dig-holes "$archive.part" && mv "$archive.part" "$archive"
}

# One after the other: arj makes its temporary archive beside the archive
# under a fixed name, so two runs in one folder write into each other's.
status=0
arj_large arj-2.5g.arj huge-2.5g.bin after.txt || status=1
arj_large arj-near-4g.arj near-4g.bin after.txt || status=1
# Neither lhasa nor 7z reads extended header 0x42: both take the large
# member's 32-bit sizes and lose the member after it, so the LZH archive's
# check is its extraction, compared with the sources. Our LZH writer itself
# is checked by lhasa on the small archive it writes (make_wine_data.sh).
[[ $status == 0 ]] && echo "large-member archives in $big"
exit $status
