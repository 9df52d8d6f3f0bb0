#!/usr/bin/env bash
# What quorvex-sfx says of every archive the Wine tests extract, for the
# driver's cross-check (the "crosscheck" groups), which extracts the same
# self-extractors under Wine and compares the two member by member.
#
#   command_verdicts.sh DATA_DIR QUORVEX_SFX STUB_DIR SET
#
# SET "small": the archives of make_wine_data.sh; "large": those of
# make_large_member_data.sh and make_long_member_data.sh. For each archive
# and the program that reads it (random bytes: both), the self-extractor
# the driver will build (the stub and the archive, byte for byte) is
# checked with "quorvex-sfx list" and "quorvex-sfx test"; their output and
# exit status go to DATA_DIR/verdicts/NAME.{list,test}, and a line
# "PROGRAM ARCHIVE NAME" to DATA_DIR/verdicts/index-SET.txt.
set -euo pipefail

data=${1:?usage: command_verdicts.sh DATA_DIR QUORVEX_SFX STUB_DIR small|large}
command=${2:?usage: command_verdicts.sh DATA_DIR QUORVEX_SFX STUB_DIR small|large}
stubs=${3:?usage: command_verdicts.sh DATA_DIR QUORVEX_SFX STUB_DIR small|large}
set_name=${4:?usage: command_verdicts.sh DATA_DIR QUORVEX_SFX STUB_DIR small|large}
[[ -x $command ]] || { echo "command_verdicts.sh: no quorvex-sfx at $command" >&2; exit 1; }
command=$(realpath "$command")
stubs=$(realpath "$stubs")

cd "$data"
out=verdicts
mkdir -p "$out"
index=$out/index-$set_name.txt
: >"$index"

case $set_name in
  small) patterns=(arj/*.arj arj/*.a[0-9][0-9] fixture/*.arj fixture/*.bin lzh/*.lzh lzhfix/*.lzh) ;;
  large) patterns=(big/*.arj big/*.lzh long/*.arj long/*.lzh) ;;
  *) echo "command_verdicts.sh: unknown set $set_name" >&2; exit 1 ;;
esac

# The self-extractor as the driver builds it: the stub, then the archive
# with its runs of zeros left as holes, so an archive of gigabytes costs
# no disk space here.
build() {  # STUB ARCHIVE OUT
  local stub_bytes archive_bytes
  stub_bytes=$(stat -c %s "$1")
  archive_bytes=$(stat -c %s "$2")
  cp "$1" "$3"
  dd if="$2" of="$3" bs=1M conv=sparse,notrunc oflag=seek_bytes seek="$stub_bytes" status=none
  # A hole at the archive's end is not written: the length says it.
  truncate -s $((stub_bytes + archive_bytes)) "$3"
}

# check PROGRAM ARCHIVE: one line of the index, and the command's verdicts.
check() {
  local program=$1 archive=$2 name exe status
  name=${archive//\//_}.$program
  exe=$out/$name.exe
  build "$stubs/$program.exe" "$archive" "$exe"
  for verb in list test; do
    status=0
    "$command" "$verb" "$exe" >"$out/$name.$verb" 2>&1 || status=$?
    # 1 is a verdict (a member would fail); 2 names an input the command
    # does not take as a self-extractor, which the driver compares too.
    ((status <= 2)) || { echo "command_verdicts.sh: quorvex-sfx $verb $archive ended with $status" >&2; exit 1; }
    echo "exit status $status" >>"$out/$name.$verb"
  done
  rm -f "$exe"
  printf '%s %s %s\n' "$program" "$archive" "$name" >>"$index"
}

checked=0
for archive in "${patterns[@]}"; do
  [[ -f $archive ]] || continue
  case $archive in
    *.arj | *.a[0-9][0-9]) check Merovin "$archive" ;;
    *.lzh) check Poradex "$archive" ;;
    *)
      check Merovin "$archive"
      check Poradex "$archive"
      ;;
  esac
  checked=$((checked + 1))
done
((checked > 0)) || { echo "command_verdicts.sh: no archives of set $set_name under $data" >&2; exit 1; }
echo "quorvex-sfx's verdicts on $checked archives in $data/$index"
