// Any input, packed by every method in turn at the level its first byte
// picks, must come back byte for byte through the stubs' walk and decoders.
//   fuzz_pack_round_trip -max_total_time=600 -max_len=200000 CORPUS
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "encoders/pack_method.h"
#include "tests/support/packed_member.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const kMethods[] = {"lh5", "lh6", "lh7", "lhx", "arj1", "arj4"};
  if (size == 0) return 0;
  PackLevel level = static_cast<PackLevel>(data[0] % 3);
  std::vector<uint8_t> member(data + 1, data + size);
  static char scratch[64];
  snprintf(scratch, sizeof scratch, "/tmp/fuzz_pack_round_trip_%d", static_cast<int>(getpid()));
  for (const char* option : kMethods) {
    const PackMethod* method = FindPackMethod(option, option[0] == 'a' ? PackArj : PackLzh);
    std::vector<uint8_t> out;
    if (!PackAndExtract(*method, level, member, scratch, &out) || out != member) abort();
  }
  return 0;
}
