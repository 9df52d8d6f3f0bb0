// DecodeLh1 over arbitrary streams: the first four bytes give the original
// size (little-endian, any size to 4 GiB - 1), the rest is the packed data,
// with the checks of fuzz_decode_checks.h.
//
// A longer run than the test command's:
//   build/<dir>/tests/fuzz/fuzz_lh1 -max_total_time=3600 CORPUS
#include "fuzz_decode_checks.h"
#include "fuzz_lzh_support.h"
#include "lzh/lzh_format.h"
#include "programs/poradex/poradex_hooks.h"
#include "tests/support/native_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const char* path = FuzzWriteMemberInput(data + 4, size - 4);
  if (!OpenNativeArchive(path, FuzzCountingHooks(&kPoradexHooks))) return 0;
  gSfx.member.method = '1';
  gSfx.member.dataPosition = 0;
  gSfx.member.originalSize = ReadLe32(data);
  gSfx.member.compressedSize = size - 4;
  FuzzDecodeChecked(*FindMethod('1'));
  CloseNativeArchive();
  return 0;
}
