// LArc's -lzs- over arbitrary streams: the first four bytes give the original
// size (little-endian), the rest is the packed data (FuzzLzhMethod).
//
// Seeds: the -lzs- members of the LZH seed archives (fuzz_member_seeds, into
// test_data/lzh_member_seeds/lzs). Longer runs: tests/fuzz/campaign.sh.
#include "fuzz_lzh_support.h"
#include "lzh/lzh_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLzhMethod('s' | kLarcMethodBit, data, size);
  return 0;
}
