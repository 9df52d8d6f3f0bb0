// DecodeStaticHuffman over arbitrary member data, for every method row: one
// byte choosing the row, the original size in 4 bytes (little-endian), then
// the data.
#include "fuzz_member_input.h"
#include "lzh/lzh_format.h"
#include "programs/merovin/merovin_hooks.h"
#include "programs/poradex/poradex_hooks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  static const uint8_t kMethods[] = {1, 2, 3, '4', '5', '6', '7', 'x', kLharkMethod};
  if (size < 1) return 0;
  uint8_t method = kMethods[input[0] % sizeof kMethods];
  RunFuzzMember(method < '0' ? kMerovinHooks : kPoradexHooks, method, input + 1, size - 1);
  return 0;
}
