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

# Best and median wall time of $rounds runs of a command, in seconds:
# "BEST MEDIAN". The machine may be shared; the best run is the one least
# disturbed, the median shows the spread.
time_runs() {
  local times=()
  for _ in $(seq "$rounds"); do
    local start end
    start=$(date +%s.%N)
    "$@" > /dev/null 2>&1
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{ t[NR] = $1 }
    END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2; printf "%.3f %.3f", t[1], m }'
}

ratio() { printf '%.2f' "$(echo "$1 / $2" | bc -l)"; }
rate() { printf '%.0f' "$(echo "$original / $1 / 1000000" | bc -l)"; }

# Times LABEL COMMAND... and prints one row of the table; the best time is
# left in $best for the ratios.
measure() {
  local label=$1
  shift
  local both
  both=$(time_runs "$@")
  best=${both% *}
  printf '  %-26s %7s s %7s s %5s MB/s\n' "$label" "$best" "${both#* }" "$(rate "$best")"
}

table_head() {
  printf '  %-26s %7s   %7s   %s\n' "" "best" "median" "rate of the best"
}

echo "data: $(ls "$data" | wc -l) files, $original bytes; best and median of $rounds runs"
