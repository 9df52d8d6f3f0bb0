// DecodeArjMethod4 over arbitrary member data, with the buffers the driver
// obtains for it.
#include "arj/arj_format.h"
#include "fuzz_member_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  MethodEntry entry = {4, DecodeArjMethod4, kArjMethod4WindowBytes};
  RunFuzzMember(input, size, entry);
  return 0;
}
