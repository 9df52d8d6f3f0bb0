# The packer: any input, packed by every method, comes back through the
# stubs' decoders. The test command runs it for 20 seconds. Its path holds
# no std::string, whose out-of-line parts the MemorySanitizer build does
# not instrument, so it has a pass there too.
sfx_fuzz_target(fuzz_pack_round_trip SOURCES fuzz_pack_round_trip.cpp LIBS sfx_packed_member
  CORPORA fuzz_corpus/fuzz_pack_round_trip)
if(SFX_MEMORY_SANITIZER)
  return()
endif()
set(pack_corpus ${CMAKE_BINARY_DIR}/fuzz_corpus/fuzz_pack_round_trip)
file(MAKE_DIRECTORY ${pack_corpus})
add_test(NAME fuzz_pack_round_trip_run
         COMMAND fuzz_pack_round_trip -max_total_time=20 -max_len=70000 -rss_limit_mb=2048 ${pack_corpus})
set_tests_properties(fuzz_pack_round_trip_run PROPERTIES TIMEOUT 120)
