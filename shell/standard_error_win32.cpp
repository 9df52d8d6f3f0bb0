// An unattended self-extractor has no window to show a message in; a script
// that started it reads the message from its standard error instead.
#include <windows.h>

#include "sfx_shell.h"
#include "standard_error.h"

namespace {

HANDLE gErrorOut;
bool gErrorOutSought;

// A program built for windows gets a standard-error handle only when its
// starter hands one down; without one, the console of a command prompt that
// started it is still there to attach to.
HANDLE ErrorOut() {
  if (!gErrorOutSought) {
    gErrorOutSought = true;
    gErrorOut = GetStdHandle(STD_ERROR_HANDLE);
    if (gErrorOut == nullptr && AttachConsole(ATTACH_PARENT_PROCESS))
      gErrorOut = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  }
  return gErrorOut;
}

}  // namespace

void TellStandardError(const char16_t* text, const char* caption) {
  HANDLE out = ErrorOut();
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  WriteFileBytes(out, caption, static_cast<uint32_t>(TextLength(caption)));
  if (caption[0] != 0) WriteFileBytes(out, " ", 1);
  // No UTF-16 unit takes more than three bytes of UTF-8.
  int capacity = WideLength(text) * 3 + 2;
  char* bytes = static_cast<char*>(AllocateBlock(static_cast<uint32_t>(capacity)));
  int length = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const wchar_t*>(text), -1, bytes, capacity - 2,
                                   nullptr, nullptr);
  // The count takes in the NUL, whose place the line end takes.
  if (length <= 0) length = 1;
  bytes[length - 1] = '\r';
  bytes[length] = '\n';
  WriteFileBytes(out, bytes, static_cast<uint32_t>(length + 1));
  ReleaseBlock(bytes);
}
