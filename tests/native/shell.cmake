# Tests of the shell area: path text helpers, member input and output,
# CRC-32 and heap exhaustion.
sfx_native_test(shell_tests
  SOURCES shell_path_text_test.cpp shell_member_io_test.cpp
  LIBS merovin_hooks sfx_native_walk arj_fixture)
