#!/usr/bin/env bash
# Times Merovin's decoders (sfx_bench: a native Release build without
# sanitizers, and the Windows build under Wine) beside arj, 7z and unar on
# the same archives packed with arj -m1 and -m4: about 100 MB of mixed data
# (manual pages, documentation text, binaries and the test corpus), and the
# benchmark tree (tree_archives.sh). Prints each time and the ratio
# peer time / our time (above 1: we are faster), of the medians and, in
# brackets, of the best runs.
# Usage: tests/bench/compare.sh [WORK_FOLDER]   (default /tmp/sfx_bench;
# ROUNDS=N runs each command N times, default 5; BENCH_SETS="corpus" or
# "tree" times one set only; BENCH_WINE=0 leaves out the Windows build)
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/bench/bench_common.sh"

out=$work/out
# arj_table TITLE ARCHIVE OUTPUT_BYTES
arj_table() {
  local archive=$2 peers
  archive_heading "$1" "$archive" "$3"
  "$bench" "$archive" | sed 's/^/  sfx_bench: /'
  table_begin
  add_own_rows "" "$archive"
  peers=${#commands[@]}
  table_add "sfx_bench --write" "rm -rf '$out' && mkdir -p '$out' && '$bench' --write '$out' '$archive'"
  table_add "arj t" "arj t '$archive'"
  table_add "7z t" "7z t '$archive'"
  table_add "unar -o (writing)" "rm -rf '$out' && unar -q -f -o '$out' '$archive'"
  table_run
  echo "  ratios (peer / ours): 7z t $(ratios_of $((peers + 2)) 0), arj t $(ratios_of $((peers + 1)) 0)," \
    "unar $(ratios_of $((peers + 3)) "$peers") (both writing)"
  aim_line "7z t" $((peers + 2)) 0 1.5
  own_rows_summary
  rm -rf "$out"
}

for m in 1 4; do
  case " $sets " in *" corpus "*)
    if [ ! -f "$work/bench_m$m.arj" ]; then
      (cd "$data" && arj a -m$m -y "$work/bench_m$m.arj" ./* > /dev/null)
    fi
    arj_table "corpus, arj -m$m" "$work/bench_m$m.arj" "$original"
  esac
  case " $sets " in *" tree "*)
    arj_table "tree, arj -m$m -r" "$(tree_arj_archive $m)" "$tree_bytes"
  esac
done
