// What the native file layer offers tests beyond the file layer itself.
#pragma once
#include <stdint.h>

#include "sfx_platform.h"

const int kNativeMessageCapacity = 64;
const int kNativePathUnits = 32768;

// The file layer's calls with POSIX paths as UTF-8 bytes.
SfxFile OpenForReading(const char* path);
SfxFile CreateForWriting(const char* path);
// The code page kOemCodePage stands for in the native build (437 unless set).
void SetNativeOemCodePage(uint16_t codePage);

struct NativeMessage {
  char text[512];  // UTF-8
  char caption[128];
};

int NativeMessageCount();
const NativeMessage& NativeMessageAt(int index);
void ClearNativeMessages();
// The next `count` allocations succeed and the one after fails; -1 lifts the limit.
void LimitNativeAllocations(long count);
