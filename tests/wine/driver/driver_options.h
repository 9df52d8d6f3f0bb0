// Self-extractors with the maker's options, made for a case by
// quorvex-sfx.exe make itself.
#pragma once
#include <string>
#include <vector>

namespace sfxdriver {

// Runs `command` (quorvex-sfx.exe) as "make ARCHIVE -o EXE OPTIONS...",
// each argument quoted as the C runtime splits a command line, its output
// into `logFile`. False, with `error` saying why and what it printed, unless
// it has written EXE and ends with status 0 (1 with --force, a member that
// would fail written all the same).
bool MakeWithOptions(const std::string& command, const std::string& archive, const std::string& exe,
                     const std::vector<std::string>& options, const std::string& logFile, std::string* error);

}  // namespace sfxdriver
