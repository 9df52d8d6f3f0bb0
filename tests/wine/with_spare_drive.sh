#!/usr/bin/env bash
# Runs COMMAND with a spare drive letter of the session's Wine prefix mapped
# to FOLDER, so a test owns a whole drive, root included. The letter goes to
# COMMAND as SFX_SPARE_DRIVE ("s:"); the mapping is removed afterwards.
#
#   with_spare_drive.sh FOLDER COMMAND [ARGS...]
set -uo pipefail
folder=$1
shift
if [[ -z ${WINEPREFIX:-} ]]; then
  echo "with_spare_drive.sh: run inside with_wine_session.sh" >&2
  exit 2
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
  echo "with_spare_drive.sh: no spare drive letter in $devices" >&2
  exit 1
fi

mkdir -p "$folder"
ln -sfn "$folder" "$devices/$letter:"
SFX_SPARE_DRIVE=$letter: "$@"
status=$?
rm -f "$devices/$letter:"
exit "$status"
