// Runs the production header walk and decoders natively over an archive
// file, the way the extraction driver does, for tests, fuzzers and the
// benchmark.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "shell/native_support.h"
#include "shell/sfx_shell.h"
#include "shell/walk_engine.h"

// Opens `path` as the program's own file with the archive at `archiveStart`
// (0 for a bare archive file) and resets the process-wide state.
bool OpenNativeArchive(const char* path, const FormatHooks* hooks, int64_t archiveStart = 0);
void CloseNativeArchive();

// One whole walk through the walk engine; `visit` sees each member
// (gSfx.member) and returns false to stop early. Returns the reason that
// ended the walk (WalkGoOn when `visit` did); a message the stub shows as
// the reason comes back is recorded then.
WalkOutcome WalkNativeArchive(const std::function<bool()>& visit);
// The same with each member's plan, formed as the driver forms it with or
// without stored paths under `folder`.
WalkOutcome WalkNativePlans(const std::function<bool(const MemberPlan&)>& visit, bool storedPaths = true,
                            const char16_t* folder = u"\\");

// Extracts the current member into `outputPath` through the method dispatch
// and DecodeMember. `supported` tells whether the method has a row at all.
struct NativeExtraction {
  bool supported;
  bool passed;  // routine completed and checksum matched
  DecodeStatus status;  // what DecodeMember returned
};
NativeExtraction ExtractCurrentMember(const char* outputPath);
// The same into a file the caller has open and keeps open.
NativeExtraction ExtractCurrentMemberInto(SfxFile output);

// Reads a whole file; empty when it cannot be read.
std::vector<uint8_t> ReadWholeFile(const std::string& path);
