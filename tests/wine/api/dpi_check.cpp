// Starts a self-extractor at the display's DPI and checks what its dialogs
// look like there: the DPI awareness the process got, the DPI its windows
// were made for, and that every label and button shows its whole text in
// the dialog's own font. The overwrite question is brought up by a file
// already in the destination folder.
//
//   dpi_check.exe SELF_EXTRACTOR.exe DPI WORK_FOLDER
//
// WORK_FOLDER/out is the destination; it must hold a file of the name of
// one of the archive's members. While each dialog is shown the program
// writes WORK_FOLDER/ready-main (or ready-ask) and waits up to a minute
// for WORK_FOLDER/shot-main (shot-ask), so that a script can take a
// screenshot of it.
//
//   dpi_check.exe --extract SELF_EXTRACTOR.exe FOLDER
//
// only extracts every member into FOLDER, through the dialog, and checks
// that each succeeded (for tests of whole self-extracting files).
#include <windows.h>

#include <string>
#include <vector>

#include "check.h"
#include "control_ids.h"
#include "win_path.h"

namespace {

const wchar_t* const kMainCaption = L"Quorvex SFX Pro Editon...";
const DWORD kWindowWaitMs = 30000;
const DWORD kShotWaitMs = 60000;

// The awareness values of GetAwarenessFromDpiAwarenessContext.
const int kPerMonitorAware = 2;

// Calls of Windows 10 that the toolchain's headers may not declare.
typedef HANDLE(WINAPI* AwarenessContextOfWindowCall)(HWND);
typedef int(WINAPI* AwarenessOfContextCall)(HANDLE);
typedef UINT(WINAPI* DpiOfWindowCall)(HWND);
typedef BOOL(WINAPI* SetOwnAwarenessCall)(HANDLE);

template <typename Call>
Call User32Call(const char* name) {
  return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), name)));
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(bytes, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], bytes, nullptr, nullptr);
  out.resize(bytes - 1);
  return out;
}

std::wstring Wide(const std::string& text) {
  int units = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring out(units, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &out[0], units);
  out.resize(units - 1);
  return out;
}

// Asked of the window itself: GetWindowText gives only the caption of
// another process's window, never an edit control's text.
std::wstring TextOf(HWND window) {
  wchar_t text[1024] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 1023, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &copied);
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 255);
  return name;
}

// ---- Finding the program's windows ----

struct Search {
  DWORD processId;
  const wchar_t* caption;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM context) {
  Search* search = reinterpret_cast<Search*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId || !IsWindowVisible(window) || TextOf(window) != search->caption) return TRUE;
  search->found = window;
  return FALSE;
}

HWND WaitForWindow(const PROCESS_INFORMATION& process, const wchar_t* caption) {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < kWindowWaitMs) {
    Search search = {process.dwProcessId, caption, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    DWORD_PTR answer;
    // Found and painted: it answers once its creation is over.
    if (search.found != nullptr &&
        SendMessageTimeoutW(search.found, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &answer))
      return search.found;
    if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) return nullptr;
  }
  return nullptr;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM context) {
  reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
  return TRUE;
}

// ---- The dialog's font, and what a text takes in it ----

// The dialog's font as the dialog manager makes it: the template's face
// and point size at the window's DPI. (The handle WM_GETFONT gives belongs
// to the other process, where this one cannot ask what it is.)
struct TemplateFont {
  int pointSize;
  std::wstring face;
  int width, height;  // the dialog's size in dialog units
};

// The words of a template's name, class or title field: none, an ordinal
// or a string ended by 0.
const WORD* SkipNameField(const WORD* at) {
  if (*at == 0) return at + 1;
  if (*at == 0xFFFF) return at + 2;
  while (*at != 0) ++at;
  return at + 1;
}

