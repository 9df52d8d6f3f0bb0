// What the native file layer offers tests beyond the file layer itself.
#pragma once

const int kNativeMessageCapacity = 64;

struct NativeMessage {
  char text[512];
  char caption[128];
};

int NativeMessageCount();
const NativeMessage& NativeMessageAt(int index);
void ClearNativeMessages();
// The next `count` allocations succeed and the one after fails; -1 lifts the limit.
void LimitNativeAllocations(long count);
