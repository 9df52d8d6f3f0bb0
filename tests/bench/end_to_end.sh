#!/usr/bin/env bash
# The program users run, timed as they run it: the real stubs under Wine
# extract the benchmark tree (tree_archives.sh: the documentation tree, some
# thousands of files in hundreds of folders) with stored paths and
# "Overwrite (don't ask)", driven by the end-to-end driver, which times
# each run from the click on "&Extract" to the closing report. In the same
# run, on the same archive, the commands taking turns round after round:
# sfx_bench --write natively and its Windows build under Wine (the same
# decoders and the same stored paths, without the dialog), and `7z x`.
# Every output is then checked against the tree, file by file.
# Prints each time and the ratios of the stub's time to the others'
# (above 1: the stub is slower).
#
# Usage: tests/bench/end_to_end.sh [WORK_FOLDER]   (default /tmp/sfx_bench;
# ROUNDS=N runs each command N times, default 5; BENCH_E2E names the
# archives, default "arj-m4 lzh-lh5-level1"; also arj-m1 and lzh-lh1-level2,
# any of -m0..-m4 and lh1/lh5 with levels 1 and 2)
root=$(cd "$(dirname "$0")/../.." && pwd)
BENCH_SETS=tree
bench_windows_targets="sfx_bench Merovin Poradex sfx_wine_driver"
source "$root/tests/bench/bench_common.sh"
source "$root/tests/bench/e2e_common.sh"
out_native=$work/e2e_native
out_wine=$work/e2e_wine
out_7z=$work/e2e_7z
echo "medians and bests of $rounds rounds"

# e2e_table PROGRAM ARCHIVE [--lzh]
e2e_table() {
  local program=$1 archive=$2 lzh=${3:-}
  archive_heading "tree, $(basename "$archive") through $program" "$archive" "$tree_bytes"
  table_begin
  table_add "$program.exe under Wine (click to report)" "$(e2e_stub_command "$program" "$archive")" self \
    "rm -rf '$run'"
  table_add "sfx_bench.exe ${lzh:+$lzh }--write (Wine)" "wine '$wine_bench' $lzh --write '$out_wine' '$archive'" self \
    "rm -rf '$out_wine' && mkdir -p '$out_wine'"
  table_add "sfx_bench ${lzh:+$lzh }--write" "'$bench' $lzh --write '$out_native' '$archive'" outside \
    "rm -rf '$out_native' && mkdir -p '$out_native'"
  table_add "7z x" "7z x -y -o'$out_7z' '$archive'" outside "rm -rf '$out_7z'"
  table_run
  echo "  ratios ($program under Wine / other): sfx_bench --write $(ratios_of 0 2)," \
    "7z x $(ratios_of 0 3), sfx_bench.exe --write under Wine $(ratios_of 0 1)"
  # Under Wine paths that differ only in case are one file, as on Windows.
  local faults=0
  python3 "$root/tests/bench/tree_matches.py" "$tree" "$run/out" --case-blind | sed "s/^/  $program: /" || faults=1
  python3 "$root/tests/bench/tree_matches.py" "$tree" "$out_wine" --case-blind | sed 's/^/  sfx_bench.exe: /' || faults=1
  python3 "$root/tests/bench/tree_matches.py" "$tree" "$out_native" | sed 's/^/  sfx_bench: /' || faults=1
  python3 "$root/tests/bench/tree_matches.py" "$tree" "$out_7z" | sed 's/^/  7z: /' || faults=1
  rm -rf "$run" "$out_wine" "$out_native" "$out_7z"
  return $faults
}

e2e_each_archive e2e_table
