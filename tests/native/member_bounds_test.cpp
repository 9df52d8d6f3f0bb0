// Every method over a member whose header promises far more than its data
// holds: the decoders stop once the data is used up, whatever the original
// size claims, and say why.
#include <gtest/gtest.h>

#include "bit_writer.h"
#include "huffman_member.h"
#include "lzh/lzh_format.h"
#include "programs/poradex/poradex_hooks.h"

namespace {

const uint64_t kClaimedSize = 2ull << 30;  // 2 GiB
const size_t kMemberBytes = 100;
// Far below the claim; above what 100 bytes can encode in these streams.
const size_t kMostWritten = 100 * 1024;

const MethodEntry& PoradexMethod(uint8_t method) {
  for (const MethodEntry* entry = kPoradexHooks.methods; entry->decode != nullptr; ++entry)
    if (entry->method == method) return *entry;
  abort();
}

std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed) {
  std::vector<uint8_t> bytes(count);
  for (uint8_t& byte : bytes) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(seed >> 23);
  }
  return bytes;
}

// A stream of literals that would go on for long: its first 100 bytes are a
// sound start of a member that is cut there. The static-Huffman block codes
// four letters only, so that its tables leave room for literals.
std::vector<uint8_t> CutLiteralStream(uint8_t method) {
  BitWriter writer;
  std::vector<uint8_t> text = RandomBytes(4000, method);
  for (uint8_t& byte : text) byte = static_cast<uint8_t>('a' + byte % 4);
  if (method == 4) {
    for (uint8_t byte : text) PutMethod4Literal(writer, byte);
  } else {
    StaticBlock block = FlatBlock();  // ARJ's, and -lh7-'s
    if (method == '4') block = FlatBlock(13, 4);
    if (method == '5') block = FlatBlock(14, 4);
    if (method == '6') block = FlatBlock(16, 5);
    if (method == 'x') block = FlatBlock(20, 5);
    block.symbolLengths.assign(510, 0);
    for (int letter = 'a'; letter <= 'd'; ++letter) block.symbolLengths[letter] = 2;
    PutBlockHeader(writer, static_cast<unsigned>(text.size()), block);
    BlockWriter(writer, block).Literals(text);
  }
  std::vector<uint8_t> bytes = writer.Bytes();
  bytes.resize(kMemberBytes);
  return bytes;
}

struct MethodCase {
  const char* what;
  const MethodEntry* entry;
  uint8_t method;
  bool literalStream;  // a hand-built stream of literals exists for the method
};

TEST(MemberBounds, HundredBytesClaimingTwoGibStopEarly) {
  const MethodCase cases[] = {
      {"ARJ method 1", &MerovinMethod(1), 1, true},   {"ARJ method 2", &MerovinMethod(2), 2, true},
      {"ARJ method 3", &MerovinMethod(3), 3, true},   {"ARJ method 4", &MerovinMethod(4), 4, true},
      {"-lh1-", &PoradexMethod('1'), '1', false},     {"-lh4-", &PoradexMethod('4'), '4', true},
      {"-lh5-", &PoradexMethod('5'), '5', true},     {"-lh6-", &PoradexMethod('6'), '6', true},
      {"-lh7-", &PoradexMethod('7'), '7', true},     {"-lhx-", &PoradexMethod('x'), 'x', true},
      {"-lz5-", &PoradexMethod('5' | kLarcMethodBit), '5' | kLarcMethodBit, false},
      {"-lzs-", &PoradexMethod('s' | kLarcMethodBit), 's' | kLarcMethodBit, false},
  };
  for (const MethodCase& c : cases) {
    std::vector<std::vector<uint8_t>> streams;
    for (uint32_t seed = 1; seed <= 8; ++seed) streams.push_back(RandomBytes(kMemberBytes, seed));
    if (c.literalStream) streams.push_back(CutLiteralStream(c.method));
    for (size_t i = 0; i < streams.size(); ++i) {
      SCOPED_TRACE(std::string(c.what) + ", stream " + std::to_string(i));
      MemberRun run = RunMember(*c.entry, c.method, streams[i], kClaimedSize, {});
      EXPECT_NE(run.routineStatus, DecodeIntact);
      EXPECT_FALSE(run.passed);
      EXPECT_LE(run.output.size(), kMostWritten);
      if (c.literalStream && i + 1 == streams.size()) {
        EXPECT_EQ(run.routineStatus, DecodeInputExhausted);
        EXPECT_GE(run.output.size(), 80u) << "the sound literals are decoded";
      }
    }
  }
}

// Stored members: two sizes that differ are damage before a byte is written
// (a member cut short by the file's end: MemberIoTest).
TEST(MemberBounds, StoredMembersClaimingTwoGib) {
  for (uint8_t method : {uint8_t{0}, uint8_t{'0'}, uint8_t{'4' | kLarcMethodBit}}) {
    const MethodEntry& entry = method == 0 ? MerovinMethod(0) : PoradexMethod(method);
    SCOPED_TRACE(method);
    std::vector<uint8_t> data = RandomBytes(kMemberBytes, 9);
    MemberRun differing = RunMember(entry, method, data, kClaimedSize, {});
    EXPECT_EQ(differing.status, DecodeDamaged);
    EXPECT_TRUE(differing.output.empty());
  }
}

}  // namespace
