// The few C runtime routines the compiler may call on its own. The stubs
// link no C runtime, so they are defined here; the loops must not be turned
// back into calls of these same routines.
#include <stddef.h>

extern "C" {

__attribute__((optimize("no-tree-loop-distribute-patterns"))) void* memset(void* target, int value,
                                                                           size_t count) {
  unsigned char* at = static_cast<unsigned char*>(target);
  while (count-- > 0) *at++ = static_cast<unsigned char>(value);
  return target;
}

__attribute__((optimize("no-tree-loop-distribute-patterns"))) void* memcpy(void* target,
                                                                           const void* source,
                                                                           size_t count) {
  unsigned char* to = static_cast<unsigned char*>(target);
  const unsigned char* from = static_cast<const unsigned char*>(source);
  while (count-- > 0) *to++ = *from++;
  return target;
}

__attribute__((optimize("no-tree-loop-distribute-patterns"))) void* memmove(void* target,
                                                                            const void* source,
                                                                            size_t count) {
  unsigned char* to = static_cast<unsigned char*>(target);
  const unsigned char* from = static_cast<const unsigned char*>(source);
  if (to < from) {
    while (count-- > 0) *to++ = *from++;
  } else {
    while (count-- > 0) to[count] = from[count];
  }
  return target;
}

__attribute__((optimize("no-tree-loop-distribute-patterns"))) size_t strlen(const char* text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

int memcmp(const void* left, const void* right, size_t count) {
  const unsigned char* a = static_cast<const unsigned char*>(left);
  const unsigned char* b = static_cast<const unsigned char*>(right);
  for (; count > 0; --count, ++a, ++b)
    if (*a != *b) return *a - *b;
  return 0;
}
}
