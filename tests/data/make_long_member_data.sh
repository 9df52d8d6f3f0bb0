#!/usr/bin/env bash
# Makes the archives whose one member takes seconds to extract, for the
# end-to-end tests of the dialog during a long member.
#
#   make_long_member_data.sh OUT_DIR
#
# OUT_DIR/long/stored-3g.arj      arj -m0 of huge.bin, 3 GiB of zero bytes
# OUT_DIR/long/zeros-3g-m1.arj     arj -m1 of zeros.bin, 3 GiB of zero bytes
# OUT_DIR/long/zeros-3g-lh5.lzh    jlha (-lh5-) of the same zeros.bin
#
# 3 GiB, so that each member takes seconds even on a fast machine, and below
# the 4 GiB that the formats' 32-bit size fields hold. The sources are
# sparse and removed once their archive is checked; the stored archive's
# runs of zeros are turned back into holes, so none of the three takes real
# disk space. Each takes a while to make and never changes, so an archive
# that is already there is kept. The checksum verdict of the extraction
# speaks for the bytes.
set -euo pipefail

out=${1:?usage: make_long_member_data.sh OUT_DIR}
export TZ=UTC
mkdir -p "$out/long"
long=$(cd "$out/long" && pwd)
size=3221225472

# check_archive ARCHIVE NAME: one member of that name and size, by 7z's listing.
check_archive() {
  local listing
  listing=$(7z l -slt "$1")
  local paths sizes
  paths=$(grep -c '^Path = ' <<<"$listing")
  sizes=$(grep '^Size = ' <<<"$listing" | sed 's/Size = //')
  if [[ $paths != 2 || $sizes != "$size" ]] || ! grep -qx "Path = $2" <<<"$listing"; then
    echo "make_long_member_data.sh: $1 does not hold $2 of $size bytes" >&2
    return 1
  fi
}

# make ARCHIVE NAME SOURCE_MAKER COMMAND...: SOURCE_MAKER writes NAME in a
# scratch folder, COMMAND archives it there (the archive path last). The
# archive is made in the scratch folder too: arj keeps its temporary
# archive under a fixed name beside the archive, so two runs beside each
# other in one folder spoil each other.
make() {
  local archive=$long/$1 name=$2 maker=$3
  shift 3
  [[ -s $archive ]] && return 0
  local scratch
  scratch=$(mktemp -d "$long/make.XXXXXX")
  local made=$scratch/$1.part
  if ! (cd "$scratch" && "$maker" "$name" && touch -t 202307140926.54 "$name" &&
    "$@" "$made" "$name" >/dev/null) || ! check_archive "$made" "$name"; then
    echo "make_long_member_data.sh: making $1 failed" >&2
    rm -rf "$scratch"
    return 1
  fi
  fallocate --dig-holes "$made"
  mv "$made" "$archive"
  rm -rf "$scratch"
}

zeros() { truncate -s "$size" "$1"; }

for tool in arj jlha 7z fallocate; do
  command -v $tool >/dev/null || { echo "make_long_member_data.sh: $tool is missing" >&2; exit 1; }
done

make stored-3g.arj huge.bin zeros arj a -m0 &
make zeros-3g-m1.arj zeros.bin zeros arj a -m1 &
make zeros-3g-lh5.lzh zeros.bin zeros jlha aq &
status=0
for job in $(jobs -p); do wait "$job" || status=1; done
[[ $status == 0 ]] && echo "long-member archives in $long"
exit $status
