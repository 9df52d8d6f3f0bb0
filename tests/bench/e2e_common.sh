# What the two benchmarks of the stubs under Wine share (sourced after
# bench_common.sh, not run): end_to_end.sh and message_cost.sh time a stub
# with the end-to-end driver from the click on "&Extract" to the closing
# report, over the archives BENCH_E2E names.
#   $stubs, $driver, $run        the stubs' folder, the driver, its run folder
#   e2e_stub_command PROGRAM ARCHIVE [STUB_FOLDER]
#                                prints the driver's command line that times it
#   e2e_each_archive FUNCTION    calls FUNCTION PROGRAM ARCHIVE [--lzh] for each
#                                archive of BENCH_E2E; false if one fails or is
#                                unknown
e2e_script=$(basename "$0")
if [ -z "$wine_bench" ]; then
  echo "$e2e_script: the stubs run under Wine: Wine and mingw-w64 are needed (scripts/install_deps.sh)" >&2
  exit 1
fi
stubs=$windows_build/bin
driver=$windows_build/tests/wine/driver/sfx_wine_driver.exe
run=$work/run/timed-extraction

e2e_stub_command() {
  echo "wine '$driver' --bin '${3:-$stubs}' --data '$work' --time-extraction $1 '${2#"$work"/}'"
}

e2e_each_archive() {
  local name method status=0
  for name in ${BENCH_E2E:-arj-m4 lzh-lh5-level1}; do
    case $name in
      arj-m[0-4]) "$1" Merovin "$(tree_arj_archive "${name#arj-m}")" || status=1 ;;
      lzh-lh[15]-level[12])
        method=${name#lzh-}
        "$1" Poradex "$(tree_lzh_archive "${method%-level*}" "${method#*-level}")" --lzh || status=1 ;;
      *) echo "$e2e_script: unknown archive $name" >&2; status=1 ;;
    esac
  done
  return $status
}
