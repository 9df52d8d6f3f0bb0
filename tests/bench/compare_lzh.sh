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
  table_head
  measure "sfx_bench --lzh --check" "$bench" --lzh "$archive"; ours=$best
  measure "sfx_bench --lzh --write" sh -c "rm -rf '$out' && mkdir -p '$out' && '$bench' --lzh --write '$out' '$archive'"
  ours_write=$best
  measure "lhasa t" lhasa t "$archive"; lhasa_t=$best
  line="  ratios (peer / ours, best): lhasa t $(ratio "$lhasa_t" "$ours")"
  if [ $method = lh5 ]; then
    measure "7z t" 7z t "$archive"; seven=$best
    line="$line, 7z t $(ratio "$seven" "$ours")"
  fi
  measure "unar -o (writing)" sh -c "rm -rf '$out' && unar -q -f -o '$out' '$archive'"; unar_t=$best
  echo "$line, unar $(ratio "$unar_t" "$ours_write") (both writing)"
  rm -rf "$out"
done
