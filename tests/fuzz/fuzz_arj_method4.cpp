// DecodeArjMethod4 over arbitrary member data, through Merovin's method row.
#include "fuzz_member_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  RunFuzzMember(input, size, ProgramMethod(kMerovinHooks, 4));
  return 0;
}
