// What the LZH fuzz targets share: the input written to a file the
// production file layer can read, and an output that discards.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

inline const std::string& FuzzInputPath() {
  static std::string path;
  if (path.empty()) {
    char pattern[] = "/tmp/fuzz_lzh_XXXXXX";
    int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    path = pattern;
    atexit([] { unlink(path.c_str()); });
  }
  return path;
}

inline const char* FuzzWriteInput(const uint8_t* data, size_t size) {
  const std::string& path = FuzzInputPath();
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) abort();
  if (size > 0) fwrite(data, 1, size, file);
  fclose(file);
  return path.c_str();
}

const char* const kFuzzOutputPath = "/dev/null";
// Members are decoded only up to this size, so that a size field of 2 GiB
// over a few bytes of input does not decode for minutes.
const int32_t kFuzzLargestMember = 1 << 20;
