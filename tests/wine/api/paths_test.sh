#!/usr/bin/env bash
# Gives paths_test.exe a drive of its own: a spare drive letter of the
# session's Wine prefix mapped to an empty folder, removed again afterwards.
#
#   paths_test.sh PATHS_TEST.exe FOLDER
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1
folder=$2
if [[ -z ${WINEPREFIX:-} ]]; then
  exec "$here/../wine_run.sh" "$program"  # reports the missing session
fi

devices=$WINEPREFIX/dosdevices
letter=
for candidate in s t u v w x y; do
  link=$devices/$candidate:
  if [[ ! -e $link && ! -L $link ]] || [[ $(readlink "$link") == "$folder" ]]; then
    letter=$candidate
    break
  fi
done
if [[ -z $letter ]]; then
  echo "paths_test.sh: no spare drive letter in $devices" >&2
  exit 1
fi

rm -rf "$folder"
mkdir -p "$folder"
ln -sfn "$folder" "$devices/$letter:"
"$here/../wine_run.sh" "$program" "$letter"
status=$?
rm -f "$devices/$letter:"
rm -rf "$folder"
exit "$status"
