// The files and folders of a case, and the times the programs set, read
// through the W calls (paths in UTF-8).
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace sfxdriver {

bool ReadWholeFile(const std::string& path, std::string* bytes);
bool WriteWholeFile(const std::string& path, const std::string& bytes);
// `source` behind the end of `path`, sparse where the source holds zeros.
bool AppendWholeFile(const std::string& path, const std::string& source);
bool ReadFileTimes(const std::string& path, FILETIME* lastWrite, FILETIME* lastAccess);
ULONGLONG FileBytes(const std::string& path);
ULONGLONG RegionChecksum(const std::string& path, ULONGLONG offset, ULONGLONG count);
// Where two files first differ: ~0 when they hold the same bytes, the
// shorter one's size when it is the other's start, and `*readable` false
// when either cannot be read.
ULONGLONG FirstDifference(const std::string& one, const std::string& other, bool* readable);
bool SetFileTimes(const std::string& path, const FILETIME& time);
DWORD Attributes(const std::string& path);
bool IsFile(const std::string& path);
bool IsFolder(const std::string& path);
bool MakeFolders(const std::string& path);
void ListTree(const std::string& folder, const std::string& prefix, std::vector<std::string>* entries,
              std::vector<bool>* isFolder);
void RemoveTree(const std::string& folder);
std::string SystemReason(DWORD error);
// The folders the self-extractors' destinations may name, without a
// trailing separator.
std::string TempFolder();
std::string LocalAppDataFolder();

bool UtcFileTime(const std::string& text, FILETIME* utc);
void LoadZoneTimes(const std::string& dataFolder);
bool ExpectedFileTime(const std::string& stamp, FILETIME* utc);
std::string TimeText(const FILETIME& time);
bool SameTime(const FILETIME& a, const FILETIME& b);
FILETIME SeedTime();

}  // namespace sfxdriver
