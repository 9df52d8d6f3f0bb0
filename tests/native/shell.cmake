# Tests of the shell area: path text helpers, member input and output,
# both checksums, heap exhaustion and the file layer's DOS stamps.
sfx_native_test(shell_tests
  SOURCES shell_path_text_test.cpp shell_member_io_test.cpp shell_crc_fold_test.cpp shell_member_name_test.cpp
          shell_dos_stamp_test.cpp shell_walk_report_test.cpp
          shell_switches_test.cpp shell_maker_options_test.cpp shell_stub_options_test.cpp
  LIBS merovin_hooks poradex_hooks sfx_native_walk arj_fixture)

# A stop asked for during a member, over the real archivers' archives that
# the ARJ and LZH conformance tests make.
add_executable(shell_stop_tests shell_stop_test.cpp)
target_link_libraries(shell_stop_tests PRIVATE merovin_hooks poradex_hooks sfx_native_walk GTest::gtest
                      GTest::gtest_main)
target_include_directories(shell_stop_tests PRIVATE ${PROJECT_SOURCE_DIR})
# One discovery per archive source, each waiting for its own archives.
gtest_discover_tests(shell_stop_tests DISCOVERY_TIMEOUT 60 TEST_FILTER "*/m*"
                     PROPERTIES ENVIRONMENT "SFX_TEST_DATA=${CMAKE_BINARY_DIR}/test_data"
                                FIXTURES_REQUIRED arj_methods_data)
gtest_discover_tests(shell_stop_tests DISCOVERY_TIMEOUT 60 TEST_FILTER "*/jlha_*"
                     PROPERTIES ENVIRONMENT "SFX_TEST_DATA=${CMAKE_BINARY_DIR}/test_data"
                                FIXTURES_REQUIRED lzh_data)

# The walk engine's plans of every member kind and its stop reasons.
sfx_native_test(walk_plan_tests
  SOURCES walk_plan_test.cpp
  LIBS merovin_hooks poradex_hooks sfx_native_walk arj_fixture)
