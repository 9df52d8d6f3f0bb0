// The file layer over POSIX, for the native build: tests, fuzzers and the
// benchmark. Message boxes are recorded instead of shown (message_log.cpp).
#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "native_support.h"
#include "sfx_platform.h"
#include "walk_report.h"

namespace {

// The handle is the descriptor's number in pointer form; nothing is allocated for it.
SfxFile FromDescriptor(int descriptor) {
  if (descriptor < 0) return kInvalidFile;
  return reinterpret_cast<SfxFile>(static_cast<intptr_t>(descriptor));
}

int ToDescriptor(SfxFile file) { return static_cast<int>(reinterpret_cast<intptr_t>(file)); }

// Successful allocations left before one fails; negative means no limit.
long gAllocationsLeft = -1;
uint16_t gOemCodePage = 437;

// Null for a code page outside this list, which DecodeCodePage turns into -1.
const char* IconvName(uint16_t codePage) {
  switch (codePage == kOemCodePage ? gOemCodePage : codePage) {
    case 437: return "CP437";
    case 850: return "CP850";
    case 932: return "CP932";
    case 1252: return "CP1252";
  }
  return nullptr;
}

}  // namespace

SfxFile OpenForReading(const char* path) { return FromDescriptor(open(path, O_RDONLY)); }

SfxFile CreateForWriting(const char* path) {
  // An existing file is emptied, as CREATE_ALWAYS does on Windows.
  return FromDescriptor(open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644));
}

SfxFile OpenForReading(const char16_t* path) {
  // Static to keep 128 KiB off the stack; each call overwrites it. A UTF-16 unit needs at most
  // three bytes of UTF-8.
  static char utf8[4 * kNativePathUnits];
  Utf8FromUnits(path, utf8, sizeof utf8);
  return OpenForReading(utf8);
}

SfxFile CreateForWriting(const char16_t* path) {
  static char utf8[4 * kNativePathUnits];
  Utf8FromUnits(path, utf8, sizeof utf8);
  return CreateForWriting(utf8);
}

// Gives the number of units written, with no terminator added, or -1.
int DecodeCodePage(uint16_t codePage, const uint8_t* bytes, int count, char16_t* units, int capacity) {
  const char* name = IconvName(codePage);
  if (name == nullptr) return -1;
  // Naming the byte order keeps iconv from putting a byte order mark before the text.
  iconv_t converter = iconv_open("UTF-16LE", name);
  if (converter == reinterpret_cast<iconv_t>(-1)) return -1;
  char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
  size_t inLeft = static_cast<size_t>(count);
  char* out = reinterpret_cast<char*>(units);
  size_t outLeft = static_cast<size_t>(capacity) * 2;
  size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  // An invalid byte, a character cut short and too small a buffer all fail the whole text; no
  // partial result is reported.
  if (result == static_cast<size_t>(-1) || inLeft != 0) return -1;
  int decoded = static_cast<int>((static_cast<size_t>(capacity) * 2 - outLeft) / 2);
  // iconv wrote little-endian units; read them back as numbers.
  for (int i = 0; i < decoded; ++i) {
    const uint8_t* pair = reinterpret_cast<const uint8_t*>(units + i);
    units[i] = static_cast<char16_t>(pair[0] | pair[1] << 8);
  }
  return decoded;
}

void SetNativeOemCodePage(uint16_t codePage) { gOemCodePage = codePage; }

bool CloseFileHandle(SfxFile file) { return close(ToDescriptor(file)) == 0; }

uint32_t ReadFileBytes(SfxFile file, void* bytes, uint32_t count) {
  uint8_t* at = static_cast<uint8_t*>(bytes);
  uint32_t done = 0;
  // ReadFile on a disk file fills the whole request unless the file ends.
  while (done < count) {
    ssize_t got = read(ToDescriptor(file), at + done, count - done);
    // End of file and an error both end the loop, and the caller sees a count below the one asked
    // for.
    if (got <= 0) break;
    done += static_cast<uint32_t>(got);
  }
  return done;
}

