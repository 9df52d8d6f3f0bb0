// The steps that prepare and check the files of a case.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include "case_run.h"
#include "driver_files.h"
#include "driver_text.h"

namespace sfxdriver {

void CaseRun::DoSeed(const Step& step) {
  std::string path = PathIn(out_, step.path);  // seeds name no deep folders
  MakeFolders(path.substr(0, path.find_last_of('\\')));
  if (!WriteWholeFile(path, step.bytes) || !SetFileTimes(path, SeedTime())) Fail("cannot seed " + step.path);
  seeded_.push_back({step.path, step.bytes});
  NoteKnown(step.path);
}

void CaseRun::DoSeedDir(const Step& step) {
  if (!MakeFolders(PathIn(out_, step.path))) Fail("cannot make folder " + step.path);
  NoteKnown(step.path);
}

// The drive letter comes from with_spare_drive.sh, which has mapped it to
// this very folder (CMakeLists.txt names it), so the case owns a whole
// drive, root included.
void CaseRun::DoMapDrive(const Step& step) {
  if (!MakeFolders(PathIn(out_, step.path))) return Fail("cannot make folder " + step.path);
  NoteKnown(step.path);
  const char* drive = getenv("SFX_SPARE_DRIVE");
  if (drive == nullptr || *drive == 0) return Fail("no spare drive: run the group through with_spare_drive.sh");
  drive_ = drive;
}

// "text:..." the bytes themselves, "src:SET/PATH" a source file (under the
// data folder's src), "data:PATH" any file of the data folder, "any" any
// bytes (the checksum verdict in the list speaks for them).
bool CaseRun::SourceBytes(const std::string& source, std::string* bytes) {
  if (source.rfind("text:", 0) == 0) {
    *bytes = source.substr(5);
    return true;
  }
  if (source.rfind("src:", 0) == 0) return ReadWholeFile(PathIn(PathIn(data_, "src"), source.substr(4)), bytes);
  if (source.rfind("data:", 0) == 0) return ReadWholeFile(PathIn(data_, source.substr(5)), bytes);
  Fail("unknown source " + source);
  return false;
}

std::string CaseRun::FilePath(const std::string& path) const {
  return path.size() > 2 && path[1] == ':' ? path : PathIn(out_, path);
}

void CaseRun::DoWritten(const std::string& relative, const std::string& source, const std::string& stamp) {
  std::string path = FilePath(relative);
  if (path != relative) NoteKnown(relative);
  if (!IsFile(path)) return Fail("file " + relative + " was not written");
  CheckTimes(relative, stamp);
  std::string want, have;
  if (source == "any" || !SourceBytes(source, &want)) return;
  ReadWholeFile(path, &have);
  if (have != want) {
    std::string shownHave = have.size() <= 64 ? Shown(have) : std::to_string(have.size()) + " bytes";
    std::string shownWant = want.size() <= 64 ? Shown(want) : std::to_string(want.size()) + " bytes";
    Fail(relative + " holds " + shownHave + ", expected " + shownWant);
  }
}

// The file's times against a stamp: one stamp for the last-write and
// last-access times, or "times:WRITE|ACCESS" in UTC for each; "run:" and a
// stamp for the last-write time alone. Creation
// times go unchecked: Wine keeps none on a Unix file system (it reads back
// the last-write time).
void CaseRun::CheckTimes(const std::string& relative, const std::string& givenStamp) {
  // "run:" before a stamp: the file was run since, which set its last-access time.
  bool run = givenStamp.rfind("run:", 0) == 0;
  std::string stamp = run ? givenStamp.substr(4) : givenStamp;
  std::vector<std::string> two = Split(stamp.rfind("times:", 0) == 0 ? stamp.substr(6) : std::string(), '|');
  FILETIME written, accessed;
  bool expected = two.size() == 2 ? UtcFileTime(two[0], &written) && UtcFileTime(two[1], &accessed)
                                  : ExpectedFileTime(stamp, &written);
  if (!expected) return Fail("bad stamp " + stamp + " (a DOS stamp must be in the data folder's zone_times.txt)");
  if (two.size() != 2) accessed = written;
  FILETIME lastWrite, lastAccess;
  if (!ReadFileTimes(FilePath(relative), &lastWrite, &lastAccess))
    return Fail("cannot read the times of " + relative);
  if (!SameTime(lastWrite, written))
    Fail(relative + ": last-write time " + TimeText(lastWrite) + ", expected " + TimeText(written));
  if (!run && !SameTime(lastAccess, accessed))
    Fail(relative + ": last-access time " + TimeText(lastAccess) + ", expected " + TimeText(accessed));
}

// What every check of a file of gigabytes starts with: its times, and its
// size against the source's (returned).
ULONGLONG CaseRun::LargeFileSize(const Step& step, std::string* path, std::string* source) {
  NoteKnown(step.path);
  *path = PathIn(out_, step.path);
  *source = PathIn(data_, step.source);
  CheckTimes(step.path, step.stamp);
  ULONGLONG size = FileBytes(*path), sourceSize = FileBytes(*source);
  if (size != sourceSize)
    Fail(step.path + " has " + std::to_string(size) + " bytes, expected " + std::to_string(sourceSize));
  return sourceSize;
}

// A file of gigabytes, never read whole: its size is the source's, and the
// regions around the source's marks (the data folder's big/marks.txt) have
// the same checksums in both. Removed once checked, as it holds real bytes
// where the source has holes.
void CaseRun::DoMarked(const Step& step) {
  std::string path, source;
  ULONGLONG sourceSize = LargeFileSize(step, &path, &source);
  std::string marks;
  if (!ReadWholeFile(PathIn(data_, "big\\marks.txt"), &marks)) return Fail("no big\\marks.txt in the data folder");
  std::string name = step.source.substr(step.source.find_last_of("/\\") + 1);
  const ULONGLONG kAround = 1 << 16;
  int regions = 0;
  for (const std::string& line : Split(marks, '\n')) {
    char file[256];
    unsigned long long offset, length;
    if (sscanf(line.c_str(), "%255s %llu %llu", file, &offset, &length) != 3 || name != file) continue;
    ULONGLONG from = offset > kAround ? offset - kAround : 0;
    ULONGLONG to = std::min<ULONGLONG>(offset + length + kAround, sourceSize);
    ULONGLONG have = RegionChecksum(path, from, to - from), want = RegionChecksum(source, from, to - from);
    printf("  %s bytes %llu to %llu: checksum %016llx, the source's %016llx\n", step.path.c_str(), from, to, have,
           want);
    if (have != want) Fail(step.path + ": bytes " + std::to_string(from) + " to " + std::to_string(to) + " differ");
    ++regions;
  }
  if (regions == 0) Fail("no marks for " + name + " in big\\marks.txt");
  if (!DeleteFileW(Wide(path).c_str())) Fail("cannot remove " + step.path);
}

// Every byte of a file of gigabytes against the source's, piece by piece,
// then removed.
void CaseRun::DoWrittenLarge(const Step& step) {
  std::string path, source;
  ULONGLONG sourceSize = LargeFileSize(step, &path, &source);
  bool readable = false;
  ULONGLONG difference = FirstDifference(path, source, &readable);
  if (!readable) Fail("cannot read " + step.path + " or " + step.source);
  else if (difference != ~0ull)
    Fail(step.path + " differs from " + step.source + " at byte " + std::to_string(difference));
  else printf("  %s: all %llu bytes as %s\n", step.path.c_str(), sourceSize, step.source.c_str());
  if (!DeleteFileW(Wide(path).c_str())) Fail("cannot remove " + step.path);
}

void CaseRun::DoUntouched(const Step& step) {
  std::string path = PathIn(out_, step.path);
  const std::string* seeded = nullptr;
  for (const auto& seed : seeded_)
    if (seed.first == step.path) seeded = &seed.second;
  if (seeded == nullptr) return Fail(step.path + " was never seeded");
  FILETIME lastWrite, lastAccess;
  if (!ReadFileTimes(path, &lastWrite, &lastAccess)) return Fail(step.path + " is gone");
  if (!SameTime(lastWrite, SeedTime())) Fail(step.path + " has a new last-write time " + TimeText(lastWrite));
  // A file that grew to gigabytes is told by its size, never read.
  ULONGLONG size = FileBytes(path);
  if (size != seeded->size())
    return Fail(step.path + " holds " + std::to_string(size) + " bytes, expected its old " + Shown(*seeded));
  std::string have;
  ReadWholeFile(path, &have);
  if (have != *seeded) Fail(step.path + " holds " + Shown(have) + ", expected its old " + Shown(*seeded));
}

void CaseRun::DoDrop(const Step& step) {
  NoteKnown(step.path);
  if (!DeleteFileW(Wide(PathIn(out_, step.path)).c_str())) Fail("cannot remove " + step.path);
}

void CaseRun::DoFolder(const Step& step) {
  NoteKnown(Deep(step.path));
  if (!IsFolder(PathIn(out_, Deep(step.path)))) Fail("folder " + step.path + " does not exist");
}

// The program that wrote it may still run: the self-extractor does not
// wait for it in the dialog.
void CaseRun::DoMarker(const Step& step) {
  std::string relative = Expand(step.path), path = FilePath(relative);
  if (path != relative) NoteKnown(relative);
  while (!IsFile(path) && !program_.TimedOut()) Sleep(20);
  std::string have, want = Expand(step.text);
  if (!ReadWholeFile(path, &have)) return Fail("no marker " + relative + " was written");
  if (have != want) Fail("marker " + relative + " holds " + Shown(have) + ", expected " + Shown(want));
}

void CaseRun::DoAbsent(const Step& step) {
  if (Attributes(Expand(step.path)) != INVALID_FILE_ATTRIBUTES) Fail(Expand(step.path) + " exists");
}

void CaseRun::DoWrittenTree(const Step& step) {
  std::string sourceFolder = PathIn(data_, step.source);
  std::vector<std::string> entries;
  std::vector<bool> folders;
  ListTree(sourceFolder, "", &entries, &folders);
  size_t files = 0, before = failures_.Count();
  for (size_t i = 0; i < entries.size() && failures_.Count() < before + 10; ++i) {
    std::string relative = step.path.empty() ? entries[i] : step.path + "\\" + entries[i];
    if (folders[i]) {
      NoteKnown(relative);
      if (!IsFolder(PathIn(out_, relative))) Fail("folder " + relative + " was not created");
      continue;
    }
    ++files;
    DoWritten(relative, "data:" + step.source + "\\" + entries[i], step.stamp);
  }
  printf("  checked %zu files from %s\n", files, step.source.c_str());
}

// Nothing but what the steps named may lie in the case's folder.
void CaseRun::CheckTree() {
  std::vector<std::string> entries;
  std::vector<bool> folders;
  ListTree(caseFolder_, "", &entries, &folders);
  std::vector<std::string> unexpected;
  for (size_t i = 0; i < entries.size(); ++i)
    if (!known_.count(Lower(entries[i]))) unexpected.push_back(entries[i] + (folders[i] ? "\\" : ""));
  if (!unexpected.empty()) Fail("unexpected files or folders: " + Join(unexpected, ", "));
}

}  // namespace sfxdriver
