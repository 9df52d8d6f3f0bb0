#!/usr/bin/env bash
# Runs one Windows program under Wine inside the session that
# with_wine_session.sh opened (CTest uses this as the Windows build's
# emulator). Never waits forever: the run is cut after SFX_WINE_TIMEOUT
# seconds (default 100) and then counts as failed.
#
#   wine_run.sh PROGRAM.exe [ARGS...]
set -uo pipefail

if [[ ${SFX_WINE_SESSION:-} != 1 || -z ${WINEPREFIX:-} || -z ${DISPLAY:-} ]]; then
  cat >&2 <<'EOF'
wine_run.sh: no Wine session. Run the Windows tests inside one, e.g.
  tests/wine/with_wine_session.sh --build-dir BUILD ctest --test-dir BUILD
EOF
  exit 2
fi
if [[ $# -eq 0 ]]; then
  echo "usage: wine_run.sh PROGRAM.exe [ARGS...]" >&2
  exit 2
fi
export WINEDEBUG=${WINEDEBUG:--all}
limit=${SFX_WINE_TIMEOUT:-100}
timeout --kill-after=10 "$limit" wine "$@"
status=$?
if [[ $status -eq 124 || $status -eq 137 ]]; then
  echo "wine_run.sh: $1 still ran after $limit s and was stopped" >&2
fi
exit "$status"
