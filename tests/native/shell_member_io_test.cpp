// Member input and output over real files: the chunked, bounded reader, the
// stored copy, the checksum feed of accepted bytes, and heap exhaustion.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "arj/crc32.h"
#include "arj_fixture.h"
#include "programs/merovin/merovin_hooks.h"
#include "shell/walk_report.h"
#include "tests/support/native_walk.h"

namespace {

std::vector<uint8_t> Pattern(size_t count, unsigned seed) { return arjfixture::PatternBytes(count, seed); }

// Returns the finished CRC, already complemented. The running value in `output_.checksum` is not,
// which is why the tests compare `~output_.checksum` with it.
uint32_t ReferenceCrc32(const uint8_t* bytes, size_t count) { return arjfixture::Crc32(bytes, count); }

// The native file layer's handles are descriptors.
int DescriptorOf(SfxFile file) { return static_cast<int>(reinterpret_cast<intptr_t>(file)); }
// The inverse of `DescriptorOf`, which lets a test hand over a descriptor it made itself, such as
// the end of a pipe, as an output file.
SfxFile FileOf(int descriptor) { return reinterpret_cast<SfxFile>(static_cast<intptr_t>(descriptor)); }

// Every count the checksum is fed with, in order: one entry per accepted
// write.
std::vector<int32_t> gFeeds;
// Stands in for the format's checksum hook: it notes the count and passes the call on, so the
// checksum stays real. A plain function has no state of its own, hence the global list.
uint32_t RecordingFold(const void* table, uint32_t running, const uint8_t* bytes, int32_t count) {
  gFeeds.push_back(count);
  return FoldCrc32(table, running, bytes, count);
}

// Holds one archive and one output path per test, while the open archive and its input buffer live
// in the global `gSfx`. `OpenMember` overwrites the buffer pointer without releasing the old
// block, so a test that opens several members must release the buffer and close the archive
// between them.
class MemberIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A copy, so that replacing the fold below leaves the shared `kMerovinHooks` untouched.
    hooks_ = kMerovinHooks;
    hooks_.FoldChecksum = RecordingFold;
    gFeeds.clear();
    // `mkstemp` writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/sfx_member_io_XXXXXX";
    int descriptor = mkstemp(pattern);
    ASSERT_GE(descriptor, 0);
    close(descriptor);
    archivePath_ = pattern;
    outputPath_ = archivePath_ + ".out";
  }
  void TearDown() override {
    // Tests that loop over members have already released the buffer and set the pointer to null.
    // `gSfx` outlives the fixture, so the pointer is cleared here too, or the next test's teardown
    // could release the same block again.
    if (gSfx.archiveInput.buffer != nullptr) ReleaseBlock(gSfx.archiveInput.buffer);
    gSfx.archiveInput.buffer = nullptr;
    CloseNativeArchive();
    unlink(archivePath_.c_str());
    unlink(outputPath_.c_str());
  }

  // Writes `prefix` junk bytes and then `bytes` as the archive, opens it and
  // stands at the member's first byte with `size` bytes to read.
  void OpenMember(const std::vector<uint8_t>& bytes, uint64_t size, size_t prefix = 17) {
    // The junk in front puts the member away from offset 0, so code that reads from the start of
    // the file instead of the current position gets 0xEE bytes.
    std::vector<uint8_t> file(prefix, 0xEE);
    file.insert(file.end(), bytes.begin(), bytes.end());
    FILE* handle = fopen(archivePath_.c_str(), "wb");
    // A failed ASSERT in this helper returns from the helper alone; the test that called it
    // carries on.
    ASSERT_NE(handle, nullptr);
    fwrite(file.data(), 1, file.size(), handle);
    fclose(handle);
    ASSERT_TRUE(OpenNativeArchive(archivePath_.c_str(), &hooks_));
    SeekArchive(static_cast<int64_t>(prefix));
    ASSERT_EQ(gSfx.filePosition, static_cast<int64_t>(prefix));
    // `size` is what the header would claim and need not match `bytes`. That is how a small file
    // stands for a cut archive or for a member of more than 4 GiB.
    gSfx.archiveInput.remaining = size;
    gSfx.member.compressedSize = size;
    gSfx.member.originalSize = size;
    gSfx.archiveInput.buffer = static_cast<uint8_t*>(AllocateBlock(kArchiveInputBufferBytes));
    gSfx.archiveInput.file = gSfx.archiveFile;
    ResetArchiveInput(gSfx.archiveInput);
    // The output begins with no file, so a test sets `output_.file` after this call; set before
    // it, the file would be overwritten here. 0xFFFFFFFF is the CRC-32 starting value.
    output_ = {kInvalidFile, nullptr, hooks_.FoldChecksum, gSfx.checksumTable, 0xFFFFFFFFu, false, 0, &gSfx.progress};
    // Both sizes are equal, as stored data requires. The context points to `output_` instead of
    // copying it, so a file or checksum set later is seen by the copy.
    member_ = {FindMethod(0), size, size, &gSfx.archiveInput, nullptr, nullptr, &output_};
  }

  // Seeking by 0 from the current place moves nothing and returns the descriptor's offset. It
  // counts what was fetched from the file, including bytes still waiting in the buffer.
  off_t ArchiveOffset() { return lseek(DescriptorOf(gSfx.archiveFile), 0, SEEK_CUR); }

  FormatHooks hooks_;
  MemberOutput output_;
  MemberContext member_;
  std::string archivePath_;
  std::string outputPath_;
};

