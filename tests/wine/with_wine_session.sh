#!/usr/bin/env bash
# Runs COMMAND inside one Wine session: one virtual display and one
# persistent wineserver for the whole command, on a Wine prefix kept in the
# build tree, then stops both and exits with the command's status.
#
#   with_wine_session.sh [--build-dir DIR] COMMAND [ARGS...]
#
# The prefix is DIR/wineprefix (DIR defaults to the repository's build/);
# SFX_WINEPREFIX names another one. It is reused while it is healthy and
# made anew with `wineboot -i` otherwise. Exported for COMMAND: DISPLAY,
# WINEPREFIX, WINEDEBUG, WINEDLLOVERRIDES, TZ and SFX_WINE_SESSION=1.
#
# The display is a fresh Xvfb on a free display number, unless
# SFX_USE_DISPLAY=1 and $DISPLAY already answers. Works as root, without a
# display and without standard input (CI). Inside a running session the
# command is simply run.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build_dir=$repo/build
if [[ ${1:-} == --build-dir ]]; then
  [[ $# -ge 2 ]] || { echo "with_wine_session.sh: --build-dir needs a folder" >&2; exit 2; }
  build_dir=$2
  shift 2
fi
if [[ $# -eq 0 ]]; then
  echo "usage: with_wine_session.sh [--build-dir DIR] COMMAND [ARGS...]" >&2
  exit 2
fi

say() { echo "wine session: $*" >&2; }

# Nested use (a script that opens a session, run by a command that already
# has one) shares the outer session.
if [[ ${SFX_WINE_SESSION:-} == 1 && -n ${WINEPREFIX:-} && -n ${DISPLAY:-} ]]; then
  exec "$@"
fi

for tool in wine wineserver wineboot Xvfb timeout flock; do
  command -v "$tool" >/dev/null || { say "'$tool' is missing (scripts/install_deps.sh installs it)"; exit 127; }
done

mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)
export WINEPREFIX=${SFX_WINEPREFIX:-$build_dir/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No prompts to install Mono or Gecko: nothing here needs them.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# A zone with daylight saving, so that time-stamp conversions are exercised
# whatever zone the machine is set to (SFX_TZ picks another).
export TZ=${SFX_TZ:-Europe/Berlin}
export WINEARCH=win32
unset WINESERVER
mkdir -p "$(dirname "$WINEPREFIX")"

xvfb_pid=
server_started=
lock_fd=

stop_session() {
  if [[ -n $server_started ]]; then
    wineserver -k 2>/dev/null
    # -w returns once the server has gone (and with it the prefix is saved).
    timeout 20 wineserver -w 2>/dev/null
  fi
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
}
child=
# A signal stops the command too; the EXIT trap then ends the session.
stop_child() { [[ -z $child ]] || kill -"$1" "$child" 2>/dev/null; }
trap stop_session EXIT
trap 'stop_child INT; exit 130' INT
trap 'stop_child TERM; exit 143' TERM
trap 'stop_child HUP; exit 129' HUP

# One session per prefix at a time: a second one would share the wineserver
# and stop it under the first.
exec {lock_fd}>"$WINEPREFIX.lock"
if ! flock -n "$lock_fd"; then
  say "waiting for another session on $WINEPREFIX"
  flock "$lock_fd"
fi

# The display.
display_ok() { xdpyinfo -display "$1" >/dev/null 2>&1 || xset -display "$1" q >/dev/null 2>&1; }
if [[ ${SFX_USE_DISPLAY:-} == 1 && -n ${DISPLAY:-} ]] && display_ok "$DISPLAY"; then
  say "using display $DISPLAY"
else
  display_file=$(mktemp)
  # -displayfd: Xvfb picks a free number and writes it once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$display_file" </dev/null \
    >/dev/null 2>&1 {lock_fd}>&- &
  xvfb_pid=$!
  for ((i = 0; i < 100; i++)); do
    [[ -s $display_file ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  number=$(tr -dc 0-9 <"$display_file")
  rm -f "$display_file"
  if [[ -z $number ]]; then
    say "Xvfb did not start"
    exit 1
  fi
  export DISPLAY=:$number
fi

# The prefix: healthy when a complete boot left its mark and its files.
prefix_healthy() {
  [[ -f $WINEPREFIX/.sfx-ready && -f $WINEPREFIX/system.reg && -f $WINEPREFIX/user.reg &&
     -f $WINEPREFIX/drive_c/windows/system32/kernel32.dll && -L $WINEPREFIX/dosdevices/c: ]]
}
if ! prefix_healthy; then
  say "creating the Wine prefix $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  if ! timeout 180 wineboot -i </dev/null >/dev/null 2>&1 {lock_fd}>&-; then
    say "wineboot -i failed"
    wineserver -k 2>/dev/null
    exit 1
  fi
  # Wait for the server to write the registry before the prefix counts.
  timeout 60 wineserver -w 2>/dev/null
  if [[ ! -f $WINEPREFIX/system.reg || ! -f $WINEPREFIX/drive_c/windows/system32/kernel32.dll ]]; then
    say "wineboot left an incomplete prefix"
    exit 1
  fi
  touch "$WINEPREFIX/.sfx-ready"
fi

# The one wineserver of the run. A server still running on the prefix is
# left over from a session that died (this one holds the prefix's lock).
if wineserver -k 2>/dev/null; then
  timeout 20 wineserver -w 2>/dev/null
fi
if ! wineserver -p {lock_fd}>&-; then
  say "wineserver -p failed"
  exit 1
fi
server_started=1
# The first program of a session starts Wine's own background processes
# (services, the desktop's explorer), which live as long as the server and
# keep the descriptors they inherited: started here, they hold none of the
# command's output pipes, which CTest would otherwise wait on to its timeout.
timeout 120 wine cmd.exe /c exit 0 </dev/null >/dev/null 2>&1 {lock_fd}>&-
export SFX_WINE_SESSION=1

# In CI standard input may be closed: give the command an empty one.
{ true 9<&0; } 2>/dev/null || exec </dev/null
# In the background, so that a signal reaches the traps at once; the
# command keeps this script's standard input.
"$@" 0<&0 {lock_fd}>&- &
child=$!
wait "$child"
status=$?
child=
exit "$status"
