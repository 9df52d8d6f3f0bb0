#!/usr/bin/env bash
# Both stubs at 96, 144 and 192 DPI: dpi_check.exe starts each with a small
# archive and checks its dialogs; a screenshot of each dialog is saved in
# WORK_DIR/screens. The DPI is Wine's LogPixels, which the session's own
# prefix must keep at 96 for the other tests: these runs use a prefix of
# their own (PREFIX, kept between runs), set to each DPI in turn, with its
# own wineserver on the session's display.
#
#   dpi_check.sh DPI_CHECK.exe STUB_DIR WORK_DIR PREFIX
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wine_dir=$(cd "$here/.." && pwd)

if [[ ${1:-} != --inside ]]; then
  checker=${1:?usage: dpi_check.sh DPI_CHECK.exe STUB_DIR WORK_DIR PREFIX}
  stubs=${2:?} work=${3:?} prefix=${4:?}
  if [[ ${SFX_WINE_SESSION:-} != 1 || -z ${DISPLAY:-} ]]; then
    exec "$wine_dir/wine_run.sh" "$checker"  # reports the missing session
  fi
  for tool in arj jlha lhasa import; do
    command -v "$tool" >/dev/null || { echo "dpi_check.sh: '$tool' is missing" >&2; exit 2; }
  done
  rm -rf "$work"
  mkdir -p "$work/tree/docs" "$work/screens"
  work=$(cd "$work" && pwd)
  printf 'read me first\r\n' >"$work/tree/readme.txt"
  for ((i = 0; i < 400; i++)); do printf 'line %d of the guide\r\n' "$i"; done >"$work/tree/docs/guide.txt"
  (cd "$work/tree" && arj a -r -y "$work/small.arj" readme.txt docs/guide.txt >/dev/null &&
    jlha aq "$work/small.lzh" readme.txt docs/guide.txt >/dev/null) ||
    { echo "dpi_check.sh: the archivers failed" >&2; exit 2; }
  # Both archives hold the two files whole, by their own archivers' tests.
  [[ $(arj l "$work/small.arj" | grep -c 'guide.txt\|readme.txt') -eq 2 ]] && arj t "$work/small.arj" >/dev/null &&
    [[ $(lhasa l "$work/small.lzh" | grep -c 'guide.txt\|readme.txt') -eq 2 ]] && lhasa t "$work/small.lzh" >/dev/null ||
    { echo "dpi_check.sh: the test archives are not whole" >&2; exit 2; }
  cat "$stubs/Merovin.exe" "$work/small.arj" >"$work/Merovin-small.exe"
  cat "$stubs/Poradex.exe" "$work/small.lzh" >"$work/Poradex-small.exe"
  # A session of its own on PREFIX, sharing the display.
  exec env -u SFX_WINE_SESSION SFX_WINEPREFIX="$prefix" SFX_USE_DISPLAY=1 \
    "$wine_dir/with_wine_session.sh" bash "$0" --inside "$checker" "$work"
fi

checker=$2 work=$3
failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

set_dpi() {
  local key
  for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    wine reg add "$key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 || fail "LogPixels $1 not set in $key"
  done
}

# wait_then_shoot RUN NAME PID: once the checker says the dialog NAME is
# up, a screenshot, then it goes on.
wait_then_shoot() {
  local run=$1 name=$2 pid=$3 shot=$4
  for ((i = 0; i < 600; i++)); do
    [[ -e $run/ready-$name ]] && break
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  [[ -e $run/ready-$name ]] || return 0
  import -display "$DISPLAY" -window root "$shot" 2>/dev/null || fail "no screenshot $shot"
  touch "$run/shot-$name"
}

# No window manager runs on the display: Wine draws the frames itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
for dpi in 96 144 192; do
  set_dpi "$dpi"
  for stub in Merovin Poradex; do
    run=$work/run-$stub-$dpi
    mkdir -p "$run/out"
    printf 'seeded\r\n' >"$run/out/readme.txt"
    echo "== $stub at $dpi DPI"
    "$wine_dir/wine_run.sh" "$checker" "$work/$stub-small.exe" "$dpi" "$run" &
    pid=$!
    wait_then_shoot "$run" main "$pid" "$work/screens/$stub-$dpi-main.png"
    wait_then_shoot "$run" ask "$pid" "$work/screens/$stub-$dpi-question.png"
    wait "$pid" || fail "$stub at $dpi DPI: dpi_check failed"
    # The question was answered No: the seeded file stays, the other member is written.
    [[ $(cat "$run/out/readme.txt") == $'seeded\r' ]] || fail "$stub at $dpi DPI: readme.txt was replaced"
    cmp -s "$work/tree/docs/guide.txt" "$run/out/docs/guide.txt" || fail "$stub at $dpi DPI: docs/guide.txt not written whole"
  done
done
set_dpi 96
echo "screenshots: $work/screens"
[[ $failures -eq 0 ]] && echo "dpi_check.sh: all passed"
exit $((failures > 0))
