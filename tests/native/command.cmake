# Tests of quorvex-sfx's own parts: the digests it checks signatures with.
sfx_native_test(command_digest_tests
  SOURCES command_digest_test.cpp ${PROJECT_SOURCE_DIR}/programs/quorvex-sfx/digest.cpp)
# The options make writes in front of the archive, and their checks.
sfx_native_test(command_option_tests
  SOURCES command_options_test.cpp
  LIBS quorvex_sfx_core)
