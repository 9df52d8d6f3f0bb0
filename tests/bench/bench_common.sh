# Shared by compare.sh, compare_lzh.sh and end_to_end.sh (sourced, not
# run): the Release build of sfx_bench, its Windows build (the stubs'
# compiler and flags: mingw-w64, 32-bit, -Os) run under Wine, the ~100 MB
# mixed data set and the benchmark tree, interleaved timing and the printed
# table.
# Before sourcing, set `root` (the source tree), and optionally
# `bench_windows_targets`, the Windows build's targets (default sfx_bench).
# Afterwards: $bench (the benchmark program), $wine_bench (its Windows
# build, empty when Wine or the cross compiler is missing or BENCH_WINE=0),
# $windows_build (that build's folder), $work (the work folder, first
# argument or /tmp/sfx_bench), $data (the data set, made when the corpus is
# one of the sets) and $original (its size in bytes, else 0), $rounds
# (ROUNDS, default 5), $sets (BENCH_SETS: "corpus", "tree" or both, the
# default), and the tree of tree_archives.sh when the tree is one of them.
set -euo pipefail
work=${1:-/tmp/sfx_bench}
build=$root/build/bench-release
windows_build=$root/build/bench-windows
rounds=${ROUNDS:-5}
sets=${BENCH_SETS:-corpus tree}
mkdir -p "$work"
work=$(cd "$work" && pwd)

cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_COMPILER=clang -DSFX_SANITIZE=OFF -DSFX_FUZZ=OFF > /dev/null
ninja -C "$build" sfx_bench > /dev/null
bench=$build/tests/bench/sfx_bench

# The Windows build runs in one Wine session for the whole script: the
# script starts itself again inside it. Its rows are timed by the program
# itself (the walk alone, as for the native rows' own figures), since Wine's
# start of a process costs more than some whole runs.
wine_bench=
if [ "${BENCH_WINE:-1}" = 1 ] && command -v wine > /dev/null && command -v i686-w64-mingw32-g++ > /dev/null; then
  if [ "${SFX_WINE_SESSION:-}" != 1 ]; then
    exec "$root/tests/wine/with_wine_session.sh" --build-dir "$windows_build" bash "$0" "$work"
  fi
  cmake -G Ninja -S "$root" -B "$windows_build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" > /dev/null
  ninja -C "$windows_build" ${bench_windows_targets:-sfx_bench} > /dev/null
  wine_bench=$windows_build/tests/bench/sfx_bench.exe
fi

# Manual pages and documentation text, binaries over 100 KiB and the test
# corpus with its 20 MiB file: about 100 MB.
data=$work/data
original=0
case " $sets " in *" corpus "*)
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
esac
case " $sets " in *" tree "*)
  source "$root/tests/bench/tree_archives.sh"
  tree_archive_begin "$work"
esac

ratio() { printf '%.2f' "$(echo "$1 / $2" | bc -l)"; }
# Output bytes of the archive being timed (set_bytes) per second, MB.
set_bytes=$original
rate() { printf '%.0f' "$(echo "$set_bytes / $1 / 1000000" | bc -l)"; }

# Prints the heading of one archive's table and sets set_bytes.
#   archive_heading TITLE ARCHIVE BYTES
archive_heading() {
  set_bytes=$3
  echo
  echo "== $1: $(stat -c %s "$2") bytes packed, $3 bytes of output"
}

# One table of timed commands. The machine may be shared: the commands take
# turns, round after round, so that a burst of load falls on all of them
# alike; the median is the figure compared, the best run the one least
# disturbed.
#   table_begin; table_add LABEL COMMAND_TEXT [self] ...; table_run
# COMMAND_TEXT is shell text, run with eval. A row marked `self` is timed
# by the "time: N s" line the command prints (sfx_bench's own clock); the
# others from outside. table_run prints one row per command and leaves the
# times, in seconds, in the arrays `bests` and `medians`, in the order the
# commands were added; `own_medians` holds the median of each command's own
# "time:" line where it prints one. A command that ends with a failure
# status is timed all the same and its row says so: a peer's time is only
# worth comparing when it did the whole job.
# A row may name SETUP, shell text run before each of its runs and not
# timed (emptying the folder a writing command fills, for instance).
table_begin() {
  labels=()
  commands=()
  clocks=()
  setups=()
}

#   table_add LABEL COMMAND_TEXT [self|outside [SETUP]]
table_add() {
  labels+=("$1")
  commands+=("$2")
  clocks+=("${3:-outside}")
  setups+=("${4:-}")
}

