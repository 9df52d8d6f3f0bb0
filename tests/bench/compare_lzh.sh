#!/usr/bin/env bash
# Times Poradex's decoders (sfx_bench --lzh, a native Release build without
# sanitizers) beside lhasa, 7z and unar on about 100 MB of mixed data
# (the same data as compare.sh) packed by the Java LHA library as -lh5- and
# as -lh1- (level 2). 7-Zip has no -lh1-. Prints each time and the ratio
# peer time / our time (above 1: we are faster).
# Usage: tests/bench/compare_lzh.sh [WORK_FOLDER]   (default /tmp/sfx_bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-/tmp/sfx_bench}
build=$root/build/bench-release
rounds=${ROUNDS:-3}
jar=/usr/share/java/jlha.jar
mkdir -p "$work"
work=$(cd "$work" && pwd)

cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_COMPILER=clang -DSFX_SANITIZE=OFF -DSFX_FUZZ=OFF > /dev/null
ninja -C "$build" sfx_bench > /dev/null
bench=$build/tests/bench/sfx_bench

data=$work/data
if [ ! -f "$work/data.done" ]; then
  rm -rf "$data"
  mkdir -p "$data"
  python3 "$root/tests/data/make_corpus.py" "$data" --large
  find /usr/share/man -name '*.gz' | sort | xargs zcat 2>/dev/null | head -c 30000000 > "$data/manuals.txt" || true
  find /usr/share/doc -type f \( -name copyright -o -name '*.txt' -o -name README \) | sort \
    | xargs cat 2>/dev/null | head -c 10000000 > "$data/docs.txt" || true
  total=0
  for file in $(find /usr/bin /usr/lib/x86_64-linux-gnu -maxdepth 1 -type f -size +100k | sort); do
    [ $total -ge 36000000 ] && break
    size=$(stat -c %s "$file")
    cp "$file" "$data/bin_$(basename "$file")"
    total=$((total + size))
  done
  touch "$work/data.done"
fi
if [ ! -f "$work/lzh.done" ]; then
  mkdir -p "$work/classes"
  javac -cp "$jar" -d "$work/classes" "$root/tests/data/MakeLzhArchives.java"
  java -cp "$jar:$work/classes" MakeLzhArchives "$data" "$work" -lh5-,-lh1- 2
  touch "$work/lzh.done"
fi
status=0
"$bench" --lzh "$work/jlha-lh5-level2.lzh" > /dev/null 2>&1 || status=$?
if [ $status = 2 ]; then
  echo "sfx_bench does not take --lzh (Poradex's hooks) yet" >&2
  exit 1
fi
original=$(du -sb "$data" | cut -f1)
echo "data: $(ls "$data" | wc -l) files, $original bytes"

# Best wall time of $rounds runs of a command, in seconds.
best_time() {
  local best=""
  for _ in $(seq "$rounds"); do
    local start end took
    start=$(date +%s.%N)
    "$@" > /dev/null 2>&1
    end=$(date +%s.%N)
    took=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$took < $best" | bc -l)" = 1 ]; then best=$took; fi
  done
  printf '%.3f' "$best"
}

ratio() { printf '%.2f' "$(echo "$1 / $2" | bc -l)"; }
rate() { printf '%.0f' "$(echo "$original / $1 / 1000000" | bc -l)"; }

for method in lh5 lh1; do
  archive=$work/jlha-$method-level2.lzh
  out=/tmp/sfx_bench_lzh_out
  echo
  echo "== -$method-: $(stat -c %s "$archive") bytes"
  "$bench" --lzh "$archive" | sed 's/^/  sfx_bench: /'
  ours=$(best_time "$bench" --lzh "$archive")
  ours_write=$(best_time sh -c "rm -rf $out && mkdir -p $out && '$bench' --lzh --write $out '$archive'")
  lhasa_t=$(best_time lhasa t "$archive")
  unar_t=$(best_time sh -c "rm -rf $out && unar -q -f -o $out '$archive'")
  printf '  %-28s %7s s %5s MB/s\n' "sfx_bench --check" "$ours" "$(rate "$ours")" \
    "sfx_bench --write /tmp" "$ours_write" "$(rate "$ours_write")" \
    "lhasa t" "$lhasa_t" "$(rate "$lhasa_t")" \
    "unar -o /tmp" "$unar_t" "$(rate "$unar_t")"
  line="  ratios (peer / ours): lhasa t $(ratio "$lhasa_t" "$ours")"
  if [ $method = lh5 ]; then
    seven=$(best_time 7z t "$archive")
    printf '  %-28s %7s s %5s MB/s\n' "7z t" "$seven" "$(rate "$seven")"
    line="$line, 7z t $(ratio "$seven" "$ours")"
  fi
  echo "$line, unar $(ratio "$unar_t" "$ours_write") (both writing)"
  rm -rf "$out"
done
