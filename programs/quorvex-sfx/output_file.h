// Every file the command writes goes through here: written under a
// temporary name beside the output and renamed to it only once complete,
// so that a failed write (a full drive) leaves any file that was there as
// it was, and an output that is not a regular file is never touched.
#pragma once
#include <stdint.h>

#include "../../shell/sfx_platform.h"

const int kOutputPathBytes = 4096;
const int kOutputReasonBytes = kOutputPathBytes + 256;

struct OutputFile {
  const char* path;
  char temporary[kOutputPathBytes];
  SfxFile file;
  // Why the output could not be written: one sentence naming the file.
  char complaint[kOutputReasonBytes];
};

// Whether `path` can be written, asked before any work: false with the
// complaint when it is a folder, a device or the like, a file this user may
// not replace, or in a folder where no file can be made.
bool CheckOutputPath(const char* path, char* complaint, int capacity);

// Opens the temporary beside `path`; `executable` gives the made file the
// execute bits the umask allows.
bool BeginOutput(const char* path, bool executable, OutputFile* output);
// False, with the complaint, when the system took less than all of it.
bool WriteOutput(OutputFile* output, const void* bytes, uint32_t count);
// The complaint of a write to `output->file` that failed with the system's
// `error`, for writers that take the file itself.
void ComplainOfFailedWrite(OutputFile* output, uint32_t error);
// Closes the temporary early, so that what was written can be read back
// (and checked) before FinishOutput or AbandonOutput; false when the close
// failed, with the complaint.
bool CloseOutputEarly(OutputFile* output);
// Closes the temporary (unless it was closed early) and puts it in the
// output's place; on failure the
// temporary is removed and the complaint says why.
bool FinishOutput(OutputFile* output);
// Removes the temporary; what was at the output stays as it was.
void AbandonOutput(OutputFile* output);
