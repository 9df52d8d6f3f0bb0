#!/usr/bin/env bash
# What taking the window messages while members are written costs: the
# stubs as built, beside the same source built with the call that takes the
# waiting messages removed (made here, for this measurement only), each
# timed by the end-to-end driver from the click on "&Extract" to the closing
# report over the benchmark tree (as end_to_end.sh does), taking turns round
# after round. Prints each time and the ratio of the stubs' time to the
# variant's (above 1: taking the messages costs that much).
#
# Usage: tests/bench/message_cost.sh [WORK_FOLDER]   (default /tmp/sfx_bench;
# ROUNDS=N runs each stub N times, default 5; BENCH_E2E as for end_to_end.sh)
root=$(cd "$(dirname "$0")/../.." && pwd)
BENCH_SETS=tree
bench_windows_targets="Merovin Poradex sfx_wine_driver"
source "$root/tests/bench/bench_common.sh"
source "$root/tests/bench/e2e_common.sh"

# The variant: the same source, the one call taken out.
variant_source=$work/no_messages/source
variant_build=$work/no_messages/build
rm -rf "$variant_source"
mkdir -p "$variant_source"
(cd "$root" && tar --exclude=./build -cf - .) | tar -xf - -C "$variant_source"
progress=$variant_source/shell/member_progress.cpp
if [ "$(grep -c '^  TakeWaitingMessages();$' "$progress")" != 1 ]; then
  echo "message_cost.sh: $progress no longer has the one call to take out" >&2
  exit 1
fi
sed -i 's/^  TakeWaitingMessages();$/  \/\/ taken out for message_cost.sh/' "$progress"
cmake -G Ninja -S "$variant_source" -B "$variant_build" \
  -DCMAKE_TOOLCHAIN_FILE="$variant_source/cmake/mingw-i686.cmake" > /dev/null
ninja -C "$variant_build" Merovin Poradex > /dev/null
echo "medians and bests of $rounds rounds"

# cost_table PROGRAM ARCHIVE [--lzh]
cost_table() {
  local program=$1 archive=$2
  archive_heading "tree, $(basename "$archive") through $program" "$archive" "$tree_bytes"
  table_begin
  table_add "$program.exe, messages taken" "$(e2e_stub_command "$program" "$archive")" self "rm -rf '$run'"
  table_add "$program.exe, no messages taken" "$(e2e_stub_command "$program" "$archive" "$variant_build/bin")" self \
    "rm -rf '$run'"
  table_run
  echo "  taking the messages: $program's time / the variant's $(ratios_of 0 1)"
  rm -rf "$run"
}

e2e_each_archive cost_table || exit 1