# Best and median of a file of times: "BEST MEDIAN".
best_and_median() {
  sort -g "$1" | awk '{ t[NR] = $1 }
    END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2; printf "%.3f %.3f", t[1], m }'
}

table_run() {
  local count=${#commands[@]} i start end status own
  local times=$work/times
  local failures=()
  rm -rf "$times"
  mkdir -p "$times"
  for _ in $(seq "$rounds"); do
    for ((i = 0; i < count; i++)); do
      if [ -n "${setups[$i]}" ]; then eval "${setups[$i]}"; fi
      start=$(date +%s.%N)
      status=0
      eval "${commands[$i]}" > "$times/output" 2>&1 || status=$?
      end=$(date +%s.%N)
      if [ $status != 0 ]; then failures[$i]="  (failed: exit status $status)"; fi
      own=$(sed -n 's/^time: \([0-9.]*\) s.*/\1/p' "$times/output" | head -1)
      if [ -n "$own" ]; then echo "$own" >> "$times/own$i"; fi
      if [ "${clocks[$i]}" = self ]; then
        if [ -z "$own" ]; then own=0; failures[$i]="  (failed: no time printed)"; fi
        echo "$own" >> "$times/$i"
      else
        echo "$end - $start" | bc -l >> "$times/$i"
      fi
    done
  done
  bests=()
  medians=()
  own_medians=()
  printf '  %-48s %7s   %7s   %s\n' "" "median" "best" "rate of the median"
  for ((i = 0; i < count; i++)); do
    local both
    both=$(best_and_median "$times/$i")
    bests+=("${both% *}")
    medians+=("${both#* }")
    if [ -f "$times/own$i" ]; then
      both=$(best_and_median "$times/own$i")
      own_medians+=("${both#* }")
    else
      own_medians+=("")
    fi
    printf '  %-48s %7s s %7s s %5s MB/s%s\n' "${labels[$i]}" "${medians[$i]}" "${bests[$i]}" \
      "$(rate "${medians[$i]}")" "${failures[$i]:-}"
  done
  rm -rf "$times"
}

# "peer / ours" for the rows numbered PEER and OURS: the median ratio, with
# the ratio of the best runs in brackets.
ratios_of() { echo "$(ratio "${medians[$1]}" "${medians[$2]}") ($(ratio "${bests[$1]}" "${bests[$2]}"))"; }

# The speed aims, set on the benchmark tree: sfx_bench --check at least
# AIM times as fast as a peer (peer time / ours, of the medians), and the
# Windows build under Wine at most 1.5 times the native one's time.
#   aim_line PEER_LABEL PEER OURS AIM   (row numbers, as for ratios_of)
aim_line() {
  local r
  r=$(ratio "${medians[$2]}" "${medians[$3]}")
  echo "  aim: $1 / sfx_bench --check at least $4: $r, $(verdict "$(echo "$r >= $4" | bc -l)")"
}
verdict() { if [ "$1" = 1 ]; then echo met; else echo "not met"; fi; }

# Adds the rows every archive gets: sfx_bench --check natively with the
# program's own checksum fold and with the table fold, and --check of the
# Windows build under Wine. Rows 0, 1 and (with Wine) 2.
#   add_own_rows SFX_BENCH_OPTIONS ARCHIVE
add_own_rows() {
  table_add "sfx_bench $1--check" "'$bench' $1'$2'"
  table_add "sfx_bench $1--check --fold tables" "'$bench' $1--fold tables '$2'"
  if [ -n "$wine_bench" ]; then
    table_add "sfx_bench.exe $1--check (Wine, 32-bit -Os)" "wine '$wine_bench' $1'$2'" self
  fi
}

# Prints what the rows of add_own_rows show: the table fold against the
# program's own, and the Windows build against the native one (both by the
# program's own clock: the walk alone).
own_rows_summary() {
  local line="  checksum fold: tables / default $(ratios_of 1 0)"
  echo "$line"
  if [ -n "$wine_bench" ]; then
    local r
    r=$(ratio "${own_medians[2]}" "${own_medians[0]}")
    echo "  aim: 32-bit -Os under Wine / native at most 1.5: $r, $(verdict "$(echo "$r <= 1.5" | bc -l)")"
  fi
}

case " $sets " in *" corpus "*)
  echo "corpus: $(ls "$data" | wc -l) files, $original bytes; medians and bests of $rounds rounds"
esac
if [ -n "${tree:-}" ]; then echo "tree: $tree_files files, $tree_bytes bytes (from ${BENCH_TREE_SOURCE:-/usr/share/doc})"; fi
if [ -z "$wine_bench" ]; then echo "(no Wine rows: Wine or mingw-w64 missing, or BENCH_WINE=0)"; fi
