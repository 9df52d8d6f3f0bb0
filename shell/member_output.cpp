// A member's output file: written as a temporary beside its target and put
// in the target's place only once the member has passed, so a member that
// fails never costs the user the file that was there.
#include "sfx_windows.h"

namespace {

// The temporary's path, in the long form the W calls take as it stands:
// the target's once the temporary has taken a free target's name.
char16_t gTemporary[kPathUnits + 8];
bool gPlaced;
// The request that renames the open temporary: the target's name follows
// the header, in the system's own form ("\??\C:\..."), which the call
// passes on as it stands.
struct {
  FILE_RENAME_INFO header;
  char16_t name[kPathUnits + 8];
} gRename;
// The message of a failure: the path, then the system's reason.
const int kFailureUnits = kPathUnits + 512;
char16_t gFailure[kFailureUnits];

// A DOS stamp is the local time at its own date, so it is turned into UTC
// with the daylight-saving rule of that date's season, not of today's.
bool DosStampAsUtc(uint16_t date, uint16_t time, FILETIME* utc) {
  SYSTEMTIME local = {};
  local.wYear = static_cast<WORD>(1980 + (date >> 9));
  local.wMonth = static_cast<WORD>((date >> 5) & 15);
  local.wDay = static_cast<WORD>(date & 31);
  local.wHour = static_cast<WORD>(time >> 11);
  local.wMinute = static_cast<WORD>((time >> 5) & 63);
  local.wSecond = static_cast<WORD>((time & 31) * 2);
  SYSTEMTIME universal;
  return TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal) && SystemTimeToFileTime(&universal, utc);
}

// The header's 64-bit times are FILETIME's two little-endian halves in the
// same order, so the system takes them where they are.
const FILETIME* AsFileTime(const uint64_t& time) { return reinterpret_cast<const FILETIME*>(&time); }

}  // namespace

bool CreateTemporaryBeside(const char16_t* target) {
  gTemporary[0] = 0;
  gPlaced = false;
  if (!AppendWide(reinterpret_cast<const char16_t*>(SystemPath(target)), gTemporary, kPathUnits + 8)) return false;
  // The name goes behind the target's last separator.
  int nameAt = WideLength(gTemporary);
  while (nameAt > 0 && gTemporary[nameAt - 1] != '\\') --nameAt;
  // "~sfx" and four hex digits: short, so a folder that takes the target's
  // name takes this one as well. The first number comes from the clock, so
  // two programs extracting into one folder seldom meet; every number is
  // tried once before the folder counts as full.
  char name[] = "~sfx0000.tmp";
  uint32_t number = GetTickCount();
  for (uint32_t tries = 0; tries <= 0xFFFF; ++tries, ++number) {
    for (int digit = 0; digit < 4; ++digit) name[4 + digit] = "0123456789abcdef"[(number >> (12 - 4 * digit)) & 15];
    gTemporary[nameAt] = 0;
    if (!AppendAsciiToWide(name, gTemporary, kPathUnits + 8)) return false;
    // DELETE, so that the handle itself can rename the file.
    gSfx.outputFile = CreateFileW(reinterpret_cast<const wchar_t*>(gTemporary), GENERIC_WRITE | DELETE,
                                  FILE_SHARE_WRITE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (gSfx.outputFile != kInvalidFile) return true;
    DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

// The header's times: a UTC time as it stands, a DOS stamp converted; the
// last-access time is the last-write time unless the header has its own.
// A stamp the system refuses leaves the times as the system set them.
void StampOutput() {
  const MemberHeader& member = gSfx.member;
  FILETIME converted;
  const FILETIME* written = AsFileTime(member.utcFileTime);
  if (!member.hasUtcTime) {
    if (!DosStampAsUtc(member.dosDate, member.dosTime, &converted)) return;
    written = &converted;
  }
  SetFileTime(gSfx.outputFile, member.creationFileTime != 0 ? AsFileTime(member.creationFileTime) : nullptr,
              member.accessFileTime != 0 ? AsFileTime(member.accessFileTime) : written, written);
}

uint32_t CloseOutput() {
  bool closed = CloseFileHandle(gSfx.outputFile);
  gSfx.outputFile = kInvalidFile;
  return closed ? 0 : GetLastError();
}

namespace {

// Renamed through a handle: a rename by path opens the file again and looks
// the target up twice, which under Wine costs more than writing a small
// member. On success the member's file has the target's name, and a close
// that fails after that takes it away under that name as it would the
// temporary.
bool RenameOpenTemporary(HANDLE file, const char16_t* target, bool replace) {
  char16_t* name = reinterpret_cast<char16_t*>(gRename.header.FileName);
  name[0] = 0;
  if (!AppendWide(reinterpret_cast<const char16_t*>(SystemPath(target)), name, kPathUnits + 8)) return false;
  if (!IsLongForm(name)) return false;
  // \\?\C:\... and \\.\C:\... both become \??\C:\...
  name[1] = '?';
  name[2] = '?';
  gRename.header.ReplaceIfExists = replace;
  gRename.header.RootDirectory = nullptr;
  gRename.header.FileNameLength = static_cast<DWORD>(WideLength(name)) * 2;
  if (!SetFileInformationByHandle(file, FileRenameInfo, &gRename, sizeof gRename)) return false;
  name[1] = '\\';  // in the long form again
  gTemporary[0] = 0;
  AppendWide(name, gTemporary, kPathUnits + 8);
  return true;
}

}  // namespace

// A free target is taken while the file is open; an existing file is
// replaced only once the member's file has closed without a failure.
void PlaceTemporaryIfTargetFree(const char16_t* target) {
  gPlaced = RenameOpenTemporary(gSfx.outputFile, target, false);
}

bool ReplaceTargetWithTemporary(const char16_t* target) {
  if (gPlaced) return true;
  // Shared as a rename by path shares it: a scanner that opened the new
  // file after its close does not stand in the way.
  HANDLE temporary = CreateFileW(reinterpret_cast<const wchar_t*>(gTemporary), DELETE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  bool replaced = temporary != kInvalidFile && RenameOpenTemporary(temporary, target, true);
  if (temporary != kInvalidFile) CloseHandle(temporary);
  if (!replaced) DiscardTemporary();
  return replaced;
}

void DiscardTemporary() { DeleteFileW(reinterpret_cast<const wchar_t*>(gTemporary)); }

// A delete by path after the close would make the program wait while the
// file system gives back every block written, which for gigabytes is
// longer than a user waits for Exit. The mark on the open handle leaves
// that to the system once the program has gone; the name goes as the
// handle closes.
void DiscardTemporaryAtEnd() {
  FILE_DISPOSITION_INFO deleteOnClose = {TRUE};
  if (SetFileInformationByHandle(gSfx.outputFile, FileDispositionInfo, &deleteOnClose, sizeof deleteOnClose)) return;
  CloseOutput();
  DiscardTemporary();
}

const char16_t* FailureText(const char16_t* path, uint32_t error) {
  char16_t* text = gFailure;
  text[0] = 0;
  AppendWide(path, text, kPathUnits);
  int length = WideLength(text);
  // The reason on a line of its own, without the line end FormatMessage adds.
  if (error != 0) {
    DWORD units = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                 reinterpret_cast<wchar_t*>(text + length + 2), kFailureUnits - length - 2, nullptr);
    while (units > 0 && text[length + 1 + units] <= ' ') --units;
    if (units > 0) {
      text[length] = '\r';
      text[length + 1] = '\n';
      length += 2 + units;
    }
  }
  text[length] = 0;
  return text;
}
