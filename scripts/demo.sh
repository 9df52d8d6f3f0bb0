#!/usr/bin/env bash
# The main job: builds both stubs for Windows, makes self-extracting demos
# from a few sample files, opens them under Wine on a virtual display and
# saves screenshots of what a user sees:
#
#   build/demo/merovin_demo.png   Merovin's main dialog listing an ARJ archive
#   build/demo/merovin_bare.png   the bare Merovin's no-archive message box
#   build/demo/poradex_demo.png   Poradex's main dialog listing an LZH archive
#
# Usage: scripts/demo.sh  (as root on a fresh machine it installs what it
# needs first; SFX_SKIP_INSTALL=1 skips that. The Windows build is the one
# scripts/test.sh uses, build/windows; SFX_BUILD_DIR moves build/ and
# SFX_WIN_BUILD names another Windows build folder).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${SFX_BUILD_DIR:-$repo/build}
win_build=${SFX_WIN_BUILD:-$build/windows}
mkdir -p "$win_build"
win_build=$(cd "$win_build" && pwd)
mkdir -p "$build/demo"
demo=$(cd "$build/demo" && pwd)

say() { echo "demo: $*" >&2; }

# Inside the Wine session (the script runs itself there, see the end).
#
# Starts a program, waits for its top-level window with the given caption,
# saves that window as PNG, then closes the program as its close box
# would (taskkill without /f sends WM_CLOSE) and waits for its end.
shoot() {
  local caption=$1 picture=$2 folder=$3 program=$4
  (cd "$folder" && exec wine "$program" >/dev/null 2>&1) &
  local pid=$! window=
  for ((i = 0; i < 150; i++)); do
    window=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$caption\":" | awk '{print $1}' | head -n 1)
    [[ -n $window ]] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  if [[ -z $window ]]; then
    say "no window \"$caption\" appeared for $program"
    kill "$pid" 2>/dev/null || true
    return 1
  fi
  sleep 1  # let it paint
  import -window "$window" "$picture"
  # A blank capture (nothing painted yet) has one or two colours.
  local colours
  colours=$(identify -format '%k' "$picture" 2>/dev/null || echo 0)
  if [[ $colours -lt 4 ]]; then
    say "$picture looks blank ($colours colours)"
    return 1
  fi
  echo "$picture"
  timeout 20 wine taskkill /im "$(basename "$program")" >/dev/null 2>&1 || true
  local status=0
  for ((i = 0; i < 50; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$pid" 2>/dev/null; then
    say "$program did not close; stopping it"
    kill "$pid" 2>/dev/null || true
  fi
  wait "$pid" || status=$?
  [[ $status -eq 0 ]] || say "$program ended with exit code $status"
}

if [[ ${1:-} == --inside-session ]]; then
  # Wine draws the window frames itself: there is no window manager on the
  # virtual display, and the captions belong in the pictures.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
  mkdir -p "$demo/merovin_out" "$demo/poradex_out"
  failed=0
  shoot "Quorvex SFX Pro Editon..." "$demo/merovin_demo.png" "$demo/merovin_out" \
    "$demo/MerovinDemo.exe" || failed=1
  shoot "Quorvex Arj SFX" "$demo/merovin_bare.png" "$demo" "$demo/Merovin.exe" || failed=1
  shoot "Quorvex SFX Pro Editon..." "$demo/poradex_demo.png" "$demo/poradex_out" \
    "$demo/PoradexDemo.exe" || failed=1
  exit "$failed"
fi

# 1. What the demo needs: the toolchains, the archivers, Wine, Xvfb and
# ImageMagick.
if [[ ${SFX_SKIP_INSTALL:-} != 1 ]]; then
  if [[ $(id -u) -eq 0 ]]; then
    mkdir -p "$demo"
    if ! bash "$repo/scripts/install_deps.sh" >"$demo/install.log" 2>&1; then
      cat "$demo/install.log" >&2
      say "installing the dependencies failed"
      exit 1
    fi
  else
    say "not root: skipping scripts/install_deps.sh (run it as root if something is missing)"
  fi
fi

# 2. Both stubs.
if [[ ! -f $win_build/CMakeCache.txt ]]; then
  cmake -G Ninja -S "$repo" -B "$win_build" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-i686.cmake" >/dev/null
fi
ninja -C "$win_build" Merovin Poradex >/dev/null
say "built $win_build/bin/Merovin.exe ($(stat -c %s "$win_build/bin/Merovin.exe") bytes)" \
  "and $win_build/bin/Poradex.exe ($(stat -c %s "$win_build/bin/Poradex.exe") bytes)"

# 3. Sample files in a few folders, with fixed time stamps.
rm -rf "$demo/sample" "$demo/merovin_out" "$demo/poradex_out"
mkdir -p "$demo/sample/docs/notes" "$demo/sample/data"
printf 'Quorvex self-extractor demo.\r\nPick a folder and press Extract.\r\n' >"$demo/sample/readme.txt"
for ((i = 1; i <= 40; i++)); do
  printf 'Chapter %d: members, folders and time stamps.\r\n' "$i"
done >"$demo/sample/docs/guide.txt"
printf 'Buy milk.\r\nWater the plants.\r\n' >"$demo/sample/docs/notes/todo.txt"
for ((i = 1; i <= 200; i++)); do printf '%d,%d,%d\r\n' "$i" $((i * i)) $((i * 7 % 13)); done \
  >"$demo/sample/data/squares.csv"
find "$demo/sample" -exec touch -d '2024-05-17 10:30:00' {} +

# 4. The self-extracting files: stub and archive, byte for byte.
rm -f "$demo/sample.arj" "$demo/sample.lzh"
(cd "$demo/sample" && arj a -m0 -r -y "$demo/sample.arj" '*' >/dev/null)
cat "$win_build/bin/Merovin.exe" "$demo/sample.arj" >"$demo/MerovinDemo.exe"
cp "$win_build/bin/Merovin.exe" "$demo/Merovin.exe"
# Poradex: an LZH archive (level 2, -lh5-) from jlha.
(cd "$demo/sample" && jlha a "$demo/sample.lzh" readme.txt docs/guide.txt docs/notes/todo.txt \
  data/squares.csv >/dev/null)
cat "$win_build/bin/Poradex.exe" "$demo/sample.lzh" >"$demo/PoradexDemo.exe"
say "made $demo/MerovinDemo.exe and $demo/PoradexDemo.exe"

# 5. Under Wine, in a session of its own (its prefix lives in build/demo).
rm -f "$demo"/*.png
"$repo/tests/wine/with_wine_session.sh" --build-dir "$demo" "$0" --inside-session
say "screenshots saved; the self-extracting demos are in $demo"
