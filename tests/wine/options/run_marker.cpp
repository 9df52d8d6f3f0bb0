// The member a self-extractor starts in the tests of its run option. It
// writes marker.txt beside itself: its command line as it got it, a line
// end, its current folder and a line end (UTF-8). A word "exit=N" on its
// command line makes N its exit code. No window: a program for windows
// that shows none.
//
//   marker.exe [ARGUMENTS...]
#include <windows.h>

#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(bytes > 0 ? bytes : 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], bytes, nullptr, nullptr);
  out.resize(out.size() - 1);
  return out;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const wchar_t* line = GetCommandLineW();
  wchar_t current[MAX_PATH * 4] = {};
  GetCurrentDirectoryW(MAX_PATH * 4, current);
  std::string text = Utf8(line) + "\r\n" + Utf8(current) + "\r\n";

  std::wstring own(MAX_PATH * 4, L'\0');
  own.resize(GetModuleFileNameW(nullptr, &own[0], static_cast<DWORD>(own.size())));
  std::wstring folder = own.substr(0, own.find_last_of(L'\\') + 1);
  // Written whole under another name first: the test may be reading as
  // soon as the marker's name appears.
  std::wstring partial = folder + L"marker.partial", marker = folder + L"marker.txt";
  HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 100;
  DWORD written = 0;
  BOOL wrote = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  if (!wrote || written != text.size() || !MoveFileExW(partial.c_str(), marker.c_str(), MOVEFILE_REPLACE_EXISTING))
    return 101;

  const wchar_t* exitWord = wcsstr(line, L"exit=");
  return exitWord != nullptr ? _wtoi(exitWord + 5) : 0;
}
