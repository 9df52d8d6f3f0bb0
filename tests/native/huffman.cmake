# Tests of the huffman area: the bit reader, the table builder and the
# static-Huffman loop over hand-built streams.
sfx_native_test(huffman_tests
  SOURCES huffman_bit_reader_test.cpp huffman_static_test.cpp huffman_member.cpp
          member_bounds_test.cpp
  LIBS merovin_hooks poradex_hooks sfx_native_walk)

# The same over the stubs' loops (tests/support/stub_loops.cmake).
add_executable(huffman_tests_stub_loops huffman_bit_reader_test.cpp huffman_static_test.cpp huffman_member.cpp
               member_bounds_test.cpp)
target_link_libraries(huffman_tests_stub_loops PRIVATE merovin_hooks_stub_loops poradex_hooks_stub_loops
                      sfx_native_walk GTest::gtest GTest::gtest_main)
target_include_directories(huffman_tests_stub_loops PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(huffman_tests_stub_loops PRIVATE SFX_STUB_LOOPS)
gtest_discover_tests(huffman_tests_stub_loops DISCOVERY_TIMEOUT 60 TEST_PREFIX "stub_loops/"
                     PROPERTIES ENVIRONMENT "SFX_TEST_DATA=${CMAKE_BINARY_DIR}/test_data")
