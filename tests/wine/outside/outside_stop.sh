#!/usr/bin/env bash
# Exit, a click on "E&xit", Escape and the close box, posted by another
# process (sfx_outside_stop) to a self-extractor at rest and one second
# into a long member written over an existing file with "Overwrite (don't
# ask)"; then Exit two seconds into the making of 1,900 nested folders. The
# program must end, keep the file and leave no temporary. The times are
# printed as figures; a program that outlives the way out by more than
# LIMIT_MS fails (as it did when the dialog was hidden before the program
# ended: Wine waits 2 s for a window manager the test display lacks).
#
#   outside_stop.sh POSTER MEROVIN LONG_ARCHIVE PORADEX DEEP_ARCHIVE WORK_DIR
set -uo pipefail

usage="usage: outside_stop.sh POSTER MEROVIN LONG_ARCHIVE PORADEX DEEP_ARCHIVE WORK_DIR"
poster=${1:?$usage}
merovin=${2:?$usage}
long=${3:?$usage}
poradex=${4:?$usage}
deep=${5:?$usage}
work=${6:?$usage}
limit_ms=1000

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
# The long archive's zeros stay holes in the self-extractor.
{ cat "$merovin"; cat "$long"; } | cp --sparse=always /dev/stdin "$work/long.exe" &&
  cat "$poradex" "$deep" >"$work/deep.exe" || { echo "outside_stop.sh: cannot make the self-extractors"; exit 1; }
windows_path() { winepath -w "$1" 2>/dev/null; }
folder=$(windows_path "$work")

failures=0
for run in long:idle:command long:idle:click long:idle:escape long:idle:close long:1000:command long:1000:click \
  long:1000:escape long:1000:close deep:+2000:command; do
  IFS=: read -r which when way <<<"$run"
  printf 'precious\r\n' >"$work/huge.bin"
  rm -rf "$work/d"
  output=$(timeout 120 wine "$poster" "$(windows_path "$work/$which.exe")" "$folder" "$when" "$way" 2>/dev/null |
    tr -d '\r')
  left=$(cd "$work" && ls -A | grep -v -x -e long.exe -e deep.exe -e huge.bin -e d)
  ended=$(sed -n 's/.*program ended after \([0-9]*\) ms.*/\1/p' <<<"$output")
  problem=
  if [[ -z $ended ]]; then
    problem=$output
  elif ((ended > limit_ms)); then
    problem="the program ended $ended ms after the way out"
  elif [[ $(cat "$work/huge.bin") != $'precious\r' ]]; then
    problem="the existing file was changed"
  elif [[ -n $left ]]; then
    problem="left behind: $left"
  elif [[ $which == deep && -e $work/after.txt ]]; then
    problem="the walk went on after Exit"
  fi
  echo "figure: $way posted from outside to $which.exe ($when): $output"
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
