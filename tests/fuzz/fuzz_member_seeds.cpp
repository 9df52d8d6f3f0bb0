// Seeds for the LZH method targets: every member of the given archives
// packed with -lh1-, -lh4- to -lhx-, -lz5- or -lzs-, as the target of its
// method reads its input (the original size in 4 bytes, little-endian, then
// the member's data; fuzz_lzh_huffman's with the byte that picks the
// method before them), one file per member in OUT/lh1, OUT/lzh_huffman,
// OUT/lz5 and OUT/lzs. Short members make short seeds, from which the
// fuzzer lengthens its inputs as it needs.
//
//   fuzz_member_seeds OUT ARCHIVE...
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "lzh/lzh_format.h"
#include "programs/poradex/poradex_hooks.h"
#include "tests/support/native_walk.h"

namespace {

// Where a member of `method` goes, and the byte put in front of its seed
// (-1: none).
bool SeedFolder(uint8_t method, const char** folder, int* pick) {
  static const char kHuffmanMethods[] = "4567x";  // fuzz_lzh_huffman's order, LHARK's -lh7- last
  *pick = -1;
  if (method == '1') {
    *folder = "lh1";
  } else if (method == ('5' | kLarcMethodBit)) {
    *folder = "lz5";
  } else if (method == ('s' | kLarcMethodBit)) {
    *folder = "lzs";
  } else if (method != 0 && strchr(kHuffmanMethods, method) != nullptr) {
    *folder = "lzh_huffman";
    *pick = static_cast<int>(strchr(kHuffmanMethods, method) - kHuffmanMethods);
  } else if (method == kLharkMethod) {
    *folder = "lzh_huffman";
    *pick = static_cast<int>(sizeof kHuffmanMethods) - 1;
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: fuzz_member_seeds OUT ARCHIVE...\n");
    return 2;
  }
  std::string out = argv[1];
  mkdir(out.c_str(), 0755);
  for (const char* folder : {"lh1", "lzh_huffman", "lz5", "lzs"}) mkdir((out + "/" + folder).c_str(), 0755);
  int seeds = 0;
  for (int a = 2; a < argc; ++a) {
    std::vector<uint8_t> archive = ReadWholeFile(argv[a]);
    if (!OpenNativeArchive(argv[a], &kPoradexHooks)) continue;
    std::string name = strrchr(argv[a], '/') != nullptr ? strrchr(argv[a], '/') + 1 : argv[a];
    int member = 0;
    WalkNativeArchive([&]() {
      const MemberHeader& header = gSfx.member;
      const char* folder;
      int pick;
      ++member;
      if (header.isFolder || header.isLink || !SeedFolder(header.method, &folder, &pick)) return true;
      if (header.dataPosition < 0 || header.dataPosition + header.compressedSize > archive.size()) return true;
      std::vector<uint8_t> seed;
      if (pick >= 0) seed.push_back(static_cast<uint8_t>(pick));
      uint32_t original = static_cast<uint32_t>(header.originalSize);
      for (int i = 0; i < 4; ++i) seed.push_back(static_cast<uint8_t>(original >> (8 * i)));
      const uint8_t* data = archive.data() + header.dataPosition;
      seed.insert(seed.end(), data, data + header.compressedSize);
      std::string path = out + "/" + folder + "/" + name + "_" + std::to_string(member);
      FILE* file = fopen(path.c_str(), "wb");
      if (file == nullptr) return true;
      fwrite(seed.data(), 1, seed.size(), file);
      fclose(file);
      ++seeds;
      return true;
    });
    CloseNativeArchive();
  }
  printf("%d seeds\n", seeds);
  return 0;
}
