// LArc's -lz5- over arbitrary streams: the first four bytes give the original
// size (little-endian), the rest is the packed data (FuzzLzhMethod).
//
// A longer run than the test command's:
//   build/<dir>/tests/fuzz/fuzz_lz5 -max_total_time=3600 CORPUS
#include "fuzz_lzh_support.h"
#include "lzh/lzh_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLzhMethod('5' | kLarcMethodBit, data, size);
  return 0;
}
