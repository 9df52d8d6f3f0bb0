#!/usr/bin/env bash
# Runs COMMAND with a small file system of SIZE (as mount's tmpfs takes it,
# "1m") mounted on FOLDER, so that writing into FOLDER fills a disk; it is
# unmounted afterwards. Mounting needs the right to mount (root); without it
# the command does not run and the script exits with 77, which the test
# counts as skipped.
#
#   with_small_drive.sh FOLDER SIZE COMMAND [ARGS...]
set -uo pipefail
folder=$1
size=$2
shift 2

mkdir -p "$folder"
if mountpoint -q "$folder"; then
  umount "$folder" || { echo "with_small_drive.sh: $folder is a mount point already" >&2; exit 1; }
fi
if ! mount -t tmpfs -o "size=$size,mode=0777" sfx-small-drive "$folder" 2>/dev/null; then
  echo "with_small_drive.sh: cannot mount a $size tmpfs on $folder (no right to mount): skipped" >&2
  exit 77
fi
unmount() { umount "$folder" 2>/dev/null || umount -l "$folder"; }
trap unmount EXIT
"$@"
