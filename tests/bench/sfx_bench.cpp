// Runs a program's production header walk and decoders natively over an
// archive and prints the output rate and the peak memory: Merovin's over an
// ARJ archive, or with --lzh Poradex's over an LZH archive. Built natively
// and, in the Windows build, as a console program with the stubs' compiler
// and flags, to time under Wine the code the stubs run.
//   sfx_bench [--lzh] [--check | --write FOLDER] [--repeat N] [--fold tables|carryless] ARCHIVE
// --check (the default) sends the members to the null device, so only decoding and
// the checksum are timed; --write extracts them into FOLDER with their
// stored paths, as the stubs do with "Use Stored Paths".
// Folder and link members are skipped: they carry no data. --fold keeps the
// checksum to its tables, or asks for carry-less multiplication (refused
// where the processor lacks it); by default the program's own choice.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "arj/crc32.h"
#include "lzh/crc16.h"
#include "programs/merovin/merovin_hooks.h"
#include "programs/poradex/poradex_hooks.h"
#include "tests/bench/bench_system.h"
#include "tests/support/native_walk.h"

// The heap blocks the product asks for, counted through the linker's
// --wrap of AllocateBlock and ReleaseBlock.
namespace {
const size_t kBlockHeader = 16;
size_t gLiveBytes;
size_t gPeakBytes;
}  // namespace

extern "C" void* __real__Z13AllocateBlockj(uint32_t bytes);
extern "C" void __real__Z12ReleaseBlockPv(void* block);

extern "C" void* __wrap__Z13AllocateBlockj(uint32_t bytes) {
  uint8_t* block = static_cast<uint8_t*>(__real__Z13AllocateBlockj(bytes + kBlockHeader));
  memcpy(block, &bytes, sizeof bytes);
  gLiveBytes += bytes;
  if (gLiveBytes > gPeakBytes) gPeakBytes = gLiveBytes;
  return block + kBlockHeader;
}

extern "C" void __wrap__Z12ReleaseBlockPv(void* block) {
  if (block == nullptr) return;
  uint8_t* start = static_cast<uint8_t*>(block) - kBlockHeader;
  uint32_t bytes;
  memcpy(&bytes, start, sizeof bytes);
  gLiveBytes -= bytes;
  __real__Z12ReleaseBlockPv(start);
}

namespace {

int Usage() {
  fprintf(stderr,
          "usage: sfx_bench [--lzh] [--check | --write FOLDER] [--repeat N] "
          "[--fold tables|carryless] ARCHIVE\n");
  return 2;
}

uint32_t& CarrylessFoldFlag(const FormatHooks* hooks) {
  if (hooks == &kPoradexHooks) return static_cast<Crc16Tables*>(gSfx.checksumTable)->foldCarryless;
  return static_cast<Crc32Tables*>(gSfx.checksumTable)->foldCarryless;
}

// Where --write puts the current member: its stored path under the folder.
// The member's folder is made only when it differs from the last member's,
// as the stubs do, since members of one folder mostly follow one another.
std::string MemberOutputPath(const char* folder, std::string* madeFolder) {
  std::string name = gSfx.member.storedName;
  for (char& c : name)
    if (c == '\\') c = '/';
  size_t start = name.find_first_not_of('/');
  std::string path = std::string(folder) + "/" + (start == std::string::npos ? "" : name.substr(start));
  std::string parent = path.substr(0, path.find_last_of('/'));
  if (parent != *madeFolder) {
    BenchMakeFolders(parent.c_str());
    *madeFolder = parent;
  }
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  const char* folder = nullptr;
  const char* archive = nullptr;
  int repeat = 1;
  const char* fold = nullptr;
  const FormatHooks* hooks = &kMerovinHooks;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--lzh") == 0) {
      hooks = &kPoradexHooks;
    } else if (strcmp(argv[i], "--check") == 0) {
      folder = nullptr;
    } else if (strcmp(argv[i], "--write") == 0 && i + 1 < argc) {
      folder = argv[++i];
    } else if (strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
      repeat = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--fold") == 0 && i + 1 < argc &&
               (strcmp(argv[i + 1], "tables") == 0 || strcmp(argv[i + 1], "carryless") == 0)) {
      fold = argv[++i];
    } else if (archive == nullptr && argv[i][0] != '-') {
      archive = argv[i];
    } else {
      return Usage();
    }
  }
  if (archive == nullptr || repeat < 1) return Usage();

  double best = 0;
  long long bytes = 0;
  int members = 0;
  int failed = 0;
  int unsupported = 0;
  size_t memberPeak = 0;
  bool foldedCarryless = false;
  for (int round = 0; round < repeat; ++round) {
    if (!OpenNativeArchive(archive, hooks)) {
      fprintf(stderr, "cannot open %s\n", archive);
      return 1;
    }
    if (fold != nullptr) {
      bool carryless = strcmp(fold, "carryless") == 0;
      if (carryless && !CarrylessFoldFlag(hooks)) {
        fprintf(stderr, "this processor has no carry-less multiplication\n");
        return 1;
      }
      CarrylessFoldFlag(hooks) = carryless;
    }
    foldedCarryless = CarrylessFoldFlag(hooks) != 0;
    bytes = 0;
    members = 0;
    failed = 0;
    unsupported = 0;
    double start = BenchSeconds();
    // One null device for the whole walk: opening it per member would time
    // the system's file opening (costly under Wine), which no stub does.
    SfxFile nullDevice = folder == nullptr ? CreateForWriting(kBenchNullDevice) : kInvalidFile;
    if (folder == nullptr && nullDevice == kInvalidFile) {
      fprintf(stderr, "cannot open %s\n", kBenchNullDevice);
      return 1;
    }
    std::string madeFolder;
    WalkNativeArchive([&] {
      if (gSfx.member.isFolder || gSfx.member.isLink) return true;
      std::string output;
      if (folder != nullptr) output = MemberOutputPath(folder, &madeFolder);
      ++members;
      bytes += gSfx.member.originalSize;
      size_t before = gLiveBytes;
      gPeakBytes = gLiveBytes;
      NativeExtraction result = folder == nullptr ? ExtractCurrentMemberInto(nullDevice)
                                                  : ExtractCurrentMember(output.c_str());
      if (gPeakBytes - before > memberPeak) memberPeak = gPeakBytes - before;
      if (!result.supported) {
        ++unsupported;
        fprintf(stderr, "UNSUPPORTED: %s\n", gSfx.member.storedName);
      } else if (!result.passed) {
        ++failed;
        fprintf(stderr, "FAILED: %s\n", gSfx.member.storedName);
      }
      return true;
    });
    if (nullDevice != kInvalidFile) CloseFileHandle(nullDevice);
    double seconds = BenchSeconds() - start;
    CloseNativeArchive();
    if (round == 0 || seconds < best) best = seconds;
  }
  printf("archive: %s\n", archive);
  printf("members: %d (%d failed, %d unsupported), output: %lld bytes, mode: %s, checksum fold: %s\n",
         members, failed, unsupported, bytes, folder ? "write" : "check",
         foldedCarryless ? "carry-less" : "tables");
  printf("time: %.3f s (best of %d), rate: %.1f MB/s\n", best, repeat, bytes / 1e6 / best);
  printf("peak heap per member: %lu bytes, peak RSS: %ld KiB\n",
         static_cast<unsigned long>(memberPeak), BenchPeakResidentKiB());
  return failed == 0 && unsupported == 0 ? 0 : 1;
}