TEST_F(MemberIoTest, SizeZeroNeverReads) {
  OpenMember(Pattern(10, 1), 0);
  // Ten bytes do lie in the file here, so a reader that ignored the size would return pattern
  // bytes and move the offset.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ReadArchiveByte(gSfx.archiveInput), 0);
  EXPECT_EQ(ArchiveOffset(), 17);
  EXPECT_EQ(gSfx.archiveInput.remaining, 0);
}

TEST_F(MemberIoTest, ReadsInChunksBoundedByTheMember) {
  struct SizeCase {
    int32_t size;
    std::vector<int32_t> chunkStarts;  // 0-based requests that read
  };
  const SizeCase cases[] = {
      {1, {0}},
      {32768, {0}},
      {32769, {0, 32768}},
      {100000, {0, 32768, 65536, 98304}},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.size);
    // Bytes behind the member must never be read ahead.
    std::vector<uint8_t> bytes = Pattern(static_cast<size_t>(c.size) + 5000, 7);
    OpenMember(bytes, c.size);
    size_t nextChunk = 0;
    off_t offset = 17;
    // Tells from the file offset which requests really read. With a size of 32769, request 0 moves
    // it from 17 to 32785, the next 32767 requests leave it there, and request 32768 moves it by
    // the one byte left.
    for (int32_t i = 0; i < c.size; ++i) {
      uint8_t byte = ReadArchiveByte(gSfx.archiveInput);
      off_t now = ArchiveOffset();
      if (nextChunk < c.chunkStarts.size() && c.chunkStarts[nextChunk] == i) {
        int32_t chunk = std::min<int32_t>(32768, c.size - i);
        ASSERT_EQ(now, offset + chunk) << "request " << i;
        offset = now;
        ++nextChunk;
      } else {
        ASSERT_EQ(now, offset) << "request " << i << " read again";
      }
      ASSERT_EQ(byte, bytes[static_cast<size_t>(i)]) << "request " << i;
    }
    EXPECT_EQ(nextChunk, c.chunkStarts.size());
    EXPECT_EQ(gSfx.archiveInput.remaining, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadArchiveByte(gSfx.archiveInput), 0);
    EXPECT_EQ(ArchiveOffset(), offset) << "requests after the end read nothing";
    EXPECT_EQ(gSfx.archiveInput.remaining, 0);
    ReleaseBlock(gSfx.archiveInput.buffer);
    gSfx.archiveInput.buffer = nullptr;
    CloseNativeArchive();
  }
}

TEST_F(MemberIoTest, CutArchiveReadsMissingBytesAsZero) {
  std::vector<uint8_t> bytes = Pattern(10, 3);
  OpenMember(bytes, 100);  // the member claims 100 bytes, the file holds 10
  for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(ReadArchiveByte(gSfx.archiveInput), bytes[i]);
  // The first 90 of these requests lie within the claimed 100 bytes but past the end of the file;
  // the other 110 lie past the member as well. Both kinds must give 0, and `remaining` must stop
  // at 0 without wrapping.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(ReadArchiveByte(gSfx.archiveInput), 0) << "request " << i;
  EXPECT_EQ(gSfx.archiveInput.remaining, 0u);
}

