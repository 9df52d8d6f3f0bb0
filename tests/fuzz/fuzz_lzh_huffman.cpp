// The static-Huffman window loop with the LZH position alphabets: the first
// byte picks -lh4- (even) or -lh5- (odd), the next four give the original
// size (little-endian), the rest is the packed data, with the checks of
// fuzz_decode_checks.h.
//
// A longer run than the test command's:
//   build/<dir>/tests/fuzz/fuzz_lzh_huffman -max_total_time=3600 CORPUS
#include "fuzz_decode_checks.h"
#include "fuzz_lzh_support.h"
#include "programs/poradex/poradex_hooks.h"
#include "tests/support/native_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const char* path = FuzzWriteMemberInput(data + 5, size - 5);
  if (!OpenNativeArchive(path, FuzzCountingHooks(&kPoradexHooks))) return 0;
  uint8_t method = (data[0] & 1) ? '5' : '4';
  gSfx.member.method = method;
  gSfx.member.dataPosition = 0;
  gSfx.member.originalSize = ReadLe32(data + 1);
  gSfx.member.compressedSize = size - 5;
  FuzzDecodeChecked(*FindMethod(method));
  CloseNativeArchive();
  return 0;
}
