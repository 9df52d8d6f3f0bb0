#!/usr/bin/env bash
# Makes the archives whose one member takes seconds to extract, for the
# end-to-end tests of the dialog during a long member.
#
#   make_long_member_data.sh OUT_DIR
#
# OUT_DIR/long/huge-stored.arj  arj -m0 of huge.bin, 1 GiB of random bytes
# OUT_DIR/long/zeros-m1.arj     arj -m1 of zeros.bin, 1 GiB of zero bytes
# OUT_DIR/long/zeros-lh5.lzh    jlha (-lh5-) of the same zeros.bin
#
# Each takes a while to make and never changes, so an archive that is
# already there is kept. Sources are removed once their archive is checked;
# the checksum verdict of the extraction speaks for the bytes.
set -euo pipefail

out=${1:?usage: make_long_member_data.sh OUT_DIR}
export TZ=UTC
mkdir -p "$out/long"
long=$(cd "$out/long" && pwd)
gib=1073741824

# check_archive ARCHIVE NAME: one member of that name and 1 GiB, by 7z's listing.
check_archive() {
  local listing
  listing=$(7z l -slt "$1")
  local paths sizes
  paths=$(grep -c '^Path = ' <<<"$listing")
  sizes=$(grep '^Size = ' <<<"$listing" | sed 's/Size = //')
  if [[ $paths != 2 || $sizes != "$gib" ]] || ! grep -qx "Path = $2" <<<"$listing"; then
    echo "make_long_member_data.sh: $1 does not hold $2 of $gib bytes" >&2
    return 1
  fi
}

# make ARCHIVE NAME SOURCE_MAKER COMMAND...: SOURCE_MAKER writes NAME in a
# scratch folder, COMMAND archives it there (the archive path last).
make() {
  local archive=$long/$1 name=$2 maker=$3
  shift 3
  [[ -s $archive ]] && return 0
  local scratch
  scratch=$(mktemp -d "$long/make.XXXXXX")
  (cd "$scratch" && "$maker" "$name" && touch -t 202307140926.54 "$name" &&
    "$@" "$archive.part" "$name" >/dev/null)
  rm -rf "$scratch"
  check_archive "$archive.part" "$name"
  mv "$archive.part" "$archive"
}

random_gib() { head -c "$gib" /dev/urandom >"$1"; }
zeros_gib() { truncate -s "$gib" "$1"; }

command -v arj >/dev/null && command -v jlha >/dev/null && command -v 7z >/dev/null ||
  { echo "make_long_member_data.sh: arj, jlha and 7z are needed" >&2; exit 1; }

make huge-stored.arj huge.bin random_gib arj a -m0 &
make zeros-m1.arj zeros.bin zeros_gib arj a -m1 &
make zeros-lh5.lzh zeros.bin zeros_gib jlha aq &
status=0
for job in $(jobs -p); do wait "$job" || status=1; done
[[ $status == 0 ]] && echo "long-member archives in $long"
exit $status
