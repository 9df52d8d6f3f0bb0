// DecodeStaticHuffman over arbitrary member data, for every method row.
#include "fuzz_member_input.h"
#include "huffman/static_huffman.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  static const uint8_t kMethods[] = {1, 2, 3, '4', '5'};
  if (size < 1) return 0;
  MethodEntry entry = {kMethods[input[0] % sizeof kMethods], DecodeStaticHuffman, 0};
  RunFuzzMember(input, size, entry);
  return 0;
}
