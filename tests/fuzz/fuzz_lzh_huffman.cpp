// The static-Huffman window loop with the LZH position alphabets and
// windows: the first byte picks -lh4-, -lh5-, -lh6-, -lh7-, -lhx- or
// LHARK's -lh7- (its value modulo 6), the next four give the original size
// (little-endian), the rest is the packed data (FuzzLzhMethod).
//
// Seeds: the -lh4- to -lhx- and LHARK members of the LZH seed archives (fuzz_member_seeds, into
// test_data/lzh_member_seeds/lzh_huffman). Longer runs: tests/fuzz/campaign.sh.
#include "fuzz_lzh_support.h"
#include "lzh/lzh_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint8_t kMethods[] = {'4', '5', '6', '7', 'x', kLharkMethod};
  if (size < 1) return 0;
  FuzzLzhMethod(kMethods[data[0] % sizeof kMethods], data + 1, size - 1);
  return 0;
}
