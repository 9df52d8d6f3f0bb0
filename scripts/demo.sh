#!/usr/bin/env bash
# The main job: builds quorvex-sfx and both stubs (the release tree of the
# README), makes self-extracting demos from a folder of sample files with
# `quorvex-sfx make FOLDER`, runs them under Wine on a virtual display as a user
# would, checks what they extracted against the samples and saves
# screenshots of what a user sees:
#
#   build/demo/merovin_demo.png       Merovin's main dialog listing an ARJ archive
#   build/demo/merovin_done.png       the same dialog once the members are extracted
#   build/demo/merovin_overwrite.png  the question when a file exists already (a second Extract)
#   build/demo/merovin_bare.png       the bare Merovin's no-archive message box
#   build/demo/poradex_demo.png       Poradex's main dialog listing an LZH archive
#   build/demo/poradex_done.png       the same dialog once the members are extracted
#   build/demo/publisher_demo.png     Poradex made with --title and --dest: its caption, its folder
#
# Each demo extracts into C:\Downloads\merovin (or poradex) of the session's
# Wine prefix, build/demo/wineprefix; the publisher's into the prefix's
# %LOCALAPPDATA%\Quorvex Demo, as its --dest says.
#
# Usage: scripts/demo.sh  (as root on a fresh machine it installs what it
# needs first; SFX_SKIP_INSTALL=1 skips that. SFX_BUILD_DIR moves build/;
# SFX_RELEASE_BUILD names another release build folder).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${SFX_BUILD_DIR:-$repo/build}
release=${SFX_RELEASE_BUILD:-$build/release}
mkdir -p "$build/demo"
demo=$(cd "$build/demo" && pwd)

say() { echo "demo: $*" >&2; }

# ------------------------------------------------ inside the Wine session
# (the script runs itself there, see the end)

# wait_window CAPTION PID: the id of the first top-level window with that
# caption, once it shows; nothing when PID ends first or 30 s pass.
wait_window() {
  local caption=$1 pid=$2 window
  for ((i = 0; i < 150; i++)); do
    window=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$caption\":" | awk '{print $1}' | head -n 1)
    [[ -n $window ]] && { echo "$window"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

# capture WINDOW PICTURE: the window as PNG, once it has painted.
capture() {
  sleep 1
  import -window "$1" "$2"
  # A blank capture (nothing painted yet) has one or two colours.
  local colours
  colours=$(identify -format '%k' "$2" 2>/dev/null || echo 0)
  if [[ $colours -lt 4 ]]; then
    say "$2 looks blank ($colours colours)"
    return 1
  fi
  echo "$2"
}

# press WINDOW KEY: the key as a user types it into the window. There is no
# window manager on the virtual display, so the window is given the input
# focus first; the key goes through the X server as typed keys do.
press() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  sleep 0.3
  xdotool key --clearmodifiers "$2"
}

# start FOLDER PROGRAM: PROGRAM runs under Wine in FOLDER; its process in $started.
start() {
  (cd "$1" && exec wine "$2" >/dev/null 2>&1) &
  started=$!
}

