#include "dialog_view.h"

#include "control_ids.h"
#include "driver_text.h"
#include "program_run.h"

namespace sfxdriver {

bool DialogView::Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* result) {
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 5000, &answer)) {
    failures_.Add("no answer from the program to message " + std::to_string(message));
    return false;
  }
  if (result) *result = answer;
  return true;
}

LRESULT DialogView::Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR answer = 0;
  Send(window, message, wParam, lParam, &answer);
  return static_cast<LRESULT>(answer);
}

std::string DialogView::TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!Send(window, WM_GETTEXTLENGTH, 0, 0, &length)) return std::string();
  std::wstring text(length + 1, L'\0');
  DWORD_PTR got = 0;
  if (!Send(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(&text[0]), &got)) return std::string();
  text.resize(got);
  return Utf8(text);
}

bool DialogView::Checked(HWND dialog, int id) { return Ask(GetDlgItem(dialog, id), BM_GETCHECK) == BST_CHECKED; }

std::vector<ListEntry> DialogView::ListEntries(HWND dialog) {
  std::vector<ListEntry> entries;
  HWND list = GetDlgItem(dialog, IDC_MEMBER_LIST);
  LRESULT count = Ask(list, LB_GETCOUNT);
  for (LRESULT i = 0; i < count && !failures_.Any(); ++i) {
    WPARAM index = static_cast<WPARAM>(i);
    LRESULT length = Ask(list, LB_GETTEXTLEN, index);
    std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
    LRESULT got = Ask(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    bool selected = Ask(list, LB_GETSEL, index) > 0;
    entries.push_back({Utf8(text), selected, static_cast<long>(Ask(list, LB_GETITEMDATA, index))});
  }
  return entries;
}

std::string DialogView::DescribeWindow(HWND window) {
  std::string text = "caption " + Shown(TextOf(window));
  for (HWND child : Children(window))
    if (IsWindowVisible(child) && ClassOf(child) == "Static") text += ", text " + Shown(TextOf(child));
  return text;
}

MessageBoxView DialogView::ReadMessageBox(HWND box) {
  MessageBoxView view = {ClassOf(box) == "#32770", TextOf(box), "", {}, nullptr, false};
  for (HWND child : Children(box)) {
    if (!IsWindowVisible(child)) continue;
    std::string kind = ClassOf(child);
    if (kind == "Button") {
      view.buttons.push_back(TextOf(child));
      if (GetDlgCtrlID(child) == IDOK) view.ok = child;
    } else if (kind == "Static") {
      if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        if (Ask(child, STM_GETICON) != 0) view.showsIcon = true;
      } else {
        view.text += TextOf(child);
      }
    }
  }
  return view;
}

std::string DialogView::StoredPathsState(HWND dialog) {
  bool checked = Checked(dialog, IDC_STORED_PATHS);
  bool enabled = IsWindowEnabled(GetDlgItem(dialog, IDC_STORED_PATHS)) != 0;
  return !enabled ? (checked ? "disabled-but-checked" : "disabled") : (checked ? "on" : "off");
}

std::string DialogView::RunBoxState(HWND dialog) {
  HWND box = GetDlgItem(dialog, IDC_RUN_AFTER);
  if (box == nullptr || !(GetWindowLongW(box, GWL_STYLE) & WS_VISIBLE)) return "hidden";
  return Checked(dialog, IDC_RUN_AFTER) ? "on" : "off";
}

std::string DialogView::PolicyState(HWND dialog) {
  std::vector<std::string> checked;
  if (Checked(dialog, IDC_CONFIRM)) checked.push_back("confirm");
  if (Checked(dialog, IDC_OVERWRITE)) checked.push_back("overwrite");
  if (Checked(dialog, IDC_SKIP)) checked.push_back("skip");
  return Join(checked, "+");
}

std::string DialogView::SelectionState(HWND dialog) {
  std::vector<std::string> checked;
  if (Checked(dialog, IDC_SELECT_ALL)) checked.push_back("all");
  if (Checked(dialog, IDC_UNSELECT_ALL)) checked.push_back("none");
  return Join(checked, "+");
}

// The controls an extraction walk holds: the folder text, the list and the
// radio buttons; "&Extract" and "E&xit" are never held.
std::string DialogView::HeldControlsState(HWND dialog) {
  std::string state;
  for (int id : {IDC_EXTRACT_PATH, IDC_MEMBER_LIST, IDC_CONFIRM, IDC_OVERWRITE, IDC_SKIP, IDC_SELECT_ALL,
                 IDC_UNSELECT_ALL}) {
    std::string one = IsWindowEnabled(GetDlgItem(dialog, id)) ? "enabled" : "held";
    if (state.empty()) state = one;
    else if (state != one) state = "mixed";
  }
  if (!IsWindowEnabled(GetDlgItem(dialog, IDOK)) || !IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)))
    state += "+buttons-disabled";
  return state;
}

}  // namespace sfxdriver
