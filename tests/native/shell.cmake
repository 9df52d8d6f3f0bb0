# Tests of the shell area: path text helpers, member input and output,
# both checksums, heap exhaustion and the file layer's DOS stamps.
sfx_native_test(shell_tests
  SOURCES shell_path_text_test.cpp shell_member_io_test.cpp shell_crc_fold_test.cpp shell_member_name_test.cpp
          shell_dos_stamp_test.cpp
  LIBS merovin_hooks poradex_hooks sfx_native_walk arj_fixture)