# finish PROGRAM PID: closes it as its close box would (taskkill without /f
# sends WM_CLOSE) and waits for its end.
finish() {
  local program=$1 pid=$2 status=0
  timeout 20 wine taskkill /im "$(basename "$program")" >/dev/null 2>&1 || true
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

# same_tree NAME EXTRACTED: the samples' files, each with its bytes, are in
# EXTRACTED (and nothing else); the members are named from the folder's own
# name, "sample", down.
same_tree() {
  local want got
  want=$(cd "$demo/sample" && find . -type f -exec md5sum {} + | sort -k 2)
  got=$(cd "$2" && find . -type f -exec md5sum {} + | sort -k 2)
  if [[ -n $got && $want == "$got" ]]; then
    say "$1 extracted all $(wc -l <<<"$want") files of the sample, byte for byte"
  else
    say "$1 did not extract the sample as it is: $(diff <(echo "$want") <(echo "$got") | head -n 5)"
    return 1
  fi
}

# One self-extractor as its receiver meets it: the dialog, Extract (Enter,
# the default button), the dialog once it is done; with OVERWRITE, Extract
# once more, which meets the files just written and asks.
run_demo() {
  # A folder as a receiver's might be: the dialog shows it as C:\Downloads\...
  local name=$1 program=$2 overwrite=${3:-} out=$WINEPREFIX/drive_c/Downloads/$1 window question
  rm -rf "$out"
  mkdir -p "$out"
  start "$out" "$program"
  local pid=$started
  window=$(wait_window "Quorvex SFX Pro Editon..." "$pid") || { say "no dialog appeared for $program"; return 1; }
  capture "$window" "$demo/${name}_demo.png" || return 1
  press "$window" Return
  sleep 3
  capture "$window" "$demo/${name}_done.png" || return 1
  same_tree "$name" "$out/sample" || return 1
  if [[ -n $overwrite ]]; then
    # The extracted entries are unselected now: "Select &All" first.
    press "$window" alt+a
    sleep 0.5
    press "$window" Return
    question=$(wait_window "Confirm overwrite of..." "$pid") || { say "no overwrite question appeared"; return 1; }
    capture "$question" "$demo/${name}_overwrite.png" || return 1
    # "No" to this file and to each one after it.
    for ((i = 0; i < 10; i++)); do
      question=$(xwininfo -root -tree 2>/dev/null | grep -F '"Confirm overwrite of...":' | awk '{print $1}' | head -n 1)
      [[ -z $question ]] && break
      press "$question" Escape
      sleep 0.5
    done
  fi
  finish "$program" "$pid"
}

# A self-extractor as a publisher makes it: its own caption, and a known
# folder as the destination it starts with.
run_publisher() {
  local program=$demo/PublisherDemo.exe window local_data out
  local_data=$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
  out=$(winepath -u "$local_data\Quorvex Demo" 2>/dev/null)
  [[ -n $out ]] || { say "no local application data folder in the Wine prefix"; return 1; }
  rm -rf "$out"
  start "$demo" "$program"
  local pid=$started
  window=$(wait_window "Quorvex Demo Setup" "$pid") || { say "no dialog captioned by --title appeared"; return 1; }
  capture "$window" "$demo/publisher_demo.png" || return 1
  press "$window" Return
  sleep 3
  same_tree publisher "$out/sample" || return 1
  finish "$program" "$pid"
}

# The bare stub: its message box, closed with Enter.
run_bare() {
  start "$demo" "$demo/Merovin.exe"
  local pid=$started window
  window=$(wait_window "Quorvex Arj SFX" "$pid") || { say "no message box appeared for the bare stub"; return 1; }
  capture "$window" "$demo/merovin_bare.png" || return 1
  press "$window" Return
  finish "$demo/Merovin.exe" "$pid"
}

if [[ ${1:-} == --inside-session ]]; then
  # Wine draws the window frames itself: there is no window manager on the
  # virtual display, and the captions belong in the pictures.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
  # Wine's own fonts (fonts-wine) in the prefix's Fonts folder, where this
  # Wine looks for them: Marlett draws the caption buttons, which show as
  # the letters "0 1 r" without it.
  fonts=$WINEPREFIX/drive_c/windows/Fonts
  mkdir -p "$fonts"
  for font in /usr/share/wine/fonts/*; do
    [[ -e $fonts/$(basename "$font") ]] || ln -s "$font" "$fonts/"
  done
  failed=0
  run_demo merovin "$demo/MerovinDemo.exe" overwrite || failed=1
  run_bare || failed=1
  run_demo poradex "$demo/PoradexDemo.exe" || failed=1
  run_publisher || failed=1
  exit "$failed"
fi

# ------------------------------------------------------------ the demo

# 1. What the demo needs: the toolchains, the archivers, Wine with its
# fonts, Xvfb, xdotool and ImageMagick.
if [[ ${SFX_SKIP_INSTALL:-} != 1 ]]; then
  if [[ $(id -u) -eq 0 ]]; then
    if ! bash "$repo/scripts/install_deps.sh" >"$demo/install.log" 2>&1; then
      cat "$demo/install.log" >&2
      say "installing the dependencies failed"
      exit 1
    fi
  else
    say "not root: skipping scripts/install_deps.sh (run it as root if something is missing)"
  fi
fi

# 2. quorvex-sfx and both stubs, as the README builds them.
if [[ ! -f $release/CMakeCache.txt ]]; then
  cmake -G Ninja -S "$repo" -B "$release" -DCMAKE_BUILD_TYPE=Release -DSFX_TESTS=OFF >/dev/null
fi
cmake --build "$release" >/dev/null
command=$release/bin/quorvex-sfx
say "built $command: $("$command" --version | tr '\n' ' ')"

# 3. Sample files in a few folders, with fixed time stamps.
rm -rf "$demo/sample"
mkdir -p "$demo/sample/docs/notes" "$demo/sample/data"
printf 'Quorvex self-extractor demo.\r\nPick a folder and press Extract.\r\n' >"$demo/sample/readme.txt"
for ((i = 1; i <= 40; i++)); do
  printf 'Chapter %d: members, folders and time stamps.\r\n' "$i"
done >"$demo/sample/docs/guide.txt"
printf 'Buy milk.\r\nWater the plants.\r\n' >"$demo/sample/docs/notes/todo.txt"
for ((i = 1; i <= 200; i++)); do printf '%d,%d,%d\r\n' "$i" $((i * i)) $((i * 7 % 13)); done \
  >"$demo/sample/data/squares.csv"
find "$demo/sample" -exec touch -d '2024-05-17 10:30:00' {} +

# 4. The self-extracting files, packed from the folder and checked by
# quorvex-sfx: Poradex with its default method, Merovin with ARJ's method 1.
"$command" make "$demo/sample" -o "$demo/PoradexDemo.exe" >&2
"$command" make "$demo/sample" --method arj1 -o "$demo/MerovinDemo.exe" >&2
"$command" make "$demo/sample" --title "Quorvex Demo Setup" --dest "%LOCALAPPDATA%\Quorvex Demo" \
  -o "$demo/PublisherDemo.exe" >&2
cp "$release/stubs/bin/Merovin.exe" "$demo/Merovin.exe"

# 5. Under Wine, in a session of its own (its prefix lives in build/demo).
rm -f "$demo"/*.png
"$repo/tests/wine/with_wine_session.sh" --build-dir "$demo" "$0" --inside-session
say "screenshots saved; the self-extracting demos are in $demo"
