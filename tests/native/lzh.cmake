# Tests of the lzh area: CRC-16, the header walk of every level and -lh1-
# on hand-built archives, then conformance with archives that real LZH
# archivers make at test time.
sfx_native_test(lzh_tests
  SOURCES lzh_crc16_test.cpp lzh_headers_test.cpp lzh_lh1_test.cpp lzh_huffman_test.cpp
          lzh_larc_test.cpp lzh_habits_test.cpp lzh_window_start_test.cpp
  LIBS poradex_hooks sfx_native_walk)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME lzh_make_archives
         COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/data/make_lzh_archives.py
                 ${CMAKE_BINARY_DIR}/test_data/lzh)
set_tests_properties(lzh_make_archives PROPERTIES FIXTURES_SETUP lzh_data TIMEOUT 300)

# Not through sfx_native_test: its tests need the archives above.
add_executable(lzh_conformance lzh_conformance_test.cpp)
target_link_libraries(lzh_conformance PRIVATE poradex_hooks sfx_native_walk GTest::gtest
                      GTest::gtest_main)
target_include_directories(lzh_conformance PRIVATE ${PROJECT_SOURCE_DIR})
gtest_discover_tests(lzh_conformance DISCOVERY_TIMEOUT 60
                     PROPERTIES ENVIRONMENT "SFX_TEST_DATA=${CMAKE_BINARY_DIR}/test_data"
                                FIXTURES_REQUIRED lzh_data)

# The decoders' tests and the conformance over the stubs' loops
# (tests/support/stub_loops.cmake).
sfx_stub_loops_test(lzh_decoder_tests_stub_loops
  SOURCES lzh_lh1_test.cpp lzh_huffman_test.cpp lzh_larc_test.cpp lzh_window_start_test.cpp
  LIBS poradex_hooks_stub_loops sfx_native_walk)
sfx_stub_loops_test(lzh_conformance_stub_loops SOURCES lzh_conformance_test.cpp
  LIBS poradex_hooks_stub_loops sfx_native_walk FIXTURE lzh_data)