// A count cut to 32 bits would read chunks of 1 byte here (or none at 4 GiB).
TEST_F(MemberIoTest, SizesBeyond4GiBReadWholeChunks) {
  // Cut to 32 bits, the first two sizes become 1 and 0; 0x80000000 still fits but turns negative
  // when taken as signed.
  for (uint64_t size : {0x100000001ull, 0x100000000ull, 0x80000000ull}) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> bytes = Pattern(40000, 3);
    OpenMember(bytes, size);
    EXPECT_EQ(ReadArchiveByte(gSfx.archiveInput), bytes[0]);
    EXPECT_EQ(ArchiveOffset(), 17 + 32768);
    // `remaining` counts bytes handed out, not bytes fetched: 32768 are in the buffer, yet it has
    // dropped by one.
    EXPECT_EQ(gSfx.archiveInput.remaining, size - 1);
    ReleaseBlock(gSfx.archiveInput.buffer);
    gSfx.archiveInput.buffer = nullptr;
    CloseNativeArchive();
  }
}

TEST_F(MemberIoTest, StoredCopyWritesChunksAndFeedsEach) {
  struct SizeCase {
    int32_t size;
    std::vector<int32_t> chunks;
  };
  const SizeCase cases[] = {
      {0, {}},
      {1, {1}},
      {32768, {32768}},
      {32769, {32768, 1}},
      {40000, {32768, 7232}},
      {100000, {32768, 32768, 32768, 1696}},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.size);
    // The 300 bytes behind the member are there to be copied by mistake; the offset and the
    // written file would both show it.
    std::vector<uint8_t> bytes = Pattern(static_cast<size_t>(c.size) + 300, 11);
    OpenMember(bytes, c.size);
    // `SetUp` clears the list once per test, so each size has to start it afresh.
    gFeeds.clear();
    output_.file = CreateForWriting(outputPath_.c_str());
    ASSERT_NE(output_.file, kInvalidFile);
    output_.checksum = 0xFFFFFFFFu;
    EXPECT_EQ(CopyStoredMember(member_), DecodeIntact);
    CloseFileHandle(output_.file);
    EXPECT_EQ(gFeeds, c.chunks);
    EXPECT_EQ(gSfx.archiveInput.remaining, 0);
    std::vector<uint8_t> written = ReadWholeFile(outputPath_);
    EXPECT_EQ(written, std::vector<uint8_t>(bytes.begin(), bytes.begin() + c.size));
    EXPECT_EQ(~output_.checksum, ReferenceCrc32(bytes.data(), static_cast<size_t>(c.size)));
    EXPECT_EQ(ArchiveOffset(), 17 + c.size) << "the copy reads nothing behind the member";
    ReleaseBlock(gSfx.archiveInput.buffer);
    gSfx.archiveInput.buffer = nullptr;
    CloseNativeArchive();
  }
}

TEST_F(MemberIoTest, StoredCopyOfACutArchiveEnds) {
  std::vector<uint8_t> bytes = Pattern(50000, 5);
  OpenMember(bytes, 100000);
  output_.file = CreateForWriting(outputPath_.c_str());
  output_.checksum = 0xFFFFFFFFu;
  // The first read fills a chunk and the second gets the 17232 bytes left in the file. Both are
  // written and fed before the missing input is reported, so the output keeps everything the
  // archive had.
  EXPECT_EQ(CopyStoredMember(member_), DecodeInputExhausted);
  CloseFileHandle(output_.file);
  EXPECT_EQ(gFeeds, (std::vector<int32_t>{32768, 50000 - 32768}));
  EXPECT_EQ(gSfx.archiveInput.remaining, 50000u);
  EXPECT_EQ(ReadWholeFile(outputPath_), bytes);
}

// Stored data is its own decoded stream: sizes that differ are damage,
// found before a byte is read or written.
TEST_F(MemberIoTest, StoredCopyWithTwoSizesIsDamaged) {
  // 0x100000064 is 4 GiB plus 100, which equals the compressed size once cut to 32 bits, so the
  // comparison has to use all 64.
  for (uint64_t original : {99ull, 101ull, 0ull, 0x100000064ull}) {
    SCOPED_TRACE(original);
    OpenMember(Pattern(300, 5), 100);
    member_.originalSize = original;
    output_.file = CreateForWriting(outputPath_.c_str());
    EXPECT_EQ(CopyStoredMember(member_), DecodeDamaged);
    CloseFileHandle(output_.file);
    EXPECT_TRUE(gFeeds.empty());
    EXPECT_EQ(ArchiveOffset(), 17);
    EXPECT_TRUE(ReadWholeFile(outputPath_).empty());
    ReleaseBlock(gSfx.archiveInput.buffer);
    gSfx.archiveInput.buffer = nullptr;
    CloseNativeArchive();
  }
}

