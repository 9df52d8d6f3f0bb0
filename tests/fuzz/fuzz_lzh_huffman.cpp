// The static-Huffman window loop with the LZH position alphabets: the first
// byte picks -lh4- (even) or -lh5- (odd), the next two give the original
// size (up to 65535), the rest is the packed data.
//
// A longer run than the test command's:
//   build/<dir>/tests/fuzz/fuzz_lzh_huffman -max_total_time=3600 CORPUS
#include "fuzz_lzh_support.h"
#include "programs/poradex/poradex_hooks.h"
#include "tests/support/native_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const char* path = FuzzWriteInput(data + 3, size - 3);
  if (!OpenNativeArchive(path, &kPoradexHooks)) return 0;
  SeekArchive(0);
  uint8_t method = (data[0] & 1) ? '5' : '4';
  gSfx.member.method = method;
  gSfx.member.originalSize = data[1] | (data[2] << 8);
  gSfx.member.compressedSize = static_cast<int32_t>(size - 3);
  gSfx.outputFile = CreateForWriting(kFuzzOutputPath);
  DecodeMember(*FindMethod(method));
  CloseFileHandle(gSfx.outputFile);
  CloseNativeArchive();
  return 0;
}
