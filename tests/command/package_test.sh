#!/usr/bin/env bash
# What a user installs: the Debian package CPack builds from the native tree
# (the command, both stubs, the stubs the very bytes the command carries,
# and the manual page), the ZIP CPack builds from a Windows tree
# (quorvex-sfx.exe, both stubs and the README), or what `cmake --install`
# puts in a prefix from the Windows tree.
#
#   package_test.sh deb BUILD_DIR STUB_DIR WORK_DIR
#   package_test.sh zip WINDOWS_BUILD_DIR STUB_DIR WORK_DIR
#   package_test.sh install BUILD_DIR STUB_DIR WORK_DIR
set -uo pipefail
kind=${1:?usage: package_test.sh deb|zip|install BUILD_DIR STUB_DIR WORK_DIR}
build=${2:?} stubs=${3:?} work=${4:?}
source "$(dirname "$0")/test_report.sh"
begin_work "$work"

# same_stubs FOLDER: FOLDER holds both stubs as built.
same_stubs() {
  local stub
  for stub in Merovin.exe Poradex.exe; do
    cmp -s "$stubs/$stub" "$1/$stub" || fail "$kind: $1/$stub is not the built $stub"
  done
}

if [[ $kind == deb ]]; then
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack failed"; exit 1; }
  debs=("$work"/quorvex-sfx_*_*.deb)
  [[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { fail "no one quorvex-sfx .deb in $work"; exit 1; }
  deb=${debs[0]}
  files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sort | tr '\n' ' ')
  want="./usr/bin/quorvex-sfx ./usr/share/man/man1/quorvex-sfx.1.gz ./usr/share/quorvex-sfx/Merovin.exe"
  want+=" ./usr/share/quorvex-sfx/Poradex.exe "
  [[ $files == "$want" ]] || fail "deb: the package holds '$files', not '$want'"
  [[ $(dpkg-deb -f "$deb" Package) == quorvex-sfx ]] || fail "deb: the package is not named quorvex-sfx"
  dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "deb: no dependency on the C library"
  dpkg-deb -x "$deb" "$work/root"
  same_stubs "$work/root/usr/share/quorvex-sfx"
  # The packaged command knows the packaged stubs as its own: a stub alone
  # is a bare self-extractor of its program.
  command=$work/root/usr/bin/quorvex-sfx
  "$command" --help >"$work/help.txt" 2>&1 && grep -q "exit status: 0 all good" "$work/help.txt" ||
    fail "deb: the packaged command gives no help"
  for program in Merovin Poradex; do
    "$command" test "$work/root/usr/share/quorvex-sfx/$program.exe" >"$work/out.txt" 2>&1
    status=$?
    [[ $status -eq 2 ]] && grep -q "is a bare $program stub" "$work/out.txt" ||
      fail "deb: the packaged command does not take the packaged $program.exe for its own (status $status)"
  done
  # The manual page: it renders without a warning, carries the version the
  # command reports, and names every command and option the help names.
  manual=$work/root/usr/share/man/man1/quorvex-sfx.1.gz
  gzip -dc "$manual" >"$work/manual.1" || fail "deb: the manual page is not gzip"
  warnings=$(groff -man -ww -z "$work/manual.1" 2>&1)
  [[ -z $warnings ]] || fail "deb: the manual page renders with warnings: $warnings"
  version=$("$command" --version | head -n 1)
  grep -qF "\"$version\"" "$work/manual.1" || fail "deb: the manual page is not of $version"
  rendered=$(MANWIDTH=200 man -l "$manual" 2>/dev/null | col -b)
  "$command" --help >"$work/help.txt"
  commands=$(sed -n 's/^ *\(usage:\)\? *quorvex-sfx \([a-z][a-z]*\) .*/\2/p' "$work/help.txt")
  [[ -n $commands ]] || fail "deb: no command found in the help"
  for name in $commands; do
    grep -qE "^ *(quorvex-sfx )?$name( |$)" <<<"$rendered" || fail "deb: the manual page does not tell of $name"
    "$command" "$name" --help | grep -oE -- '(^| )--?[a-zA-Z][-a-zA-Z]*' | tr -d ' ' | sort -u >"$work/options.txt"
    while read -r option; do
      grep -qF -- "$option" <<<"$rendered" || fail "deb: the manual page does not tell of $name $option"
    done <"$work/options.txt"
  done
elif [[ $kind == zip ]]; then
  cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack failed"; exit 1; }
  zips=("$work"/quorvex-sfx-*-windows-i686.zip)
  [[ ${#zips[@]} -eq 1 && -f ${zips[0]} ]] || { fail "no one quorvex-sfx ZIP in $work"; exit 1; }
  zip=${zips[0]}
  top=$(basename "$zip" .zip)
  files=$(unzip -Z1 "$zip" | grep -v '/$' | sort | tr '\n' ' ')
  want="$top/Merovin.exe $top/Poradex.exe $top/README.md $top/quorvex-sfx.exe "
  [[ $files == "$want" ]] || fail "zip: the package holds '$files', not '$want'"
  unzip -q "$zip" -d "$work/unpacked" || fail "zip: unzip failed"
  same_stubs "$work/unpacked/$top"
  cmp -s "$build/bin/quorvex-sfx.exe" "$work/unpacked/$top/quorvex-sfx.exe" || fail "zip: quorvex-sfx.exe differs"
  cmp -s "$(dirname "$0")/../../README.md" "$work/unpacked/$top/README.md" || fail "zip: README.md differs"
else
  cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install failed"; exit 1; }
  files=$(cd "$work/prefix" && find . -type f | sort | tr '\n' ' ')
  want="./Merovin.exe ./Poradex.exe ./README.md ./quorvex-sfx.exe "
  [[ $files == "$want" ]] || fail "install: the prefix holds '$files', not '$want'"
  cmp -s "$build/bin/quorvex-sfx.exe" "$work/prefix/quorvex-sfx.exe" || fail "install: quorvex-sfx.exe differs"
  same_stubs "$work/prefix"
fi

[[ $failures -eq 0 ]] && echo "PASS $kind"
[[ $failures -eq 0 ]]
