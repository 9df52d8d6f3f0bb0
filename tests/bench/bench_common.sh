# Shared by compare.sh and compare_lzh.sh (sourced, not run): the Release
# build of sfx_bench, the ~100 MB mixed data set, best-of-N timing and the
# printed table.
# Before sourcing, set `root` (the source tree). Afterwards: $bench (the
# benchmark program), $work (the work folder, first argument or
# /tmp/sfx_bench), $data (the data set), $original (its size in bytes),
# $rounds (ROUNDS, default 5).
set -euo pipefail
work=${1:-/tmp/sfx_bench}
build=$root/build/bench-release
rounds=${ROUNDS:-5}
mkdir -p "$work"
work=$(cd "$work" && pwd)

cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_COMPILER=clang -DSFX_SANITIZE=OFF -DSFX_FUZZ=OFF > /dev/null
ninja -C "$build" sfx_bench > /dev/null
bench=$build/tests/bench/sfx_bench

# Manual pages and documentation text, binaries over 100 KiB and the test
# corpus with its 20 MiB file: about 100 MB.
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
original=$(du -sb "$data" | cut -f1)

ratio() { printf '%.2f' "$(echo "$1 / $2" | bc -l)"; }
rate() { printf '%.0f' "$(echo "$original / $1 / 1000000" | bc -l)"; }

# One table of timed commands. The machine may be shared: the commands take
# turns, round after round, so that a burst of load falls on all of them
# alike; the best run is the one least disturbed, the median shows the
# spread.
#   table_begin; table_add LABEL COMMAND_TEXT ...; table_run
# COMMAND_TEXT is shell text, run with eval and its output discarded.
# table_run prints one row per command and leaves the best times, in
# seconds, in the array `bests`, in the order the commands were added. A
# command that ends with a failure status is timed all the same and its row
# says so: a peer's time is only worth comparing when it did the whole job.
table_begin() {
  labels=()
  commands=()
}

table_add() {
  labels+=("$1")
  commands+=("$2")
}

table_run() {
  local count=${#commands[@]} i start end status
  local times=$work/times
  local failures=()
  rm -rf "$times"
  mkdir -p "$times"
  for _ in $(seq "$rounds"); do
    for ((i = 0; i < count; i++)); do
      start=$(date +%s.%N)
      status=0
      eval "${commands[$i]}" > /dev/null 2>&1 || status=$?
      end=$(date +%s.%N)
      if [ $status != 0 ]; then failures[$i]="  (failed: exit status $status)"; fi
      echo "$end - $start" | bc -l >> "$times/$i"
    done
  done
  bests=()
  printf '  %-26s %7s   %7s   %s\n' "" "best" "median" "rate of the best"
  for ((i = 0; i < count; i++)); do
    local both
    both=$(sort -g "$times/$i" | awk '{ t[NR] = $1 }
      END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2; printf "%.3f %.3f", t[1], m }')
    bests+=("${both% *}")
    printf '  %-26s %7s s %7s s %5s MB/s%s\n' "${labels[$i]}" "${both% *}" "${both#* }" \
      "$(rate "${both% *}")" "${failures[$i]:-}"
  done
  rm -rf "$times"
}

echo "data: $(ls "$data" | wc -l) files, $original bytes; best and median of $rounds rounds"