bool ReadTemplateFont(const std::string& program, const wchar_t* dialogName, TemplateFont* font) {
  HMODULE module = LoadLibraryExW(Wide(program).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return false;
  bool found = false;
  HRSRC resource = FindResourceW(module, dialogName, reinterpret_cast<LPCWSTR>(RT_DIALOG));
  HGLOBAL loaded = resource != nullptr ? LoadResource(module, resource) : nullptr;
  const DLGTEMPLATE* dialog = loaded != nullptr ? static_cast<const DLGTEMPLATE*>(LockResource(loaded)) : nullptr;
  if (dialog != nullptr && (dialog->style & DS_SETFONT) != 0) {
    const WORD* at = reinterpret_cast<const WORD*>(dialog + 1);
    at = SkipNameField(SkipNameField(SkipNameField(at)));  // menu, class, title
    font->width = dialog->cx;
    font->height = dialog->cy;
    font->pointSize = *at++;
    font->face = reinterpret_cast<const wchar_t*>(at);
    found = true;
  }
  FreeLibrary(module);
  return found;
}

HFONT MakeDialogFont(const TemplateFont& font, int dpi) {
  return CreateFontW(-MulDiv(font.pointSize, dpi, 72), 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_DONTCARE, font.face.c_str());
}

// The dialog base units of a font, as the dialog manager derives them.
SIZE BaseUnits(HDC dc) {
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  SIZE letters = {};
  GetTextExtentPoint32W(dc, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
  SIZE units = {(letters.cx / 26 + 1) / 2, metrics.tmHeight};
  return units;
}

// The rectangle `text` takes under the drawing rules `format`, wrapped at
// `width` where the rules wrap.
SIZE TextBox(HDC dc, const std::wstring& text, UINT format, int width) {
  RECT box = {0, 0, width, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format | DT_CALCRECT);
  SIZE size = {box.right - box.left, box.bottom - box.top};
  return size;
}

int Scaled(int pixelsAt96, int dpi) { return MulDiv(pixelsAt96, dpi, 96); }

// Whether a control shows its whole text: what the text needs beside the
// control's own parts (a check box's box, a push button's edges, a group
// box's frame), against its client rectangle.
void CheckControlText(HDC dc, HWND control, int dpi, const RECT& dialogClient, HWND dialog, SIZE units) {
  std::wstring text = TextOf(control);
  std::wstring className = ClassOf(control);
  LONG style = GetWindowLongW(control, GWL_STYLE);
  RECT client = {};
  GetClientRect(control, &client);
  int width = client.right, height = client.bottom;
  check::Topic() = Utf8(className) + " \"" + Utf8(text) + "\"";

  // Wholly inside the dialog: nothing of it cut off by the dialog's edge.
  RECT outer = {};
  GetWindowRect(control, &outer);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&outer), 2);
  if (!CHECK(outer.left >= dialogClient.left && outer.top >= dialogClient.top &&
             outer.right <= dialogClient.right && outer.bottom <= dialogClient.bottom))
    printf("  at %ld,%ld to %ld,%ld in %ldx%ld\n", outer.left, outer.top, outer.right, outer.bottom,
           dialogClient.right, dialogClient.bottom);
  if (text.empty()) return;

  int needWidth = 0, needHeight = 0;
  if (lstrcmpiW(className.c_str(), L"Static") == 0) {
    // A left, centred or right label wraps at its width; a cut shows as a
    // second line or a word wider than the label.
    SIZE box = TextBox(dc, text, DT_WORDBREAK | DT_EXPANDTABS, width);
    needWidth = box.cx;
    needHeight = box.cy;
  } else if (lstrcmpiW(className.c_str(), L"Button") == 0) {
    SIZE box = TextBox(dc, text, DT_SINGLELINE, 0);
    switch (style & BS_TYPEMASK) {
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON:
      case BS_3STATE:
      case BS_AUTO3STATE:
        // The box, 13 pixels at 96 DPI, and the gap before the text.
        needWidth = box.cx + Scaled(13 + 4, dpi);
        needHeight = box.cy;
        break;
      case BS_GROUPBOX:
        // The caption sits in the top line of the frame, inset from its
        // left end, and must leave some of the line on its right.
        needWidth = box.cx + Scaled(8 + 8, dpi);
        needHeight = box.cy;
        break;
      default:
        // A push button: its edges and focus rectangle on each side.
        needWidth = box.cx + 2 * Scaled(4, dpi);
        needHeight = box.cy + 2 * Scaled(2, dpi);
        break;
    }
  } else {
    return;  // edits and the list show what they are given, scrolled
  }
  check::Topic() += " " + std::to_string(width) + "x" + std::to_string(height) + " px";
  CHECK_EQ(needWidth <= width, true);
  CHECK_EQ(needHeight <= height, true);
  if (needWidth > width || needHeight > height)
    printf("  needs %dx%d px, has %dx%d\n", needWidth, needHeight, width, height);
  printf("  %-30s needs %3d x %2d of %3d x %2d dialog units\n", Utf8(text).c_str(), MulDiv(needWidth, 4, units.cx),
         MulDiv(needHeight, 8, units.cy), MulDiv(width, 4, units.cx), MulDiv(height, 8, units.cy));
}