TEST_F(MemberIoTest, FailedWriteFeedsNothing) {
  OpenMember(Pattern(1000, 2), 1000);
  // `/dev/full` opens like any other file, but on Linux each write to it fails for lack of space.
  output_.file = CreateForWriting("/dev/full");
  ASSERT_NE(output_.file, kInvalidFile);
  output_.checksum = 0xFFFFFFFFu;
  output_.failed = false;
  EXPECT_EQ(CopyStoredMember(member_), DecodeWriteFailed);
  CloseFileHandle(output_.file);
  EXPECT_TRUE(gFeeds.empty());
  EXPECT_EQ(output_.checksum, 0xFFFFFFFFu);
  EXPECT_TRUE(output_.failed);
}

// A write that fails stops the copy at once: the next chunks are not read.
TEST_F(MemberIoTest, FailedWriteStopsTheCopy) {
  OpenMember(Pattern(100000, 2), 100000);
  output_.file = CreateForWriting("/dev/full");
  ASSERT_NE(output_.file, kInvalidFile);
  EXPECT_EQ(CopyStoredMember(member_), DecodeWriteFailed);
  CloseFileHandle(output_.file);
  // One chunk has been fetched, since the failure shows only when that chunk is written.
  EXPECT_EQ(ArchiveOffset(), 17 + 32768);
}

TEST_F(MemberIoTest, ShortWriteFeedsOnlyTheAcceptedBytes) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // A small pipe that nobody drains, written without blocking: a write of
  // a whole chunk is accepted only in part.
  int capacity = fcntl(ends[1], F_SETPIPE_SZ, 4096);
  // The kernel may round the requested 4096 up and returns the size it set, so the checks below
  // use that value. It must stay under 32768 for the first write to be a partial one.
  ASSERT_GT(capacity, 0);
  // Without this the write would wait forever for a reader to make room.
  ASSERT_EQ(fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
  std::vector<uint8_t> bytes = Pattern(40000, 9);
  OpenMember(bytes, 40000);
  output_.file = FileOf(ends[1]);
  output_.checksum = 0xFFFFFFFFu;
  WriteOutput(output_, bytes.data(), 32768);
  // `WriteOutput` is called directly so that a second write surely follows the short one and meets
  // a full pipe.
  WriteOutput(output_, bytes.data() + 32768, 7232);
  ASSERT_EQ(gFeeds.size(), 1u) << "the second write is refused outright";
  EXPECT_EQ(gFeeds[0], capacity);
  EXPECT_EQ(~output_.checksum, ReferenceCrc32(bytes.data(), static_cast<size_t>(capacity)));
  // The read end stays open until the writes are over; writing to a pipe with no reader would
  // raise SIGPIPE and end the test program.
  close(ends[0]);
  close(ends[1]);
}

TEST_F(MemberIoTest, FeedChecksumIgnoresEmptyAndNegativeCounts) {
  OpenMember(Pattern(4, 1), 4);
  output_.checksum = 0x12345678u;
  const uint8_t byte = 1;
  // The empty feed list shows that the fold is not called at all for such counts, not merely that
  // it leaves the checksum alone.
  FeedChecksum(output_, &byte, 0);
  FeedChecksum(output_, &byte, -3);
  EXPECT_EQ(output_.checksum, 0x12345678u);
  EXPECT_TRUE(gFeeds.empty());
}

