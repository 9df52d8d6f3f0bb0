# Fuzz targets of the arj area: the header walk and the stored copy over any
# bytes, seeded with every named case of arj_fixture_tool. The test command
# runs it for 30 seconds. A longer run, from the build folder after
# `ctest -R arj_make_fuzz_seeds`:
#   mkdir -p fuzz_work/arj_walk && tests/fuzz/fuzz_arj_walk -max_total_time=3600 \
#     -max_len=8192 -timeout=10 fuzz_work/arj_walk test_data/arj_seeds
sfx_fuzz_target(fuzz_arj_walk SOURCES fuzz_arj_walk.cpp
  LIBS merovin_hooks sfx_native_walk CORPORA fuzz_corpus/fuzz_arj_walk test_data/arj_seeds
  STUB_LOOPS merovin_hooks_stub_loops FIXTURE arj_seeds)
if(SFX_MEMORY_SANITIZER)
  return()
endif()

set(arj_seeds ${CMAKE_BINARY_DIR}/test_data/arj_seeds)
add_test(NAME arj_make_fuzz_seeds
         COMMAND sh -c "mkdir -p '${arj_seeds}' && exec '$<TARGET_FILE:arj_fixture_tool>' --all '${arj_seeds}'")
set_tests_properties(arj_make_fuzz_seeds PROPERTIES FIXTURES_SETUP arj_seeds TIMEOUT 60)

set(arj_corpus ${CMAKE_BINARY_DIR}/fuzz_corpus/fuzz_arj_walk)
file(MAKE_DIRECTORY ${arj_corpus})
add_test(NAME fuzz_arj_walk_run
         COMMAND fuzz_arj_walk -max_total_time=30 -max_len=8192 -timeout=10 -rss_limit_mb=1024
                 ${arj_corpus} ${arj_seeds})
set_tests_properties(fuzz_arj_walk_run PROPERTIES FIXTURES_REQUIRED arj_seeds TIMEOUT 120)
