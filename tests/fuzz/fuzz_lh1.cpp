// DecodeLh1 over arbitrary streams: the first four bytes give the original
// size (little-endian, any size to 4 GiB - 1), the rest is the packed data
// (FuzzLzhMethod).
//
// A longer run than the test command's:
//   build/<dir>/tests/fuzz/fuzz_lh1 -max_total_time=3600 CORPUS
#include "fuzz_lzh_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLzhMethod('1', data, size);
  return 0;
}
