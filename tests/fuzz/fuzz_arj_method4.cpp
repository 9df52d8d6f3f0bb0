// DecodeArjMethod4 over arbitrary member data, through Merovin's method row.
// The input reads as fuzz_static_huffman's, whose seeds it shares: a byte
// (here unused), the original size in 4 bytes (little-endian), the data.
#include "fuzz_member_input.h"
#include "programs/merovin/merovin_hooks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  if (size < 1) return 0;
  RunFuzzMember(kMerovinHooks, 4, input + 1, size - 1);
  return 0;
}
