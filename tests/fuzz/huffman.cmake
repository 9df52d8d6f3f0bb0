# Fuzz targets of the huffman area: the static-Huffman loop (every method
# row) and ARJ method 4, fed through ArchiveInput, seeded with the small
# arj-made members that tests/data/make_arj_method_data.sh writes.
# The test command runs each for 20 seconds. A longer run, from the build
# folder after `ctest -R arj_methods_make_archives`:
#   mkdir -p fuzz_work/static && tests/fuzz/fuzz_static_huffman -max_total_time=3600 \
#     -timeout=10 fuzz_work/static test_data/arj_methods/seeds
#   mkdir -p fuzz_work/method4 && tests/fuzz/fuzz_arj_method4 -max_total_time=3600 \
#     -timeout=10 fuzz_work/method4 test_data/arj_methods/seeds
foreach(target fuzz_static_huffman fuzz_arj_method4)
  sfx_fuzz_target(${target} SOURCES ${target}.cpp LIBS merovin_hooks poradex_hooks
    CORPORA tests/fuzz/${target}_corpus test_data/arj_methods/seeds
    STUB_LOOPS merovin_hooks_stub_loops poradex_hooks_stub_loops FIXTURE arj_methods_data)
  if(SFX_MEMORY_SANITIZER)
    continue()
  endif()
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${target}_corpus)
  add_test(NAME ${target}
           COMMAND sh -c "mkdir -p '${work}' && exec '$<TARGET_FILE:${target}>' -max_total_time=20 -timeout=10 '${work}' '${CMAKE_BINARY_DIR}/test_data/arj_methods/seeds'")
  set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED arj_methods_data TIMEOUT 120)
endforeach()
