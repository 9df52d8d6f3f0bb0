#!/usr/bin/env bash
# What a user installs: the Debian package CPack builds from the native tree
# (the command and both stubs, the stubs the very bytes the command
# carries), or what `cmake --install` puts in a prefix from the Windows tree.
#
#   package_test.sh deb BUILD_DIR STUB_DIR WORK_DIR
#   package_test.sh install BUILD_DIR STUB_DIR WORK_DIR
set -uo pipefail
kind=${1:?usage: package_test.sh deb|install BUILD_DIR STUB_DIR WORK_DIR}
build=${2:?} stubs=${3:?} work=${4:?}
rm -rf "$work"
mkdir -p "$work"
failures=0

fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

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
  want="./usr/bin/quorvex-sfx ./usr/share/quorvex-sfx/Merovin.exe ./usr/share/quorvex-sfx/Poradex.exe "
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
else
  cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install failed"; exit 1; }
  files=$(cd "$work/prefix" && find . -type f | sort | tr '\n' ' ')
  want="./Merovin.exe ./Poradex.exe ./quorvex-sfx.exe "
  [[ $files == "$want" ]] || fail "install: the prefix holds '$files', not '$want'"
  cmp -s "$build/bin/quorvex-sfx.exe" "$work/prefix/quorvex-sfx.exe" || fail "install: quorvex-sfx.exe differs"
  same_stubs "$work/prefix"
fi

[[ $failures -eq 0 ]] && echo "PASS $kind"
[[ $failures -eq 0 ]]