TEST(SharePercentTest, WholePercentsUpToAHundred) {
  const uint64_t kGiB = 1ull << 30;
  struct {
    uint64_t done, total;
    uint32_t percent;
  } cases[] = {
      {0, 0, 0},          {5, 0, 0},           {0, 1000, 0},           {9, 1000, 0},
      {10, 1000, 1},      {370, 1000, 37},     {999, 1000, 99},        {1000, 1000, 100},
      {1500, 1000, 100},  {kGiB / 2, kGiB, 50}, {kGiB - 1, kGiB, 99}, {5 * kGiB, 8 * kGiB, 62},
      {3 * kGiB, 12 * kGiB, 25}, {~0ull, ~0ull, 100},
  };
  // Shares are rounded down, so 999 of 1000 is 99 and 5 of 8 is 62, and anything over the total is
  // held at 100. A total of 0 gives 0 without dividing. In the last case `done * 100` would
  // overflow 64 bits.
  for (const auto& c : cases)
    EXPECT_EQ(SharePercent(c.done, c.total), c.percent) << c.done << " of " << c.total;
}

TEST(Crc32Test, TableAndKnownValues) {
  std::vector<uint32_t> table(kCrc32TableBytes / 4);
  BuildCrc32Table(table.data());
  EXPECT_EQ(table[0], 0u);
  EXPECT_EQ(table[1], 0x77073096u);
  // Entry 128 is the polynomial itself: seven shifts bring its single bit down to bit 0, and the
  // eighth shifts it out and XORs the polynomial into zero.
  EXPECT_EQ(table[128], 0xEDB88320u);
  EXPECT_EQ(table[255], 0x2D02EF8Du);
  const char* check = "123456789";
  uint32_t running = FoldCrc32(table.data(), 0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(check), 9);
  // 0xCBF43926 is the well-known CRC-32 check value of these nine digits; the fold returns the
  // register before the final complement.
  EXPECT_EQ(~running, 0xCBF43926u);
  EXPECT_TRUE(Crc32Matches(running, 0xCBF43926u));
  EXPECT_FALSE(Crc32Matches(running, running)) << "compared with the complement, not the raw value";
  // One byte at a time gives the same as a run.
  uint32_t stepped = 0xFFFFFFFFu;
  for (int i = 0; i < 9; ++i) stepped = UpdateCrc32(table.data(), stepped, static_cast<uint8_t>(check[i]));
  EXPECT_EQ(stepped, running);
  // An empty member passes with a stored CRC of 0.
  EXPECT_TRUE(Crc32Matches(0xFFFFFFFFu, 0));
  // The nine digits are shorter than the 16-byte table step, so a long run is compared as well.
  std::vector<uint8_t> bytes = Pattern(100000, 4);
  EXPECT_EQ(~FoldCrc32(table.data(), 0xFFFFFFFFu, bytes.data(), 100000),
            ReferenceCrc32(bytes.data(), bytes.size()));
}

TEST(OutOfMemoryTest, AnyAllocationFailureEndsAsAFailedMember) {
  // `EXPECT_EXIT` runs the statement in a child process, so neither the allocation limit nor the
  // exit reaches the other tests.
  EXPECT_EXIT(
      {
        LimitNativeAllocations(0);
        AllocateBlock(16);
      },
      ::testing::ExitedWithCode(ExitMemberFailed), "Out of memory");
  // The limit counts successful allocations, not blocks in use: both blocks have been released,
  // and the third request still fails.
  EXPECT_EXIT(
      {
        LimitNativeAllocations(2);
        void* first = AllocateBlock(16);
        void* second = AllocateBlock(16);
        ReleaseBlock(first);
        ReleaseBlock(second);
        fputs("two succeeded\n", stderr);
        AllocateBlock(16);
      },
      ::testing::ExitedWithCode(ExitMemberFailed), "two succeeded\nOut of memory");
}

// The stored copy reads through the member's input buffer, which
// DecodeMember obtains for every method.
TEST(OutOfMemoryTest, StoredCopyBlockFailureEndsTheProgram) {
  // The limit is set after the archive and the output are open, so that the failing request is the
  // one made inside `DecodeMember`. If that call returned, the child would not end with
  // `ExitMemberFailed` and the test would fail.
  EXPECT_EXIT(
      {
        OpenNativeArchive("/dev/zero", &kMerovinHooks);
        gSfx.member.compressedSize = 10;
        gSfx.member.originalSize = 10;
        gSfx.outputFile = CreateForWriting("/dev/null");
        LimitNativeAllocations(0);
        DecodeMember(*FindMethod(0));
        fputs("copy returned\n", stderr);
      },
      ::testing::ExitedWithCode(ExitMemberFailed), "Out of memory");
}

}  // namespace