// Everything one dialog shows, at `dpi`; its size tells that the font
// made here from its template is the one it was laid out in.
// Visual styles: the program, which imports neither, has loaded the
// common controls of version 6 from the side-by-side store, as its
// manifest asks.
void CheckVisualStyles(const PROCESS_INFORMATION& process) {
  check::Topic() = "visual styles";
  typedef BOOL(WINAPI * ModulesCall)(HANDLE, HMODULE*, DWORD, DWORD*);
  typedef DWORD(WINAPI * ModuleNameCall)(HANDLE, HMODULE, wchar_t*, DWORD);
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  ModulesCall modules = reinterpret_cast<ModulesCall>(reinterpret_cast<void*>(GetProcAddress(kernel, "K32EnumProcessModules")));
  ModuleNameCall moduleName =
      reinterpret_cast<ModuleNameCall>(reinterpret_cast<void*>(GetProcAddress(kernel, "K32GetModuleFileNameExW")));
  HMODULE loaded[512];
  DWORD bytes = 0;
  if (!CHECK(modules != nullptr && moduleName != nullptr && modules(process.hProcess, loaded, sizeof loaded, &bytes)))
    return;
  std::string found;
  for (DWORD i = 0; i < bytes / sizeof loaded[0] && i < 512; ++i) {
    wchar_t path[MAX_PATH] = {};
    moduleName(process.hProcess, loaded[i], path, MAX_PATH);
    std::string text = Utf8(path);
    for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (text.size() >= 12 && text.compare(text.size() - 12, 12, "comctl32.dll") == 0) found = text;
  }
  printf("common controls: %s\n", found.empty() ? "not loaded" : found.c_str());
  CHECK(found.find("winsxs") != std::string::npos && found.find("common-controls") != std::string::npos &&
        found.find("_6.") != std::string::npos);
}

void CheckDialog(HWND dialog, const char* name, const std::string& program, const wchar_t* templateName, int dpi) {
  check::Topic() = std::string(name) + " awareness";
  AwarenessContextOfWindowCall contextOf = User32Call<AwarenessContextOfWindowCall>("GetWindowDpiAwarenessContext");
  AwarenessOfContextCall awarenessOf = User32Call<AwarenessOfContextCall>("GetAwarenessFromDpiAwarenessContext");
  DpiOfWindowCall dpiOf = User32Call<DpiOfWindowCall>("GetDpiForWindow");
  if (CHECK(contextOf != nullptr && awarenessOf != nullptr && dpiOf != nullptr)) {
    HANDLE context = contextOf(dialog);
    printf("%s: awareness context %p (awareness %d), window DPI %u\n", name, context, awarenessOf(context),
           dpiOf(dialog));
    CHECK_EQ(awarenessOf(context), kPerMonitorAware);
    // The DPI the dialog was made for shows in its size below: Wine
    // answers GetDpiForWindow for another process's window with 96.
  }



  check::Topic() = std::string(name) + " font";
  TemplateFont described;
  if (!CHECK(ReadTemplateFont(program, templateName, &described))) return;
  HFONT font = MakeDialogFont(described, dpi);
  if (!CHECK(font != nullptr)) return;
  HDC dc = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, font);
  SIZE units = BaseUnits(dc);
  RECT client = {};
  GetClientRect(dialog, &client);
  printf("%s: base units %ldx%ld, client %ldx%ld px\n", name, units.cx, units.cy, client.right, client.bottom);
  // The dialog was laid out in this font at this DPI: its client area is
  // its template's size in this font's units.
  CHECK_EQ(static_cast<int>(client.right), MulDiv(described.width, units.cx, 4));
  CHECK_EQ(static_cast<int>(client.bottom), MulDiv(described.height, units.cy, 8));

  std::vector<HWND> children;
  EnumChildWindows(dialog, CollectChild, reinterpret_cast<LPARAM>(&children));
  CHECK(!children.empty());
  for (HWND child : children) CheckControlText(dc, child, dpi, client, dialog, units);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
}

