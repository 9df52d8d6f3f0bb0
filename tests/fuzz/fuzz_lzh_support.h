// What the LZH fuzz targets share: the input written to a file the
// production file layer can read, and an output that discards.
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

inline const char* FuzzWriteInput(const uint8_t* data, size_t size) {
  const char* path = FuzzInputPath();
  FILE* file = fopen(path, "wb");
  if (file == nullptr) abort();
  if (size > 0) fwrite(data, 1, size, file);
  fclose(file);
  return path;
}

// A member's data alone, followed by bytes of 0xFF that a decoder reading
// behind the member would take as 1 bits.
inline const char* FuzzWriteMemberInput(const uint8_t* data, size_t size) {
  const char* path = FuzzInputPath();
  FILE* file = fopen(path, "wb");
  if (file == nullptr) abort();
  if (size > 0) fwrite(data, 1, size, file);
  for (int i = 0; i < 64; ++i) fputc(0xFF, file);
  fclose(file);
  return path;
}
