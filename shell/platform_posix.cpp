// The file layer over POSIX, for the native build: tests, fuzzers and the
// benchmark. Message boxes are recorded instead of shown.
#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "native_support.h"
#include "sfx_platform.h"

namespace {

SfxFile FromDescriptor(int descriptor) {
  if (descriptor < 0) return kInvalidFile;
  return reinterpret_cast<SfxFile>(static_cast<intptr_t>(descriptor));
}

int ToDescriptor(SfxFile file) { return static_cast<int>(reinterpret_cast<intptr_t>(file)); }

NativeMessage gMessages[kNativeMessageCapacity];
int gMessageCount;
long gAllocationsLeft = -1;

}  // namespace

SfxFile OpenForReading(const char* path) { return FromDescriptor(open(path, O_RDONLY)); }

SfxFile CreateForWriting(const char* path) {
  return FromDescriptor(open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644));
}

bool CloseFileHandle(SfxFile file) { return close(ToDescriptor(file)) == 0; }

uint32_t ReadFileBytes(SfxFile file, void* bytes, uint32_t count) {
  uint8_t* at = static_cast<uint8_t*>(bytes);
  uint32_t done = 0;
  // ReadFile on a disk file fills the whole request unless the file ends.
  while (done < count) {
    ssize_t got = read(ToDescriptor(file), at + done, count - done);
    if (got <= 0) break;
    done += static_cast<uint32_t>(got);
  }
  return done;
}

uint32_t WriteFileBytes(SfxFile file, const void* bytes, uint32_t count) {
  const uint8_t* at = static_cast<const uint8_t*>(bytes);
  uint32_t done = 0;
  while (done < count) {
    ssize_t put = write(ToDescriptor(file), at + done, count - done);
    if (put <= 0) break;
    done += static_cast<uint32_t>(put);
  }
  return done;
}

static_assert(sizeof(off_t) == 8, "the native build reads files beyond 4 GiB");

int64_t SeekFileTo(SfxFile file, int64_t offset) {
  if (offset < 0) return -1;
  off_t at = lseek(ToDescriptor(file), static_cast<off_t>(offset), SEEK_SET);
  return at < 0 ? -1 : static_cast<int64_t>(at);
}

uint64_t FileSizeBytes(SfxFile file) {
  struct stat status;
  if (fstat(ToDescriptor(file), &status) != 0 || status.st_size < 0) return 0;
  return static_cast<uint64_t>(status.st_size);
}

void ShowMessage(const char* text, const char* caption) {
  if (gMessageCount >= kNativeMessageCapacity) return;
  NativeMessage& message = gMessages[gMessageCount++];
  snprintf(message.text, sizeof message.text, "%s", text);
  snprintf(message.caption, sizeof message.caption, "%s", caption);
}

void* AllocateBlock(uint32_t bytes) {
  void* block = nullptr;
  if (gAllocationsLeft != 0) block = malloc(bytes == 0 ? 1 : bytes);
  if (gAllocationsLeft > 0) --gAllocationsLeft;
  if (block == nullptr) {
    ShowMessage("Out of memory", "Error");
    fputs("Out of memory\n", stderr);
    exit(0);
  }
  return block;
}

void ReleaseBlock(void* block) { free(block); }

int NativeMessageCount() { return gMessageCount; }
const NativeMessage& NativeMessageAt(int index) { return gMessages[index]; }
void ClearNativeMessages() { gMessageCount = 0; }
void LimitNativeAllocations(long count) { gAllocationsLeft = count; }
