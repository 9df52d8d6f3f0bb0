# Tests of the huffman area: the bit reader, the table builder and the
# static-Huffman loop over hand-built streams.
sfx_native_test(huffman_tests
  SOURCES huffman_bit_reader_test.cpp huffman_static_test.cpp huffman_member.cpp
          member_bounds_test.cpp
  LIBS merovin_hooks poradex_hooks sfx_native_walk)

# The same over the stubs' loops (tests/support/stub_loops.cmake).
sfx_stub_loops_test(huffman_tests_stub_loops
  SOURCES huffman_bit_reader_test.cpp huffman_static_test.cpp huffman_member.cpp member_bounds_test.cpp
  LIBS merovin_hooks_stub_loops poradex_hooks_stub_loops sfx_native_walk)
