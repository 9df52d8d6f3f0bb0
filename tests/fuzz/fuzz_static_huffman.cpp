// DecodeStaticHuffman over arbitrary member data, for every method row.
#include "fuzz_member_input.h"
#include "huffman/static_huffman.h"
#include "lzh/lzh_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  static const uint8_t kMethods[] = {1, 2, 3, '4', '5', '6', '7', 'x'};
  static const uint32_t kWindows[] = {26624, 26624, 26624, kLh4WindowBytes, kLh5WindowBytes,
                                      kLh6WindowBytes, kLh7WindowBytes, kLhxWindowBytes};
  if (size < 1) return 0;
  // The modulus lets every byte value pick a row: 11 % 8 is 3, method '4'. kWindows is read at the
  // same index, so both tables must keep the same order and length.
  size_t row = input[0] % sizeof kMethods;
  MethodEntry entry = {kMethods[row], DecodeStaticHuffman, kWindows[row]};
  RunFuzzMember(input, size, entry);
  return 0;
}
