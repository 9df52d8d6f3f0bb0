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
  table_begin
  table_add "sfx_bench --check" "'$bench' '$archive'"
  table_add "sfx_bench --write" "rm -rf '$out' && mkdir -p '$out' && '$bench' --write '$out' '$archive'"
  table_add "arj t" "arj t '$archive'"
  table_add "7z t" "7z t '$archive'"
  table_add "unar -o (writing)" "rm -rf '$out' && unar -q -f -o '$out' '$archive'"
  table_run
  echo "  ratios (peer / ours, best): arj t $(ratio "${bests[2]}" "${bests[0]}")," \
    "7z t $(ratio "${bests[3]}" "${bests[0]}"), unar $(ratio "${bests[4]}" "${bests[1]}") (both writing)"
  rm -rf "$out"
done
