#!/usr/bin/env bash
# Exit, a click on "E&xit", Escape and the close box, posted by another
# process (sfx_outside_stop) to a self-extractor at rest and one second
# into a long member (3 GiB stored, or zeros at ARJ method 1 or -lh5-)
# written over an existing file with "Overwrite (don't ask)"; then Exit two
# seconds into the making of 1,900 nested folders. The program must end
# with exit code 3, keep the file and leave no temporary. The times are
# printed as figures. The dialog must go within 100 ms of the way out and
# the program end within 300 ms, each with a margin of 50 ms for a busy
# machine; a run that misses one is tried once more and fails when it
# misses again. Hiding the dialog before the end misses them (Wine waits
# for a window manager the test display lacks), and so does deleting a
# large temporary before the end.
#
#   outside_stop.sh POSTER MEROVIN PORADEX DATA_DIR WORK_DIR
#
# DATA_DIR: the Wine tests' data (long/ and lzhdeep/).
set -uo pipefail

usage="usage: outside_stop.sh POSTER MEROVIN PORADEX DATA_DIR WORK_DIR"
poster=${1:?$usage}
merovin=${2:?$usage}
poradex=${3:?$usage}
data=${4:?$usage}
work=${5:?$usage}
dialog_limit_ms=150
program_limit_ms=350

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
# Each self-extractor, with the name of its long member; the stored
# archive's zeros stay holes in its self-extractor.
make_sfx() {
  { cat "$1"; cat "$data/$2"; } | cp --sparse=always /dev/stdin "$work/$3.exe" ||
    { echo "outside_stop.sh: cannot make $3.exe"; exit 1; }
}
make_sfx "$merovin" long/stored-3g.arj stored
make_sfx "$merovin" long/zeros-3g-m1.arj m1
make_sfx "$poradex" long/zeros-3g-lh5.lzh lh5
make_sfx "$poradex" lzhdeep/deep-narrow.lzh deep
declare -A member=([stored]=huge.bin [m1]=zeros.bin [lh5]=zeros.bin [deep]=huge.bin)
windows_path() { winepath -w "$1" 2>/dev/null; }
folder=$(windows_path "$work")

# One run: sets output (the poster's line) and problem (empty when it passed;
# late is set when only a deadline was missed).
run_once() {
  local which=$1 when=$2 way=$3
  local file=${member[$which]}
  rm -rf "$work/d" "$work/huge.bin" "$work/zeros.bin"
  printf 'precious\r\n' >"$work/$file"
  output=$(timeout 120 wine "$poster" "$(windows_path "$work/$which.exe")" "$folder" "$when" "$way" 2>/dev/null |
    tr -d '\r')
  local left gone ended code
  left=$(cd "$work" && ls -A | grep -v -x -e '.*\.exe' -e "$file" -e d)
  gone=$(sed -n 's/.*dialog gone after \([0-9]*\) ms.*/\1/p' <<<"$output")
  ended=$(sed -n 's/.*program ended after \([0-9]*\) ms.*/\1/p' <<<"$output")
  code=$(sed -n 's/.*exit code \([0-9]*\).*/\1/p' <<<"$output")
  problem=
  late=
  if [[ -z $ended ]]; then
    problem=$output
  elif [[ $code != 3 ]]; then
    problem="exit code $code, not 3 (stopped by the user)"
  elif [[ $(cat "$work/$file") != $'precious\r' ]]; then
    problem="the existing file was changed"
  elif [[ -n $left ]]; then
    problem="left behind: $left"
  elif [[ $which == deep && -e $work/after.txt ]]; then
    problem="the walk went on after Exit"
  elif ((gone > dialog_limit_ms || ended > program_limit_ms)); then
    problem="the dialog went $gone ms and the program ended $ended ms after the way out"
    late=1
  fi
}

failures=0
runs=(stored:idle:command stored:idle:click stored:idle:escape stored:idle:close)
for which in stored m1 lh5; do
  for way in command click escape close; do runs+=("$which:1000:$way"); done
done
runs+=(deep:+2000:command deep:+2000:close)
for run in "${runs[@]}"; do
  IFS=: read -r which when way <<<"$run"
  run_once "$which" "$when" "$way"
  echo "figure: $way posted from outside to $which.exe ($when): $output"
  if [[ -n $late ]]; then
    echo "outside_stop.sh: $way to $which.exe ($when) missed a deadline ($problem); once more"
    run_once "$which" "$when" "$way"
    echo "figure: $way posted from outside to $which.exe ($when), again: $output"
  fi
  if [[ -n $problem ]]; then
    echo "FAIL $way to $which.exe ($when): $problem"
    failures=$((failures + 1))
  fi
done
if ((failures)); then
  echo "outside_stop.sh: $failures failed"
  exit 1
fi
echo "outside_stop.sh: all passed"
