// What the command needs of the system beyond the shell's file layer
// (shell/sfx_platform.h): console_posix.cpp and console_win32.cpp.
#pragma once
#include <stdint.h>

#include "../../shell/sfx_platform.h"

// Paths and command-line arguments are UTF-8 here; these take them to the
// file layer's form (UTF-8 on POSIX, UTF-16 on Windows).
SfxFile OpenPathForReading(const char* path);
SfxFile CreatePathForWriting(const char* path);
// The program's arguments as UTF-8 (on Windows from the UTF-16 command line).
char** ArgumentsAsUtf8(int* argc, char** argv);

// Where decoded members go when they are only checked.
extern const char* const kNullDevice;

bool StandardErrorIsTerminal();
void WriteStandardError(const char* text);
uint64_t MonotonicMilliseconds();

// The current position of an open file; it may be asked from another
// thread while one reads the file.
uint64_t FilePositionOf(SfxFile file);

// True when both paths name one existing file.
bool SameFile(const char* first, const char* second);
bool RemoveFile(const char* path);

// What a path names now, without following it into a folder's contents.
enum PathKind {
  PathAbsent,       // nothing there (or the folder it would be in is missing)
  PathRegularFile,
  PathFolder,
  PathNotRegular,   // a device, a pipe, a socket
};
PathKind KindOfPath(const char* path);
// False, with the system's error code, when an existing file at `path` may
// not be replaced by this user (a read-only file or file system).
bool MayReplace(const char* path, uint32_t* error);
// A new file that did not exist before (it fails when the name is taken),
// open for writing; `executable` asks for the execute bits the umask allows.
SfxFile CreateNewFile(const char* path, bool executable);
// Puts `temporary` in the place of `path`, replacing a file there in one
// step; false with LastSystemError's code.
bool ReplaceWith(const char* temporary, const char* path);
// The system's own text for an error code (strerror, FormatMessageW), in
// UTF-8, without a closing full stop or line break.
void DescribeSystemError(uint32_t code, char* text, int capacity);
uint32_t ProcessNumber();
// The temporary being written, removed should the command be interrupted
// (Ctrl-C, a termination, a closed terminal) before it ends as the
// interrupt would end it; null: nothing to remove. One at a time.
void RemoveOnInterrupt(const char* path);

// Calls `tick` every `periodMilliseconds` on a thread of its own until
// StopTicker returns; one ticker at a time.
void StartTicker(void (*tick)(), uint32_t periodMilliseconds);
void StopTicker();
// One lock shared by the ticker and the thread that prints.
void LockConsole();
void UnlockConsole();
