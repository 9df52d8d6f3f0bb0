// What the LZH fuzz targets share: the input written to a file the
// production file layer can read.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

// A plain array rather than a std::string: the MemorySanitizer build has no
// instrumented C++ library.
inline const char* FuzzInputPath() {
  static char path[] = "/tmp/fuzz_lzh_XXXXXX";
  static bool made = false;
  if (!made) {
    int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    made = true;
    atexit([] { unlink(path); });
  }
  return path;
}

// The input as the whole file; `junkBytes` bytes of 0xFF after it, which a
// decoder reading behind a member's data would take as 1 bits.
inline const char* FuzzWriteInput(const uint8_t* data, size_t size, int junkBytes = 0) {
  const char* path = FuzzInputPath();
  FILE* file = fopen(path, "wb");
  if (file == nullptr) abort();
  if (size > 0) fwrite(data, 1, size, file);
  for (int i = 0; i < junkBytes; ++i) fputc(0xFF, file);
  fclose(file);
  return path;
}

// A member's data alone, with junk behind it.
inline const char* FuzzWriteMemberInput(const uint8_t* data, size_t size) {
  return FuzzWriteInput(data, size, 64);
}

#include "fuzz_decode_checks.h"
#include "programs/poradex/poradex_hooks.h"
#include "tests/support/native_walk.h"

// One member of `method`: the first four bytes of `data` give the original
// size (little-endian, any size to 4 GiB - 1), the rest is the packed data,
// decoded through Poradex's dispatch with the checks of fuzz_decode_checks.h.
inline void FuzzLzhMethod(uint8_t method, const uint8_t* data, size_t size) {
  if (size < 4) return;
  const char* path = FuzzWriteMemberInput(data + 4, size - 4);
  if (!OpenNativeArchive(path, FuzzCountingHooks(&kPoradexHooks))) return;
  gSfx.member.method = method;
  gSfx.member.dataPosition = 0;
  gSfx.member.originalSize = ReadLe32(data);
  gSfx.member.compressedSize = size - 4;
  FuzzDecodeChecked(*FindMethod(method));
  CloseNativeArchive();
}
