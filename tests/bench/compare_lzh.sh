#!/usr/bin/env bash
# Times Poradex's decoders (sfx_bench --lzh, a native Release build without
# sanitizers) beside lhasa, 7z and unar on about 100 MB of mixed data
# (the same data as compare.sh) packed by the Java LHA library as -lh5- and
# as -lh1- (level 2). 7-Zip has no -lh1-. Prints each time and the ratio
# peer time / our time (above 1: we are faster).
# Usage: tests/bench/compare_lzh.sh [WORK_FOLDER]   (default /tmp/sfx_bench;
# ROUNDS=N runs each command N times, default 5)
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/bench/bench_common.sh"

jar=/usr/share/java/jlha.jar
if [ ! -f "$work/lzh.done" ]; then
  mkdir -p "$work/classes"
  javac -cp "$jar" -d "$work/classes" "$root/tests/data/MakeLzhArchives.java"
  java -cp "$jar:$work/classes" MakeLzhArchives "$data" "$work" -lh5-,-lh1- 2
  touch "$work/lzh.done"
fi

out=$work/out
for method in lh5 lh1; do
  archive=$work/jlha-$method-level2.lzh
  echo
  echo "== -$method-: $(stat -c %s "$archive") bytes"
  "$bench" --lzh "$archive" | sed 's/^/  sfx_bench: /'
  table_begin
  table_add "sfx_bench --lzh --check" "'$bench' --lzh '$archive'"
  table_add "sfx_bench --lzh --write" \
    "rm -rf '$out' && mkdir -p '$out' && '$bench' --lzh --write '$out' '$archive'"
  table_add "lhasa t" "lhasa t '$archive'"
  table_add "unar -o (writing)" "rm -rf '$out' && unar -q -f -o '$out' '$archive'"
  if [ $method = lh5 ]; then table_add "7z t" "7z t '$archive'"; fi
  table_run
  line="  ratios (peer / ours, best): lhasa t $(ratio "${bests[2]}" "${bests[0]}")"
  if [ $method = lh5 ]; then line="$line, 7z t $(ratio "${bests[4]}" "${bests[0]}")"; fi
  echo "$line, unar $(ratio "${bests[3]}" "${bests[1]}") (both writing)"
  rm -rf "$out"
done
