# What the command's test scripts share; sourced, with $work set to the
# script's work folder.

# Empties the work folder, makes $work its absolute path and goes there.
enter_fresh_work_folder() {
  rm -rf "$work"
  mkdir -p "$work"
  work=$(cd "$work" && pwd)
  cd "$work" || exit 2
}

failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

# small_drive_outcome NAME LOG STATUS: what cases run on a small drive
# (with_small_drive.sh, ending with exit STATUS) wrote to LOG, their PASS and
# FAIL lines shown and their closing "failures=N" counted; a SKIP line for
# NAME when the drive could not be mounted.
small_drive_outcome() {
  if [[ $3 -eq 77 ]]; then
    echo "SKIP $1: no right to mount a small drive"
    return
  fi
  grep -E '^(PASS|FAIL|    )' "$2"
  local counted
  counted=$(sed -n 's/^failures=//p' "$2")
  failures=$((failures + ${counted:-1}))
}
