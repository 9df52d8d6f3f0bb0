#!/usr/bin/env bash
# Times Poradex's decoders (sfx_bench --lzh: a native Release build without
# sanitizers, and the Windows build under Wine) beside lhasa, 7z and unar on
# archives packed by the Java LHA library as -lh5-, -lh6-, -lh7- and -lh1-
# (level 2):
# about 100 MB of mixed data (the same data as compare.sh), and the
# benchmark tree (tree_archives.sh). 7-Zip has no -lh1-. Prints each time
# and the ratio peer time / our time (above 1: we are faster), of the
# medians and, in brackets, of the best runs.
# Usage: tests/bench/compare_lzh.sh [WORK_FOLDER]   (default /tmp/sfx_bench;
# ROUNDS=N runs each command N times, default 5; BENCH_SETS="corpus" or
# "tree" times one set only; BENCH_METHODS="lh6 lh7" times those methods
# only; BENCH_WINE=0 leaves out the Windows build)
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/bench/bench_common.sh"

jar=/usr/share/java/jlha.jar
out=$work/out
# lzh_table TITLE METHOD ARCHIVE OUTPUT_BYTES
lzh_table() {
  local method=$2 archive=$3 peers line
  archive_heading "$1" "$archive" "$4"
  "$bench" --lzh "$archive" | sed 's/^/  sfx_bench: /'
  table_begin
  add_own_rows "--lzh " "$archive"
  peers=${#commands[@]}
  table_add "sfx_bench --lzh --write" \
    "rm -rf '$out' && mkdir -p '$out' && '$bench' --lzh --write '$out' '$archive'"
  table_add "lhasa t" "lhasa t '$archive'"
  table_add "unar -o (writing)" "rm -rf '$out' && unar -q -f -o '$out' '$archive'"
  if [ "$method" != lh1 ]; then table_add "7z t" "7z t '$archive'"; fi
  table_run
  line="  ratios (peer / ours): lhasa t $(ratios_of $((peers + 1)) 0)"
  if [ "$method" != lh1 ]; then line="$line, 7z t $(ratios_of $((peers + 3)) 0)"; fi
  echo "$line, unar $(ratios_of $((peers + 2)) "$peers") (both writing)"
  case $method in
    lh5) aim_line "7z t" $((peers + 3)) 0 2.5 ;;
    lh1) aim_line "lhasa t" $((peers + 1)) 0 3 ;;
  esac
  own_rows_summary
  rm -rf "$out"
}

methods=${BENCH_METHODS:-lh5 lh6 lh7 lh1}
for method in $methods; do
  case " $sets " in *" corpus "*)
    if [ ! -f "$work/lzh-$method.done" ]; then
      mkdir -p "$work/classes"
      javac -cp "$jar" -d "$work/classes" "$root/tests/data/MakeLzhArchives.java"
      java -cp "$jar:$work/classes" MakeLzhArchives "$data" "$work" "-$method-" 2
      touch "$work/lzh-$method.done"
    fi
  esac
done
for method in $methods; do
  case " $sets " in *" corpus "*)
    lzh_table "corpus, -$method-" $method "$work/jlha-$method-level2.lzh" "$original"
  esac
  case " $sets " in *" tree "*)
    lzh_table "tree, -$method-" $method "$(tree_lzh_archive $method)" "$tree_bytes"
  esac
done
