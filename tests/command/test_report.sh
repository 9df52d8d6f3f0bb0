# Sourced by the package and reproducibility tests: a fresh work folder,
# and FAIL lines counted in $failures.
begin_work() {
  rm -rf "$1"
  mkdir -p "$1"
  failures=0
}

fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}