// ---- The screenshot handshake ----

bool Exists(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

void HoldForScreenshot(const std::string& folder, const char* name) {
  std::string ready = folder + "\\ready-" + name;
  HANDLE file = CreateFileW(Wide(ready).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  DWORD start = GetTickCount();
  while (!Exists(folder + "\\shot-" + name) && GetTickCount() - start < kShotWaitMs) Sleep(50);
}

void Click(HWND dialog, int id) { PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// ---- The program's run ----

bool StartProgram(const std::string& program, const std::string& folder, PROCESS_INFORMATION* process) {
  std::wstring commandLine = L"\"" + Wide(program) + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  if (CreateProcessW(Wide(program).c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                     Wide(folder).c_str(), &startup, process))
    return true;
  printf("FAILED cannot start %s: error %lu\n", program.c_str(), GetLastError());
  return false;
}

// The first visible window of the process that is not `except`: a
// message box, when the dialogs are known.
BOOL CALLBACK MatchOther(HWND window, LPARAM context) {
  Search* search = reinterpret_cast<Search*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId || !IsWindowVisible(window) || window == search->found) return TRUE;
  search->found = window;
  return FALSE;
}

HWND OtherWindow(const PROCESS_INFORMATION& process, HWND except) {
  Search search = {process.dwProcessId, nullptr, except};
  EnumWindows(MatchOther, reinterpret_cast<LPARAM>(&search));
  return search.found == except ? nullptr : search.found;
}

// What a message box of the program says: its static text.
std::string BoxText(HWND box) {
  std::vector<HWND> children;
  EnumChildWindows(box, CollectChild, reinterpret_cast<LPARAM>(&children));
  std::string text = Utf8(TextOf(box)) + ":";
  for (HWND child : children)
    if (lstrcmpiW(ClassOf(child).c_str(), L"Static") == 0) text += " " + Utf8(TextOf(child));
  return text;
}

// Exits through "E&xit" and checks that the program ends with code 0.
int EndProgram(const PROCESS_INFORMATION& process, HWND dialog) {
  if (dialog != nullptr) Click(dialog, IDCANCEL);
  check::Topic() = "end";
  bool ended = WaitForSingleObject(process.hProcess, kWindowWaitMs) == WAIT_OBJECT_0;
  CHECK(ended);
  if (!ended) TerminateProcess(process.hProcess, 1);
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CHECK_EQ(static_cast<unsigned long>(code), 0ul);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return check::Summary();
}

int CheckAtDpi(const std::string& program, int dpi, const std::string& work) {
  std::string out = work + "\\out";
  PROCESS_INFORMATION process = {};
  if (!StartProgram(program, out, &process)) return 1;
  HWND dialog = WaitForWindow(process, kMainCaption);
  check::Topic() = "main dialog";
  if (!CHECK(dialog != nullptr && GetDlgItem(dialog, IDC_MEMBER_LIST) != nullptr)) return EndProgram(process, dialog);
  // The run check box, hidden in a file without the maker's options, shown
  // as a file made with --run shows it, for a member of a common length.
  HWND runBox = GetDlgItem(dialog, IDC_RUN_AFTER);
  SendMessageW(runBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"&Run Setup\\setup.exe"));
  ShowWindow(runBox, SW_SHOWNA);
  CheckDialog(dialog, "main dialog", program, L"MAINDIALOG", dpi);
  CheckVisualStyles(process);
  HoldForScreenshot(work, "main");

  // Extract into the folder: its seeded file brings up the question.
  SendMessageW(GetDlgItem(dialog, IDC_EXTRACT_PATH), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(out).c_str()));
  Click(dialog, IDOK);
  HWND question = WaitForWindow(process, L"Confirm overwrite of...");
  check::Topic() = "overwrite question";
  if (CHECK(question != nullptr)) {
    CheckDialog(question, "overwrite question", program, L"FILEEXIST", dpi);
    HoldForScreenshot(work, "ask");
    Click(question, IDCANCEL);  // "&No"
  }
  // The walk is over when the list is enabled again.
  DWORD start = GetTickCount();
  while (!IsWindowEnabled(GetDlgItem(dialog, IDC_MEMBER_LIST)) && GetTickCount() - start < kWindowWaitMs) Sleep(50);
  return EndProgram(process, dialog);
}

