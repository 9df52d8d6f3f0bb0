// What the LZH fuzz targets share: the input written to a file the
// production file layer can read, and a member of one method.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "fuzz_member_input.h"
#include "programs/poradex/poradex_hooks.h"

// A plain array rather than a std::string: the MemorySanitizer build has no
// instrumented C++ library.
inline const char* FuzzInputPath() {
  static char path[64];
  static int descriptor = -1;
  if (descriptor < 0) {
    descriptor = memfd_create("fuzz_lzh_input", 0);
    if (descriptor < 0) abort();
    snprintf(path, sizeof path, "/proc/self/fd/%d", descriptor);
  }
  if (ftruncate(descriptor, 0) != 0) abort();
  return path;
}

// The input as the whole file, in memory.
inline const char* FuzzWriteInput(const uint8_t* data, size_t size) {
  const char* path = FuzzInputPath();
  FILE* file = fopen(path, "wb");
  if (file == nullptr) abort();
  if (size > 0) fwrite(data, 1, size, file);
  fclose(file);
  return path;
}

// One member of `method`: the first four bytes of `data` give the original
// size (little-endian, any size to 4 GiB - 1), the rest is the packed data,
// decoded through Poradex's dispatch with the checks of fuzz_decode_checks.h.
inline void FuzzLzhMethod(uint8_t method, const uint8_t* data, size_t size) {
  RunFuzzMember(kPoradexHooks, method, data, size);
}
