#!/usr/bin/env bash
# Gives paths_test.exe a drive of its own: a spare drive letter mapped to an
# empty folder, removed again afterwards.
#
#   paths_test.sh PATHS_TEST.exe FOLDER
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1
folder=$2
if [[ -z ${WINEPREFIX:-} ]]; then
  exec "$here/../wine_run.sh" "$program"  # reports the missing session
fi
rm -rf "$folder"
"$here/../with_spare_drive.sh" "$folder" bash -c '"$0" "$1" "${SFX_SPARE_DRIVE%:}"' "$here/../wine_run.sh" "$program"
status=$?
rm -rf "$folder"
exit "$status"
