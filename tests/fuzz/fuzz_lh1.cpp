// DecodeLh1 over arbitrary streams: the first four bytes give the original
// size (little-endian, any size to 4 GiB - 1), the rest is the packed data
// (FuzzLzhMethod).
//
// Seeds: the -lh1- members of the LZH seed archives (fuzz_member_seeds, into
// test_data/lzh_member_seeds/lh1). Longer runs: tests/fuzz/campaign.sh.
#include "fuzz_lzh_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLzhMethod('1', data, size);
  return 0;
}
