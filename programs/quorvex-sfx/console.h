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

// Calls `tick` every `periodMilliseconds` on a thread of its own until
// StopTicker returns; one ticker at a time.
void StartTicker(void (*tick)(), uint32_t periodMilliseconds);
void StopTicker();
// One lock shared by the ticker and the thread that prints.
void LockConsole();
void UnlockConsole();
