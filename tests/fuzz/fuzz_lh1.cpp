// DecodeLh1 over arbitrary streams: the first two bytes give the original
// size (their low 10 bits, plus 33000 when the second is 0xFF, so that some
// members rebuild the model), the rest is the packed data.
//
// A longer run than the test command's:
//   build/<dir>/tests/fuzz/fuzz_lh1 -max_total_time=3600 CORPUS
#include "fuzz_lzh_support.h"
#include "lzh/lzh_format.h"
#include "programs/poradex/poradex_hooks.h"
#include "tests/support/native_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const char* path = FuzzWriteInput(data + 2, size - 2);
  if (!OpenNativeArchive(path, &kPoradexHooks)) return 0;
  SeekArchive(0);
  gSfx.member.method = '1';
  gSfx.member.originalSize = ((data[0] | (data[1] << 8)) & 0x03FF) + (data[1] == 0xFF ? 33000 : 0);
  gSfx.member.compressedSize = static_cast<int32_t>(size - 2);
  gSfx.outputFile = CreateForWriting(kFuzzOutputPath);
  DecodeMember(*FindMethod('1'));
  CloseFileHandle(gSfx.outputFile);
  CloseNativeArchive();
  return 0;
}
