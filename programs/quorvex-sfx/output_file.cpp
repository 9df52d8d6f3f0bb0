#include "output_file.h"

#include <stdio.h>
#include <string.h>

#include "console.h"

namespace {

void ComplainOfError(const char* path, uint32_t error, bool existed, char* complaint, int capacity) {
  char reason[256];
  DescribeSystemError(error, reason, sizeof reason);
  snprintf(complaint, static_cast<size_t>(capacity), "cannot write %s: %s%s", path, reason,
           existed ? " (the file there is left as it was)" : "");
}

// "dir/.Setup.exe.1234-1.tmp" for "dir/Setup.exe": the same folder, so the
// rename never crosses a file system, and a name no user picks.
bool TemporaryName(const char* path, int attempt, char* temporary, int capacity) {
  const char* name = path;
  for (const char* at = path; *at != 0; ++at)
    if (*at == '/' || *at == '\\') name = at + 1;
  int folderBytes = static_cast<int>(name - path);
  int written = snprintf(temporary, static_cast<size_t>(capacity), "%.*s.%s.%u-%d.tmp", folderBytes, path, name,
                         ProcessNumber(), attempt);
  return written > 0 && written < capacity;
}

// A free temporary name beside `path`, created; kInvalidFile with the
// system's error otherwise.
SfxFile CreateTemporary(const char* path, bool executable, char* temporary, int capacity, uint32_t* error) {
  const int kAttempts = 100;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    if (!TemporaryName(path, attempt, temporary, capacity)) break;
    SfxFile file = CreateNewFile(temporary, executable);
    if (file != kInvalidFile) return file;
    *error = LastSystemError();
    // Only a taken name is worth another try.
    if (KindOfPath(temporary) == PathAbsent) return kInvalidFile;
  }
  temporary[0] = 0;
  return kInvalidFile;
}

bool OutputExisted(const char* path) { return KindOfPath(path) == PathRegularFile; }

}  // namespace

bool CheckOutputPath(const char* path, char* complaint, int capacity) {
  switch (KindOfPath(path)) {
    case PathFolder:
      snprintf(complaint, static_cast<size_t>(capacity), "%s is a folder: name the file to write", path);
      return false;
    case PathNotRegular:
      snprintf(complaint, static_cast<size_t>(capacity),
               "%s is not a regular file (a device, a pipe or a socket): it is left alone", path);
      return false;
    case PathRegularFile: {
      uint32_t error = 0;
      if (!MayReplace(path, &error)) {
        ComplainOfError(path, error, false, complaint, capacity);
        return false;
      }
      break;
    }
    case PathAbsent:
      break;
  }
  // Making a file in its folder is the one sure test of that folder.
  char temporary[kOutputPathBytes];
  uint32_t error = 0;
  SfxFile probe = CreateTemporary(path, false, temporary, sizeof temporary, &error);
  if (probe == kInvalidFile) {
    ComplainOfError(path, error, false, complaint, capacity);
    return false;
  }
  CloseFileHandle(probe);
  RemoveFile(temporary);
  return true;
}

bool BeginOutput(const char* path, bool executable, OutputFile* output) {
  output->path = path;
  output->complaint[0] = 0;
  if (!CheckOutputPath(path, output->complaint, sizeof output->complaint)) {
    output->file = kInvalidFile;
    output->temporary[0] = 0;
    return false;
  }
  uint32_t error = 0;
  output->file = CreateTemporary(path, executable, output->temporary, sizeof output->temporary, &error);
  if (output->file != kInvalidFile) {
    RemoveOnInterrupt(output->temporary);
    return true;
  }
  ComplainOfError(path, error, OutputExisted(path), output->complaint, sizeof output->complaint);
  return false;
}

bool WriteOutput(OutputFile* output, const void* bytes, uint32_t count) {
  if (output->file == kInvalidFile) return false;
  if (WriteFileBytes(output->file, bytes, count) == count) return true;
  ComplainOfFailedWrite(output, LastSystemError());
  AbandonOutput(output);
  return false;
}

void ComplainOfFailedWrite(OutputFile* output, uint32_t error) {
  ComplainOfError(output->path, error, OutputExisted(output->path), output->complaint, sizeof output->complaint);
}

bool CloseOutputEarly(OutputFile* output) {
  if (output->file == kInvalidFile) return false;
  bool closed = CloseFileHandle(output->file);
  uint32_t error = LastSystemError();
  output->file = kInvalidFile;
  if (closed) return true;
  ComplainOfError(output->path, error, OutputExisted(output->path), output->complaint, sizeof output->complaint);
  AbandonOutput(output);
  return false;
}

bool FinishOutput(OutputFile* output) {
  if (output->file == kInvalidFile && output->temporary[0] == 0) return false;
  // What took the output's name while the work went on is judged again: a
  // rename would put the file in the place of a device node too.
  if (!CheckOutputPath(output->path, output->complaint, sizeof output->complaint)) {
    AbandonOutput(output);
    return false;
  }
  bool existed = OutputExisted(output->path);
  bool closed = output->file == kInvalidFile || CloseFileHandle(output->file);
  uint32_t error = LastSystemError();
  output->file = kInvalidFile;
  if (closed && ReplaceWith(output->temporary, output->path)) {
    RemoveOnInterrupt(nullptr);
    output->temporary[0] = 0;
    return true;
  }
  if (closed) error = LastSystemError();
  ComplainOfError(output->path, error, existed, output->complaint, sizeof output->complaint);
  AbandonOutput(output);
  return false;
}

void AbandonOutput(OutputFile* output) {
  if (output->file != kInvalidFile) CloseFileHandle(output->file);
  output->file = kInvalidFile;
  if (output->temporary[0] != 0) RemoveFile(output->temporary);
  RemoveOnInterrupt(nullptr);
  output->temporary[0] = 0;
}
