// Both checksums' folds, by tables and by carry-less multiplication, against
// bit-at-a-time references: every length around the 16-byte table step and
// the 64-byte multiplication step, every start alignment, runs split at any
// point, and patterns that reach every bit of the 128-bit blocks.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "arj/crc32.h"
#include "lzh/crc16.h"
#include "shell/crc_fold.h"

namespace {

uint32_t BitwiseCrc32(uint32_t running, const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    running ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) running = (running & 1) ? (running >> 1) ^ 0xEDB88320u : running >> 1;
  }
  return running;
}

uint32_t BitwiseCrc16(uint32_t running, const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    running ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) running = (running & 1) ? (running >> 1) ^ 0xA001u : running >> 1;
  }
  return running;
}

struct Checksum {
  const char* name;
  uint32_t tableBytes;
  void (*Build)(void* table);
  uint32_t (*Fold)(const void* table, uint32_t running, const uint8_t* bytes, int32_t count);
  uint32_t (*Reference)(uint32_t running, const uint8_t* bytes, size_t count);
  uint32_t initial;
  uint32_t registerMask;
  size_t carrylessFlagOffset;
};

const Checksum kChecksums[] = {
    {"CRC-32", kCrc32TableBytes, BuildCrc32Table, FoldCrc32, BitwiseCrc32, 0xFFFFFFFFu, 0xFFFFFFFFu,
     offsetof(Crc32Tables, foldCarryless)},
    {"CRC-16", kCrc16TableBytes, BuildCrc16Table, FoldCrc16, BitwiseCrc16, 0, 0xFFFFu,
     offsetof(Crc16Tables, foldCarryless)},
};

// One checksum's table block, folding by tables alone or (where the
// processor allows) by multiplication.
struct Folder {
  const Checksum& sum;
  std::vector<uint8_t> block;
  Folder(const Checksum& checksum, bool carryless) : sum(checksum), block(checksum.tableBytes + 16) {
    sum.Build(Table());
    uint32_t flag = carryless;
    memcpy(Table() + sum.carrylessFlagOffset, &flag, sizeof flag);
  }
  // The tables at a 16-byte boundary, as the heap gives them.
  uint8_t* Table() {
    uintptr_t at = reinterpret_cast<uintptr_t>(block.data());
    return block.data() + ((16 - at % 16) % 16);
  }
  uint32_t Fold(uint32_t running, const uint8_t* bytes, size_t count) {
    return sum.Fold(Table(), running, bytes, static_cast<int32_t>(count));
  }
};

std::vector<uint8_t> Pattern(size_t count, uint32_t seed) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    bytes[i] = static_cast<uint8_t>(seed >> 16);
  }
  return bytes;
}

std::vector<bool> FoldModes() {
  std::vector<bool> modes = {false};
  if (ProcessorHasCarrylessMultiply()) modes.push_back(true);
  return modes;
}

TEST(ChecksumFold, BuildTableRecordsWhatTheProcessorHas) {
  for (const Checksum& sum : kChecksums) {
    std::vector<uint8_t> block(sum.tableBytes);
    sum.Build(block.data());
    uint32_t flag;
    memcpy(&flag, block.data() + sum.carrylessFlagOffset, sizeof flag);
    EXPECT_EQ(flag != 0, ProcessorHasCarrylessMultiply()) << sum.name;
  }
}

TEST(ChecksumFold, EveryLengthAndAlignmentMatchesTheBitwiseStep) {
  std::vector<uint8_t> bytes = Pattern(400 + 16, 7);
  for (const Checksum& sum : kChecksums) {
    for (bool carryless : FoldModes()) {
      Folder folder(sum, carryless);
      for (size_t offset = 0; offset < 16; ++offset) {
        for (size_t count = 0; count <= 400; ++count) {
          const uint8_t* start = bytes.data() + offset;
          uint32_t running = sum.initial ^ static_cast<uint32_t>(count * 0x9E3779B9u & sum.registerMask);
          ASSERT_EQ(folder.Fold(running, start, count), sum.Reference(running, start, count))
              << sum.name << (carryless ? " carry-less" : " tables") << ", offset " << offset
              << ", " << count << " bytes";
        }
      }
    }
  }
}

TEST(ChecksumFold, LongRunsAndEveryRegisterBit) {
  // Each single bit set in a run of zeros, at every place of a 128-bit
  // block and of the four-block step, and with a register of one bit.
  for (const Checksum& sum : kChecksums) {
    for (bool carryless : FoldModes()) {
      Folder folder(sum, carryless);
      std::vector<uint8_t> zeros(1024 + 80);
      for (size_t bit = 0; bit < 8 * 80; ++bit) {
        zeros[bit / 8] ^= static_cast<uint8_t>(1 << (bit % 8));
        ASSERT_EQ(folder.Fold(0, zeros.data(), zeros.size()), sum.Reference(0, zeros.data(), zeros.size()))
            << sum.name << (carryless ? " carry-less" : " tables") << ", bit " << bit;
        zeros[bit / 8] ^= static_cast<uint8_t>(1 << (bit % 8));
      }
      for (int bit = 0; bit < 32; ++bit) {
        uint32_t running = (1u << bit) & sum.registerMask;
        EXPECT_EQ(folder.Fold(running, zeros.data(), 200), sum.Reference(running, zeros.data(), 200))
            << sum.name << ", register bit " << bit;
      }
      std::vector<uint8_t> large = Pattern(1 << 20 | 37, 99);
      EXPECT_EQ(folder.Fold(sum.initial, large.data(), large.size()),
                sum.Reference(sum.initial, large.data(), large.size()))
          << sum.name;
    }
  }
}

TEST(ChecksumFold, RunsSplitAnywhereAgreeWithOneRun) {
  std::vector<uint8_t> bytes = Pattern(5000, 3);
  for (const Checksum& sum : kChecksums) {
    for (bool carryless : FoldModes()) {
      Folder folder(sum, carryless);
      uint32_t whole = folder.Fold(sum.initial, bytes.data(), bytes.size());
      EXPECT_EQ(whole, sum.Reference(sum.initial, bytes.data(), bytes.size())) << sum.name;
      EXPECT_EQ(whole & ~sum.registerMask, 0u) << sum.name;
      for (size_t piece : {1u, 15u, 16u, 17u, 63u, 64u, 65u, 777u, 4096u}) {
        uint32_t running = sum.initial;
        for (size_t at = 0; at < bytes.size(); at += piece)
          running = folder.Fold(running, bytes.data() + at, std::min(piece, bytes.size() - at));
        EXPECT_EQ(running, whole) << sum.name << ", pieces of " << piece;
      }
    }
  }
}

TEST(ChecksumFold, KeysArePowersOfXModuloThePolynomial) {
  // Below the degree a power is itself; at the degree it becomes the
  // generator's low terms.
  EXPECT_EQ(ReflectedPowerOfX(0x04C11DB7u, 32, 0), 1ull << 63);
  EXPECT_EQ(ReflectedPowerOfX(0x04C11DB7u, 32, 31), 1ull << 32);
  // x^32 mod P is P's own low terms, reflected: 0xEDB88320 in the top half.
  EXPECT_EQ(ReflectedPowerOfX(0x04C11DB7u, 32, 32), 0xEDB88320ull << 32);
  EXPECT_EQ(ReflectedPowerOfX(0x8005u, 16, 16), 0xA001ull << 48);
}

}  // namespace
