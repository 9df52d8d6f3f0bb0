// A member's output file: written as a temporary beside its target and put
// in the target's place only once the member has passed, so a member that
// fails never costs the user the file that was there.
#include "sfx_windows.h"

namespace {

// "~sfx" and four hex digits: short, so a path that takes the target's
// name takes this one as well.
const char kTemporaryStem[] = "~sfx";
const char kTemporaryExtension[] = ".tmp";
const int kTemporaryNameUnits = 4 + 4 + 4;

char16_t gTemporary[kPathUnits];
// The next number tried; the first comes from the clock, so two programs
// extracting into one folder seldom clash.
uint32_t gTemporaryNumber;
bool gTemporaryNumberSeeded;
// The system's text for a failure, and the message that carries it.
char16_t gReason[512];
char16_t gFailure[kPathUnits + 512];

// The temporary's path: the target's folder, its separator kept, and the
// numbered name. False when it does not fit.
bool FormTemporaryPath(const char16_t* target, uint32_t number) {
  int folderEnd = WideLength(target);
  while (folderEnd > 0 && target[folderEnd - 1] != '\\') --folderEnd;
  if (folderEnd == 0 || folderEnd + kTemporaryNameUnits >= kPathUnits) return false;
  for (int i = 0; i < folderEnd; ++i) gTemporary[i] = target[i];
  char16_t* name = gTemporary + folderEnd;
  int at = 0;
  for (const char* c = kTemporaryStem; *c != 0; ++c) name[at++] = static_cast<char16_t>(*c);
  for (int shift = 12; shift >= 0; shift -= 4) name[at++] = static_cast<char16_t>("0123456789abcdef"[(number >> shift) & 15]);
  for (const char* c = kTemporaryExtension; *c != 0; ++c) name[at++] = static_cast<char16_t>(*c);
  name[at] = 0;
  return true;
}

// The reason FormatMessage gives, its line ends dropped; empty when the
// system has none.
void FormReason(uint32_t error) {
  gReason[0] = 0;
  if (error == 0) return;
  DWORD units = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                               reinterpret_cast<wchar_t*>(gReason), sizeof gReason / sizeof gReason[0], nullptr);
  while (units > 0 && (gReason[units - 1] == '\r' || gReason[units - 1] == '\n' || gReason[units - 1] == ' ')) --units;
  gReason[units] = 0;
}

FILETIME AsFileTime(uint64_t time) {
  FILETIME file;
  file.dwLowDateTime = static_cast<DWORD>(time);
  file.dwHighDateTime = static_cast<DWORD>(time >> 32);
  return file;
}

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

}  // namespace

bool CreateTemporaryBeside(const char16_t* target) {
  if (!gTemporaryNumberSeeded) {
    gTemporaryNumber = GetTickCount();
    gTemporaryNumberSeeded = true;
  }
  // Every four-digit name is tried once before the folder counts as full.
  for (uint32_t tries = 0; tries <= 0xFFFF; ++tries) {
    if (!FormTemporaryPath(target, gTemporaryNumber++)) return false;
    gSfx.outputFile = CreateFileW(SystemPath(gTemporary), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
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
  FILETIME written;
  if (member.hasUtcTime) {
    written = AsFileTime(member.utcFileTime);
  } else if (!DosStampAsUtc(member.dosDate, member.dosTime, &written)) {
    return;
  }
  FILETIME created = AsFileTime(member.creationFileTime);
  FILETIME accessed = member.accessFileTime != 0 ? AsFileTime(member.accessFileTime) : written;
  SetFileTime(gSfx.outputFile, member.creationFileTime != 0 ? &created : nullptr, &accessed, &written);
}

uint32_t CloseOutput() {
  bool closed = CloseFileHandle(gSfx.outputFile);
  gSfx.outputFile = kInvalidFile;
  return closed ? 0 : GetLastError();
}

bool ReplaceTargetWithTemporary(const char16_t* target) {
  // SystemPath reuses one buffer: the temporary's long form is kept apart.
  static char16_t from[kPathUnits + 8];
  from[0] = 0;
  AppendWide(reinterpret_cast<const char16_t*>(SystemPath(gTemporary)), from, kPathUnits + 8);
  if (MoveFileExW(reinterpret_cast<const wchar_t*>(from), SystemPath(target), MOVEFILE_REPLACE_EXISTING)) return true;
  DiscardTemporary();
  return false;
}

void DiscardTemporary() { DeleteFileW(SystemPath(gTemporary)); }

const char16_t* FailureText(const char16_t* path, uint32_t error) {
  FormReason(error);
  gFailure[0] = 0;
  AppendWide(path, gFailure, kPathUnits + 512);
  if (gReason[0] != 0) {
    AppendAsciiToWide("\r\n", gFailure, kPathUnits + 512);
    AppendWide(gReason, gFailure, kPathUnits + 512);
  }
  return gFailure;
}