// Extracts every member into `folder`, the program's current folder, as a
// user pressing "&Extract" would; every entry must come out unselected.
int ExtractAll(const std::string& program, const std::string& folder) {
  PROCESS_INFORMATION process = {};
  if (!StartProgram(program, folder, &process)) return 1;
  HWND dialog = WaitForWindow(process, kMainCaption);
  check::Topic() = "extraction";
  if (!CHECK(dialog != nullptr)) {
    HWND box = OtherWindow(process, nullptr);
    if (box != nullptr) printf("  instead: %s\n", BoxText(box).c_str());
    TerminateProcess(process.hProcess, 1);
    return EndProgram(process, nullptr);
  }
  HWND status = GetDlgItem(dialog, IDC_STATUS);
  HWND list = GetDlgItem(dialog, IDC_MEMBER_LIST);
  SendMessageW(status, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  Click(dialog, IDOK);
  DWORD start = GetTickCount();
  std::wstring said;
  for (;;) {
    HWND box = OtherWindow(process, dialog);
    if (box != nullptr) {
      printf("  a window opened: %s\n", BoxText(box).c_str());
      CHECK(box == nullptr);
      TerminateProcess(process.hProcess, 1);
      return EndProgram(process, nullptr);
    }
    said = TextOf(status);
    bool walking = said.empty() || said.compare(0, 11, L"Extracting:") == 0 || !IsWindowEnabled(list);
    if (!walking || !CHECK(GetTickCount() - start < 4 * kWindowWaitMs)) break;
    Sleep(50);
  }
  printf("status line: %s\n", Utf8(said).c_str());
  CHECK_EQ(static_cast<int>(SendMessageW(list, LB_GETSELCOUNT, 0, 0)), 0);
  return EndProgram(process, dialog);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && strcmp(argv[1], "--extract") == 0) return ExtractAll(WindowsPath(argv[2]), WindowsPath(argv[3]));
  if (argc != 4) {
    fprintf(stderr,
            "usage: dpi_check.exe SELF_EXTRACTOR.exe DPI WORK_FOLDER\n"
            "       dpi_check.exe --extract SELF_EXTRACTOR.exe FOLDER\n");
    return 2;
  }
  // Measured at the pixels the other process draws in, not scaled for us.
  SetOwnAwarenessCall setOwn = User32Call<SetOwnAwarenessCall>("SetProcessDpiAwarenessContext");
  if (setOwn != nullptr) setOwn(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4)));
  return CheckAtDpi(WindowsPath(argv[1]), atoi(argv[2]), WindowsPath(argv[3]));
}