uint32_t WriteFileBytes(SfxFile file, const void* bytes, uint32_t count) {
  const uint8_t* at = static_cast<const uint8_t*>(bytes);
  uint32_t done = 0;
  // write may take only part of a request, so the rest is offered again until a call fails or
  // takes nothing.
  while (done < count) {
    ssize_t put = write(ToDescriptor(file), at + done, count - done);
    if (put <= 0) break;
    done += static_cast<uint32_t>(put);
  }
  return done;
}

static_assert(sizeof(off_t) == 8, "the native build reads files beyond 4 GiB");

// Answers the new position, or -1.
int64_t SeekFileTo(SfxFile file, int64_t offset) {
  if (offset < 0) return -1;
  off_t at = lseek(ToDescriptor(file), static_cast<off_t>(offset), SEEK_SET);
  return at < 0 ? -1 : static_cast<int64_t>(at);
}

// 0 stands for an empty file and for a failed query alike.
uint64_t FileSizeBytes(SfxFile file) {
  struct stat status;
  if (fstat(ToDescriptor(file), &status) != 0 || status.st_size < 0) return 0;
  return static_cast<uint64_t>(status.st_size);
}

// Ask straight after the failed call, since later calls may overwrite errno.
uint32_t LastSystemError() { return static_cast<uint32_t>(errno); }

// Refuses what Windows refuses: a month or day outside the calendar, an
// hour past 23, minutes or seconds past 59.
bool FileTimeFromDosStamp(uint16_t date, uint16_t time, uint64_t* fileTime) {
  static const uint8_t kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Seven bits of year from 1980, four of month and five of day: 0x5A21 is 1 January 2025.
  uint32_t year = 1980 + (date >> 9), month = (date >> 5) & 15, day = date & 31;
  // Seconds are stored halved, so the values 30 and 31 give 60 and 62 and are refused below.
  uint32_t hour = time >> 11, minute = (time >> 5) & 63, second = (time & 31) * 2;
  bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  // The month must be checked before it indexes kMonthDays.
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return false;
  if (day > kMonthDays[month - 1] + (month == 2 && leap ? 1u : 0u)) return false;
  // Days from 1970-01-01, counting from March so that a leap day ends its year.
  uint32_t y = year - (month <= 2), era = y / 400, yearOfEra = y - era * 400;
  // 1 March is day 0, 1 January day 306 and 29 February day 365.
  uint32_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  // 719468 is the count for 1970-01-01 itself, so that date gives 0: 584388 + 134685 + 92 - 3 +
  // 306 - 719468.
  uint32_t days = era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear - 719468;
  // DOS years run to 2107, past what 32-bit Unix seconds hold.
  uint64_t seconds = days * 86400ull + hour * 3600 + minute * 60 + second;
  *fileTime = (seconds + 11644473600ull) * 10000000ull;
  // A refused stamp returns earlier and leaves `fileTime` unset.
  return true;
}

uint32_t TickCount() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Wraps after about 49.7 days, like GetTickCount; unsigned differences between two readings stay
  // right across the wrap.
  return static_cast<uint32_t>(now.tv_sec * 1000u + now.tv_nsec / 1000000);
}

void* AllocateBlock(uint32_t bytes) {
  void* block = nullptr;
  // malloc(0) may return null, which would be taken for a lack of memory, so one byte is asked
  // for.
  if (gAllocationsLeft != 0) block = malloc(bytes == 0 ? 1 : bytes);
  // After LimitNativeAllocations(2) the count goes 2, 1, 0 and the third call fails; -1 is left
  // alone.
  if (gAllocationsLeft > 0) --gAllocationsLeft;
  if (block == nullptr) {
    ShowMessage("Out of memory", "Error");
    fputs("Out of memory\n", stderr);
    // Callers need no null check, because a failed allocation does not return.
    exit(ExitMemberFailed);
  }
  return block;
}

void ReleaseBlock(void* block) { free(block); }

void LimitNativeAllocations(long count) { gAllocationsLeft = count; }
