// The stubs' messages: a message box with no owner, OK alone, no icon.
#include <windows.h>

#include "sfx_shell.h"
#include "standard_error.h"
#include "switches.h"

namespace {

// A fixed text as UTF-16, for the W calls; the texts are ASCII.
const wchar_t* WideFixedText(const char* text, char16_t* wide, int capacity) {
  wide[0] = 0;
  AppendAsciiToWide(text, wide, capacity);
  return reinterpret_cast<const wchar_t*>(wide);
}

}  // namespace

void ShowMessage(const char* text, const char* caption) {
  char16_t wide[512];
  ShowNameMessage(reinterpret_cast<const char16_t*>(WideFixedText(text, wide, 512)), caption);
}

void ShowNameMessage(const char16_t* name, const char* caption) {
  if (SwitchGiven(SwitchSilent)) {
    TellStandardError(name, caption);
    return;
  }
  char16_t wideCaption[64];
  MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(name), WideFixedText(caption, wideCaption, 64), MB_OK);
}
