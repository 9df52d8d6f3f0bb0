# Tests of the lzh area: CRC-16, the header walk of every level and -lh1-
# on hand-built archives, then conformance with archives that real LZH
# archivers make at test time.
sfx_native_test(lzh_tests
  SOURCES lzh_crc16_test.cpp lzh_headers_test.cpp lzh_lh1_test.cpp lzh_huffman_test.cpp
          lzh_larc_test.cpp lzh_habits_test.cpp lzh_window_start_test.cpp lzh_lhark_test.cpp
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
          lzh_lhark_test.cpp
  LIBS poradex_hooks_stub_loops sfx_native_walk)
sfx_stub_loops_test(lzh_conformance_stub_loops SOURCES lzh_conformance_test.cpp
  LIBS poradex_hooks_stub_loops sfx_native_walk FIXTURE lzh_data)

# LHARK's -lh7- named as such by the command, beside an ordinary -lh7-
# member, in the archive the fixture tool writes for the Wine case.
set(lhark_listed ${CMAKE_BINARY_DIR}/test_data/lhark_listed)
add_test(NAME lzh_lhark_listed
         COMMAND bash -c "set -o pipefail; rm -rf \"$3\" && \"$1\" \"$3\" >/dev/null && \
                  \"$2\" list \"$3\"/lzhfix/lhark.lzh >\"$3\"/list.txt && \
                  grep -q -- '-lh7- (LHARK)  .*  lhark.txt$' \"$3\"/list.txt && \
                  grep -q -- '-lh7-          .*  plain7.txt$' \"$3\"/list.txt && \
                  \"$2\" test \"$3\"/lzhfix/lhark.lzh | grep -q '^2 members: all would extract$'"
                 lhark $<TARGET_FILE:lzh_fixture_tool> $<TARGET_FILE:quorvex-sfx> ${lhark_listed})
