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
