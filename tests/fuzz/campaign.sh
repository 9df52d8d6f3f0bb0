#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each, one target at a time on one core,
# with -max_len=8192 over its seeds and its own corpus, and prints each
# target's executions per second.
#
#   tests/fuzz/campaign.sh SECONDS [BUILD]
#
# BUILD is the optimised fuzz build (AddressSanitizer and UBSan, -O2 with
# debug information: the native tree of scripts/test.sh), build/native by
# default; it is configured and built first when it holds no fuzz targets.
# The seeds are made by the tree's own tests. Each target's corpus stays in
# BUILD/fuzz_campaign/TARGET, so that campaigns add to each other; crashes
# land there too (crash-*, timeout-*), and the script exits non-zero.
# CORES (default: the last core) names the cores a target may run on, for
# taskset.
set -euo pipefail
seconds=${1:?usage: campaign.sh SECONDS [BUILD]}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${2:-$root/build/native}
cores=${CORES:-$(($(nproc) - 1))}

if [ ! -x "$build/tests/fuzz/fuzz_lh1" ]; then
  cmake -G Ninja -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DSFX_SANITIZE=ON -DSFX_FUZZ=ON
  ninja -C "$build" -j6
fi
ctest --test-dir "$build" -R 'arj_methods_make_archives|arj_make_fuzz_seeds|lzh_make_fuzz_seeds|lzh_fixture_fuzz_seeds|lzh_member_fuzz_seeds' \
  > /dev/null

arj_seeds=$build/test_data/arj_seeds
method_seeds=$build/test_data/arj_methods/seeds
lzh_seeds=$build/test_data/lzh_seeds
member_seeds=$build/test_data/lzh_member_seeds
no_seeds=$build/fuzz_campaign/no_seeds
mkdir -p "$no_seeds"
# Each decoding target also as the stubs build their loops (_stub_loops).
targets=("fuzz_path_checks $arj_seeds" "fuzz_pack_round_trip $no_seeds")
for entry in "fuzz_arj_walk $arj_seeds" "fuzz_static_huffman $method_seeds" "fuzz_arj_method4 $method_seeds" \
             "fuzz_lzh_walk $lzh_seeds" "fuzz_lh1 $member_seeds/lh1" "fuzz_lzh_huffman $member_seeds/lzh_huffman" \
             "fuzz_lz5 $member_seeds/lz5" "fuzz_lzs $member_seeds/lzs"; do
  read -r target seeds <<< "$entry"
  targets+=("$target $seeds" "${target}_stub_loops $seeds")
done

status=0
printf '%-22s %12s %10s %8s\n' target executions 'exec/s' corpus
for entry in "${targets[@]}"; do
  read -r target seeds <<< "$entry"
  work=$build/fuzz_campaign/$target
  mkdir -p "$work/corpus"
  log=$work/last_run.log
  if ! (cd "$work" && taskset -c "$cores" "$build/tests/fuzz/$target" -max_total_time="$seconds" -max_len=8192 \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$work/corpus" "$seeds" > "$log" 2>&1); then
    status=1
    echo "$target: failed, see $log" >&2
  fi
  runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  runs=${runs:-0}
  printf '%-22s %12d %10d %8d\n' "$target" "$runs" $((runs / seconds)) "$(find "$work/corpus" -type f | wc -l)"
done
exit $status
