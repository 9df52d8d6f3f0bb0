// What the native file layer offers tests beyond the file layer itself, and
// the recorded messages (message_log.cpp), which the command-line tool
// uses on Windows too.
#pragma once
#include <stddef.h>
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

// UTF-16 as UTF-8 (message_log.cpp), for POSIX paths and recorded
// messages; a lone surrogate becomes U+FFFD.
void Utf8FromUnits(const char16_t* units, char* text, size_t capacity);

int NativeMessageCount();
const NativeMessage& NativeMessageAt(int index);
void ClearNativeMessages();
// The next `count` allocations succeed and the one after fails; -1 lifts the limit.
void LimitNativeAllocations(long count);
