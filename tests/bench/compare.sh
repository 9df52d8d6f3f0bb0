#!/usr/bin/env bash
# Times Merovin's decoders (sfx_bench, a native Release build without
# sanitizers) beside arj, 7z and unar on the same two archives: about 100 MB
# of mixed data (manual pages, documentation text, binaries and the test
# corpus) packed with arj -m1 and -m4. Prints each time and the ratio
# peer time / our time (above 1: we are faster).
# Usage: tests/bench/compare.sh [WORK_FOLDER]   (default /tmp/sfx_bench;
# ROUNDS=N runs each command N times, default 5)
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/bench/bench_common.sh"

for m in 1 4; do
  if [ ! -f "$work/bench_m$m.arj" ]; then
    (cd "$data" && arj a -m$m -y "$work/bench_m$m.arj" ./* > /dev/null)
  fi
done

out=$work/out
for m in 1 4; do
  archive=$work/bench_m$m.arj
  echo
  echo "== arj -m$m: $(stat -c %s "$archive") bytes"
  "$bench" "$archive" | sed 's/^/  sfx_bench: /'
  table_head
  measure "sfx_bench --check" "$bench" "$archive"; ours=$best
  measure "sfx_bench --write" sh -c "rm -rf '$out' && mkdir -p '$out' && '$bench' --write '$out' '$archive'"
  ours_write=$best
  measure "arj t" arj t "$archive"; arj_t=$best
  measure "7z t" 7z t "$archive"; seven=$best
  measure "unar -o (writing)" sh -c "rm -rf '$out' && unar -q -f -o '$out' '$archive'"; unar_t=$best
  echo "  ratios (peer / ours, best): arj t $(ratio "$arj_t" "$ours"), 7z t $(ratio "$seven" "$ours"), unar $(ratio "$unar_t" "$ours_write") (both writing)"
  rm -rf "$out"
done
