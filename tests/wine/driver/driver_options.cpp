/*
 * Builds a command line, runs it as a child process and judges the outcome by the exit status
 * together with the presence of the output file. The child's standard output and standard error
 * share one log file, which is read back only when the run is judged a failure, to fill the error
 * text. Every argument goes from UTF-8 to UTF-16 and through the quoting helper before it joins
 * the line.
 */
#include "driver_options.h"

#include <windows.h>

#include <algorithm>

#include "driver_files.h"
#include "driver_text.h"

namespace sfxdriver {

namespace {

// In quotes; a quote inside, and the backslashes before a quote or the
// closing one, escaped by backslashes.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t unit : argument) {
    if (unit == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held back until the next unit settles their number: one before a quote
    // becomes three, one before a letter stays one.
    quoted.append(unit == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += unit;
  }
  // A trailing backslash is doubled, or it would escape the closing quote and merge this argument
  // with the next.
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

}  // namespace

bool MakeWithOptions(const std::string& command, const std::string& archive, const std::string& exe,
                     const std::vector<std::string>& options, const std::string& logFile, std::string* error) {
  std::vector<std::string> arguments = {"make", archive, "-o", exe};
  arguments.insert(arguments.end(), options.begin(), options.end());
  std::wstring line = Quoted(Wide(command));
  for (const std::string& argument : arguments) line += L" " + Quoted(Wide(argument));
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE log = CreateFileW(Wide(logFile).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log == INVALID_HANDLE_VALUE) {
    *error = "cannot create " + logFile;
    return false;
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = log;
  startup.hStdError = log;
  PROCESS_INFORMATION process = {};
  // CreateProcessW may modify the command line, hence the writable buffer. Inheritance must be on
  // for the child to use the log handle.
  BOOL started = CreateProcessW(Wide(command).c_str(), &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                &startup, &process);
  CloseHandle(log);
  if (!started) {
    *error = "cannot start " + command + ": error " + std::to_string(GetLastError());
    return false;
  }
  DWORD status = 99;
  if (WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 99);
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // With --force make writes a file whose member would fail, and says so
  // with status 1.
  bool forced = std::find(options.begin(), options.end(), "--force") != options.end();
  if ((status == 0 || (forced && status == 1)) && IsFile(exe)) return true;
  std::string printed;
  ReadWholeFile(logFile, &printed);
  *error = "quorvex-sfx make ended with status " + std::to_string(status) + ": " + Shown(printed);
  return false;
}

}  // namespace sfxdriver
