#!/usr/bin/env bash
# Packing benchmark (figures, never a pass mark): our `quorvex-sfx pack` at
# each method and level against jlha (-lh5-, -lh7-), arj a -m1 and 7z's zip
# (-mx5, -mx9), on a text-heavy tree (the system's C headers) and a mixed
# one (the system's documentation), in turns, ROUNDS times (default 3); the
# best wall time of each and the sizes, then the ratios the aims speak of.
#
#   tests/bench/pack_bench.sh [WORK_DIR]
# TREES (default "/usr/include /usr/share/doc"), ROUNDS, JOBS (our -j;
# default all cores), METHODS ("lh5 lh6 lh7 lhx arj1 arj4") and LEVELS
# ("fast normal best") narrow a run.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-/tmp/sfx_pack_bench}
rounds=${ROUNDS:-3}
trees=${TREES:-/usr/include /usr/share/doc}
levels=${LEVELS:-fast normal best}
methods=${METHODS:-lh5 lh6 lh7 lhx arj1 arj4}
jobs=${JOBS:-$(nproc)}
mkdir -p "$work"
work=$(cd "$work" && pwd)

# A release build of the command; the stubs it carries come from the
# Windows tree when there is one, else it cross-builds them itself.
build=$root/build/pack-bench
stubs=()
[[ -f $root/build/windows/bin/Poradex.exe ]] && stubs=(-DSFX_STUB_DIR="$root/build/windows/bin")
cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSFX_TESTS=OFF -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ "${stubs[@]}" > /dev/null
ninja -C "$build" quorvex-sfx > /dev/null
ours=$build/bin/quorvex-sfx
for tool in jlha arj 7z; do command -v $tool > /dev/null || { echo "pack_bench.sh: $tool is missing" >&2; exit 2; }; done

# name|output|command run in the tree's parent folder, the tree's name as $T
rows() {
  for method in $methods; do
    extension=lzh
    [[ $method == arj* ]] && extension=arj
    for level in $levels; do
      echo "ours $method $level|out.$extension|$ours pack \"\$T\" -o \"\$O\" --method $method --level $level -j $jobs"
    done
  done
  echo "jlha -lh5-|out.lzh|jlha aqo5 \"\$O\" \"\$T\""
  echo "jlha -lh7-|out.lzh|jlha aqo7 \"\$O\" \"\$T\""
  echo "arj -m1|out.arj|arj a -m1 -r -y \"\$O\" \"\$T\""
  echo "7z zip -mx5|out.zip|7z a -tzip -mx5 \"\$O\" \"\$T\""
  echo "7z zip -mx9|out.zip|7z a -tzip -mx9 \"\$O\" \"\$T\""
}

now() { date +%s.%N; }

for tree in $trees; do
  [[ -d $tree ]] || continue
  count=$(find "$tree" -type f | wc -l)
  bytes=$(find "$tree" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
  echo
  echo "== $tree: $count files, $bytes bytes; our -j $jobs, 7z's threads: its default (-mmt on, $(nproc) cores)"
  parent=$(dirname "$tree")
  T=$(basename "$tree")
  declare -A best size
  while IFS='|' read -r name output line; do best[$name]=; done < <(rows)
  for round in $(seq "$rounds"); do
    while IFS='|' read -r name output line; do
      O=$work/$output
      rm -f "$O"
      start=$(now)
      (cd "$parent" && T=$T O=$O eval "$line") > "$work/last.log" 2>&1 || { echo "  $name failed:"; tail -3 "$work/last.log"; continue; }
      wall=$(echo "$(now) - $start" | bc -l)
      size[$name]=$(stat -c %s "$O")
      if [[ -z ${best[$name]} ]] || (( $(echo "$wall < ${best[$name]}" | bc -l) )); then best[$name]=$wall; fi
    done < <(rows)
  done
  printf "  %-20s %12s %8s %9s\n" "packer" "bytes" "ratio" "wall s"
  while IFS='|' read -r name output line; do
    [[ -n ${size[$name]:-} ]] || continue
    printf "  %-20s %12d %7.2f%% %9.2f\n" "$name" "${size[$name]}" "$(echo "100 * ${size[$name]} / $bytes" | bc -l)" "${best[$name]}"
  done < <(rows)
  ratio() { echo "scale=3; $1 / $2" | bc -l; }
  echo "  aims:"
  [[ -n ${size["ours lh7 best"]:-} ]] &&
    echo "    best -lh7- / jlha -lh7-:   $(ratio "${size["ours lh7 best"]}" "${size["jlha -lh7-"]}")  (aim <= 0.98)"
  [[ -n ${size["ours arj1 best"]:-} ]] &&
    echo "    best arj1 / arj -m1:       $(ratio "${size["ours arj1 best"]}" "${size["arj -m1"]}")  (aim <= 0.98)"
  [[ -n ${size["ours lh7 normal"]:-} ]] &&
    echo "    normal -lh7- / jlha -lh7-: $(ratio "${size["ours lh7 normal"]}" "${size["jlha -lh7-"]}")  (aim <= 1)" &&
    echo "    normal -lh7- wall / 7z zip -mx5 wall: $(ratio "${best["ours lh7 normal"]}" "${best["7z zip -mx5"]}")  (aim <= 1)"
  [[ -n ${size["ours lh7 best"]:-} ]] &&
    echo "    best -lh7- / 7z zip -mx9:  $(ratio "${size["ours lh7 best"]}" "${size["7z zip -mx9"]}")  (reported aim <= 1)"
  unset best size
done
