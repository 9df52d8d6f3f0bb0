# The packer's encoders and header writers, through the stubs' decoders.
sfx_native_test(pack_round_trip_tests
  SOURCES pack_round_trip_test.cpp
  LIBS sfx_packed_member)
