// Any bytes as the appended archive: the ARJ header walk must end or abort
// without touching memory outside its buffers, and every member it finds
// with a method of 0 to 4 is decoded and checked as fuzz_decode_checks.h
// says, whatever size its header claims.
//
// The first byte picks where the archive starts: odd means behind a stub of
// (second byte * 4) bytes taken from the input itself, even means at 0, as
// for the seeds (every ARJ archive starts with 0x60).
#include <stdint.h>
#include <stdio.h>
#include <sys/mman.h>
#include <unistd.h>

#include "fuzz_decode_checks.h"
#include "fuzz_member_path.h"
#include "programs/merovin/merovin_hooks.h"
#include "tests/support/native_walk.h"

namespace {

int ArchiveDescriptor() {
  static int descriptor = memfd_create("fuzz_arj_walk", 0);
  return descriptor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int descriptor = ArchiveDescriptor();
  if (descriptor < 0) return 0;
  if (ftruncate(descriptor, 0) != 0) return 0;
  if (size > 0 && pwrite(descriptor, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  int64_t archiveStart = 0;
  if (size >= 2 && (data[0] & 1) != 0) archiveStart = data[1] * 4;
  char path[64];
  snprintf(path, sizeof path, "/proc/self/fd/%d", descriptor);
  if (!OpenNativeArchive(path, FuzzCountingHooks(&kMerovinHooks), archiveStart)) return 0;
  ClearNativeMessages();
  int members = 0;
  WalkNativeArchive([&]() {
    ++members;
    const MemberHeader& member = gSfx.member;
    // The name is always a terminated text inside its field.
    bool terminated = false;
    for (int i = 0; i < kStoredNameBytes && !terminated; ++i) terminated = member.storedName[i] == 0;
    if (!terminated || member.storedName[0] == 0) __builtin_trap();
    CheckMemberPathStaysInside(member.name);
    if (member.dataPosition <= member.headerPosition) __builtin_trap();
    // A member's data lies inside the file, or the walk calls it damage.
    if (static_cast<uint64_t>(member.dataPosition) + member.compressedSize > size) __builtin_trap();
    const MethodEntry* entry = FindMethod(member.method);
    if (!member.isFolder && entry != nullptr) FuzzDecodeChecked(*entry);
    return true;
  });
  CloseNativeArchive();
  // Each member takes at least 42 bytes of header: a walk that found more
  // has stepped backwards.
  if (members > 0 && static_cast<size_t>(members) * 42 > size) __builtin_trap();
  return 0;
}
