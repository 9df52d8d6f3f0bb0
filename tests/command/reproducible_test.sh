#!/usr/bin/env bash
# Two builds of one source in two folders give the same bytes: the stubs,
# quorvex-sfx, quorvex-sfx.exe, the Debian package and the Windows ZIP, and
# the stubs and quorvex-sfx.exe of the Windows test tree too (files made by
# the Linux and the Windows command are then the same). The packages are
# made here, a second apart at least, so that a time of the run would show.
#
#   reproducible_test.sh RELEASE_DIR OTHER_RELEASE_DIR WINDOWS_BUILD_DIR WORK_DIR
set -uo pipefail
one=${1:?usage: reproducible_test.sh RELEASE_DIR OTHER_RELEASE_DIR WINDOWS_BUILD_DIR WORK_DIR}
two=${2:?} windows=${3:?} work=${4:?}
source "$(dirname "$0")/test_report.sh"
begin_work "$work"

# same NAME FILE OTHER: the same bytes; where they differ, the first offset.
same() {
  if [[ ! -f $2 || ! -f $3 ]]; then
    fail "$1: $2 or $3 is missing"
  elif cmp -s "$2" "$3"; then
    echo "PASS $1"
  else
    fail "$1: $2 and $3 differ ($(cmp "$2" "$3" | head -n 1))"
  fi
}

for file in bin/quorvex-sfx stubs/bin/Merovin.exe stubs/bin/Poradex.exe stubs/bin/quorvex-sfx.exe; do
  same "release-$(basename "$file")" "$one/$file" "$two/$file"
done
for file in Merovin.exe Poradex.exe quorvex-sfx.exe; do
  same "windows-tree-$file" "$one/stubs/bin/$file" "$windows/bin/$file"
done

for tree in one two; do
  root=${!tree}
  mkdir -p "$work/$tree"
  cpack --config "$root/CPackConfig.cmake" -G DEB -B "$work/$tree" >"$work/$tree/deb.log" 2>&1 ||
    fail "cpack DEB in $root: $(tail -n 3 "$work/$tree/deb.log")"
  cpack --config "$root/stubs/CPackConfig.cmake" -G ZIP -B "$work/$tree" >"$work/$tree/zip.log" 2>&1 ||
    fail "cpack ZIP in $root/stubs: $(tail -n 3 "$work/$tree/zip.log")"
  [[ $tree == one ]] && sleep 1
done
for package in quorvex-sfx_*.deb quorvex-sfx-*-windows-i686.zip; do
  first=$(compgen -G "$work/one/$package" | head -n 1)
  second=$(compgen -G "$work/two/$package" | head -n 1)
  same "package-${package##*.}" "${first:-$work/one/$package}" "${second:-$work/two/$package}"
done

[[ $failures -eq 0 ]] && echo "PASS reproducible"
[[ $failures -eq 0 ]]
