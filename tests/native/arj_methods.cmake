# Tests of the ARJ compressed methods: method 4 over hand-built streams, then
# conformance with archives that Debian's arj makes at test time.
sfx_native_test(arj_method_tests
  SOURCES arj_method4_test.cpp huffman_member.cpp
  LIBS merovin_hooks poradex_hooks sfx_native_walk)

add_test(NAME arj_methods_make_archives
         COMMAND ${PROJECT_SOURCE_DIR}/tests/data/make_arj_method_data.sh
                 ${CMAKE_BINARY_DIR}/test_data/arj_methods)
set_tests_properties(arj_methods_make_archives PROPERTIES FIXTURES_SETUP arj_methods_data
                     TIMEOUT 300)

# Not through sfx_native_test: its tests need the archives above.
add_executable(arj_method_conformance arj_method_conformance_test.cpp)
target_link_libraries(arj_method_conformance PRIVATE merovin_hooks sfx_native_walk GTest::gtest
                      GTest::gtest_main)
target_include_directories(arj_method_conformance PRIVATE ${PROJECT_SOURCE_DIR})
gtest_discover_tests(arj_method_conformance DISCOVERY_TIMEOUT 60
                     PROPERTIES ENVIRONMENT "SFX_TEST_DATA=${CMAKE_BINARY_DIR}/test_data"
                                FIXTURES_REQUIRED arj_methods_data)

# The same over the stubs' loops (tests/support/stub_loops.cmake).
sfx_stub_loops_test(arj_method_tests_stub_loops SOURCES arj_method4_test.cpp huffman_member.cpp
  LIBS merovin_hooks_stub_loops poradex_hooks_stub_loops sfx_native_walk)
sfx_stub_loops_test(arj_method_conformance_stub_loops SOURCES arj_method_conformance_test.cpp
  LIBS merovin_hooks_stub_loops sfx_native_walk FIXTURE arj_methods_data)
