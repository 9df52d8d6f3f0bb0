// Reading the program's windows from outside: each message bounded, so a
// program that stops answering fails the case instead of holding the driver.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "failures.h"

namespace sfxdriver {

struct ListEntry {
  std::string text;
  bool selected;
  long itemData;  // the member's ordinal in the archive
};

// A message box as it shows: its caption, its text, its buttons' texts.
struct MessageBoxView {
  bool isDialog;  // of the dialog class, as a message box is
  std::string caption, text;
  std::vector<std::string> buttons;
  HWND ok;  // the OK button, if there is one
  bool showsIcon;
};

class DialogView {
 public:
  explicit DialogView(Failures& failures) : failures_(failures) {}

  bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* result);
  // The answer to a message; 0 when there was none (and the case fails).
  LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  std::string TextOf(HWND window);
  bool Checked(HWND dialog, int id);
  std::vector<ListEntry> ListEntries(HWND dialog);
  // The caption and static texts, to name a window nobody expected.
  std::string DescribeWindow(HWND window);
  MessageBoxView ReadMessageBox(HWND box);

  // The main dialog's switches in the words of the State step's tokens
  // (sfx_driver.h): "on", "off", "disabled" for "Use S&tored Paths"; the
  // checked radio buttons; "enabled" or "held" for the controls a walk
  // holds.
  std::string StoredPathsState(HWND dialog);
  std::string PolicyState(HWND dialog);
  std::string SelectionState(HWND dialog);
  std::string HeldControlsState(HWND dialog);
  // "hidden", or "on" or "off" for the run check box.
  std::string RunBoxState(HWND dialog);

 private:
  Failures& failures_;
};

}  // namespace sfxdriver
