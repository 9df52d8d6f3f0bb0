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
