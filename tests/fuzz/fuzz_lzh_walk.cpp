// The LZH header walk of every level over arbitrary bytes, with each member
// the walk reports decoded by Poradex's dispatch and checked as
// fuzz_decode_checks.h says, whatever size its header claims.
//
// Seeds: the small archives of `make_lzh_archives.py DIR --small`. A longer
// run than the test command's:
//   build/<dir>/tests/fuzz/fuzz_lzh_walk -max_total_time=3600 -max_len=4096 \
//     CORPUS build/<dir>/test_data/lzh_seeds
#include "fuzz_decode_checks.h"
#include "fuzz_lzh_support.h"
#include "fuzz_member_path.h"
#include "programs/poradex/poradex_hooks.h"
#include "tests/support/native_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = FuzzWriteInput(data, size);
  if (!OpenNativeArchive(path, FuzzCountingHooks(&kPoradexHooks))) return 0;
  int members = 0;
  WalkNativeArchive([&]() {
    const MemberHeader& member = gSfx.member;
    CheckMemberPathStaysInside(member.name);
    if (member.dataPosition < member.headerPosition) abort();
    if (member.nextHeaderPosition >= 0 && member.nextHeaderPosition <= member.headerPosition) abort();
    const MethodEntry* entry = FindMethod(member.method);
    if (!member.isFolder && !member.isLink && entry != nullptr) FuzzDecodeChecked(*entry);
    return ++members < 64;
  });
  CloseNativeArchive();
  ClearNativeMessages();
  return 0;
}
