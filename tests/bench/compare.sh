#!/usr/bin/env bash
# Times Merovin's decoders (sfx_bench, a native Release build without
# sanitizers) beside arj, 7z and unar on the same two archives: about 100 MB
# of mixed data (manual pages, documentation text, binaries and the test
# corpus) packed with arj -m1 and -m4. Prints each time and the ratio
# peer time / our time (above 1: we are faster).
# Usage: tests/bench/compare.sh [WORK_FOLDER]   (default /tmp/sfx_bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-/tmp/sfx_bench}
build=$root/build/bench-release
rounds=${ROUNDS:-3}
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
for m in 1 4; do
  if [ ! -f "$work/bench_m$m.arj" ]; then
    (cd "$data" && arj a -m$m -y "$work/bench_m$m.arj" ./* > /dev/null)
  fi
done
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

for m in 1 4; do
  archive=$work/bench_m$m.arj
  out=/tmp/sfx_bench_out
  echo
  echo "== arj -m$m: $(stat -c %s "$archive") bytes"
  "$bench" "$archive" | sed 's/^/  sfx_bench: /'
  ours=$(best_time "$bench" "$archive")
  ours_write=$(best_time sh -c "rm -rf $out && mkdir -p $out && '$bench' --write $out '$archive'")
  arj_t=$(best_time arj t "$archive")
  seven=$(best_time 7z t "$archive")
  unar_t=$(best_time sh -c "rm -rf $out && unar -q -f -o $out '$archive'")
  printf '  %-28s %7s s %5s MB/s\n' "sfx_bench --check" "$ours" "$(rate "$ours")" \
    "sfx_bench --write /tmp" "$ours_write" "$(rate "$ours_write")" \
    "arj t" "$arj_t" "$(rate "$arj_t")" "7z t" "$seven" "$(rate "$seven")" \
    "unar -o /tmp" "$unar_t" "$(rate "$unar_t")"
  echo "  ratios (peer / ours): arj t $(ratio "$arj_t" "$ours"), 7z t $(ratio "$seven" "$ours"), unar $(ratio "$unar_t" "$ours_write") (both writing)"
  rm -rf "$out"
done
