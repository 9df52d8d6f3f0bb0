/*
 * Drives a program from outside its process and works out its state by polling. A message to the
 * dialog goes out on a worker thread, because the send does not return while a message box opened
 * by it is up. Meanwhile the driver's own thread loops in Settle, looking at the process, the
 * deadline and the visible windows, until it can name one state. That loop also records the main
 * and pending windows that later steps use, so a launch comes first and each command is followed
 * by a settle. One command is tracked at a time.
 */
#include "program_run.h"

#include <stdlib.h>

#include "control_ids.h"
#include "dialog_view.h"
#include "driver_text.h"
#include "sfx_driver.h"

namespace sfxdriver {

// Shared by two threads: StartCommand allocates it, the worker reads it and sets the event, and
// FinishCommand frees it only once the worker has ended.
struct Command {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD timeoutMs;
  HANDLE done;
};

namespace {

// How long a window seen after the way out may take to go with its program.
const DWORD kTeardownMs = 2000;

DWORD WINAPI SendCommand(void* context) {
  Command* command = static_cast<Command*>(context);
  DWORD_PTR result = 0;
  SendMessageTimeoutW(command->window, command->message, command->wParam, command->lParam, SMTO_NORMAL,
                      command->timeoutMs, &result);
  // Set whether the message was answered or timed out, so a finished command means only that the
  // send returned.
  SetEvent(command->done);
  return 0;
}

// EnumWindows hands its callback a single value, so the process to match and the list to fill
// travel together.
struct Found {
  DWORD processId;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
  Found* found = reinterpret_cast<Found*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == found->processId && IsWindowVisible(window)) found->windows.push_back(window);
  // TRUE keeps the enumeration going; FALSE would end it at this window.
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM context) {
  reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
  return TRUE;
}

// The share a long member's status shows behind its path ("...  37%"),
// -1 when there is none.
int ShareOf(const std::string& status) {
  // For "Extracting: a.bin  37%" the size is 22 and the last double space is at 17, so the digits
  // are 22 - 17 - 3 = 2 characters from 19 on: "37". Taking the last double space lets the path
  // hold others.
  if (status.empty() || status.back() != '%') return -1;
  size_t gap = status.rfind("  ");
  if (gap == std::string::npos) return -1;
  std::string digits = status.substr(gap + 2, status.size() - gap - 3);
  if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return atoi(digits.c_str());
}

}  // namespace

std::vector<HWND> ProcessWindows(DWORD processId) {
  Found found{processId, {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&found));
  return found.windows;
}

std::string ClassOf(HWND window) {
  // The zeroed buffer makes a failed call, such as one on a window already gone, give an empty
  // name.
  wchar_t name[256] = {};
  GetClassNameW(window, name, 255);
  return Utf8(name);
}

std::vector<HWND> Children(HWND window) {
  std::vector<HWND> children;
  EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

std::string StatusSamples::SharesText() const {
  std::string text;
  for (int share : shares) text += (text.empty() ? "" : " ") + std::to_string(share);
  return text.empty() ? "none" : text;
}

ProgramRun::ProgramRun(Failures& failures, DWORD deadline, bool sampleStatus)
    : failures_(failures), deadline_(deadline), sampleStatus_(sampleStatus) {}

ProgramRun::~ProgramRun() {
  // The process has to end before the command is finished: a worker still waiting in its send is
  // released when the target window goes, and can then be joined and its record freed.
  if (process_.hProcess != nullptr) {
    if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 99);
    WaitForSingleObject(process_.hProcess, 5000);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
  FinishCommand(5000);
}

bool ProgramRun::Start(const std::string& exe, const std::string& currentFolder, const std::string& arguments) {
  // CreateProcessW may write into the command line, hence a writable string; the quotes keep a
  // path with spaces as one argument.
  std::wstring commandLine = L"\"" + Wide(exe) + L"\"";
  if (!arguments.empty()) commandLine += L" " + Wide(arguments);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  if (!CreateProcessW(Wide(exe).c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                      Wide(currentFolder).c_str(), &startup, &process_)) {
    failures_.Add("CreateProcess failed with " + std::to_string(GetLastError()));
    return false;
  }
  Now now = Settle();
  if (now == Now::TimedOut) failures_.Add("timed out waiting for the program's first window");
  if (now == Now::Exited) failures_.Add("the program ended without showing a window");
  // A message box as first window also counts as a start; it is then the pending window.
  return now != Now::TimedOut && now != Now::Exited;
}

long ProgramRun::RunUnattended(const std::string& exe, const std::string& currentFolder,
                               const std::string& arguments, const std::string& errorFile) {
  std::wstring commandLine = L"\"" + Wide(exe) + L"\" " + Wide(arguments);
  // The child gets the error file only if the handle is inheritable and CreateProcessW is told to
  // inherit, so both are set.
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE error = CreateFileW(Wide(errorFile).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (error == INVALID_HANDLE_VALUE) {
    failures_.Add("cannot create " + errorFile);
    return -1;
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdError = error;
  BOOL started = CreateProcessW(Wide(exe).c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                                Wide(currentFolder).c_str(), &startup, &process_);
  CloseHandle(error);
  if (!started) {
    failures_.Add("CreateProcess failed with " + std::to_string(GetLastError()));
    return -1;
  }
  // Waking every 20 ms lets a window be noticed while it is up, rather than after the whole time
  // limit.
  while (WaitForSingleObject(process_.hProcess, 20) == WAIT_TIMEOUT) {
    std::vector<HWND> windows = ProcessWindows(process_.dwProcessId);
    if (!windows.empty() || TimedOut()) {
      failures_.Add(windows.empty() ? std::string("the program did not end by itself")
                                    : "a window appeared: " + DialogView(failures_).DescribeWindow(windows[0]));
      TerminateProcess(process_.hProcess, 99);
      WaitForSingleObject(process_.hProcess, 5000);
      return -1;
    }
  }
  DWORD code = 99;
  GetExitCodeProcess(process_.hProcess, &code);
  return static_cast<long>(code);
}

// The signed difference survives the tick counter's wrap after about 49.7 days: with a deadline of
// 0x10 and a tick of 0xFFFFFFF0 it is -32, not yet due, where a plain comparison would say it had
// passed.
bool ProgramRun::TimedOut() const { return static_cast<LONG>(GetTickCount() - deadline_) >= 0; }

DWORD ProgramRun::Remaining() const {
  LONG left = static_cast<LONG>(deadline_ - GetTickCount());
  return left > 0 ? static_cast<DWORD>(left) : 0;
}

bool ProgramRun::Exited() {
  return process_.hProcess != nullptr && WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
}

// Not the opposite of Exited: before a process is started, both are false.
bool ProgramRun::StillRuns() {
  return process_.hProcess != nullptr && WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0;
}

size_t ProgramRun::WindowCount() { return ProcessWindows(process_.dwProcessId).size(); }

void ProgramRun::StartCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  FinishCommand(0);
  // The send may last as long as the case has left. The event is manual-reset, so CommandDone can
  // test it repeatedly without clearing it.
  command_ = new Command{window, message, wParam, lParam, Remaining(), CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  commandThread_ = CreateThread(nullptr, 0, SendCommand, command_, 0, nullptr);
}

bool ProgramRun::CommandDone() {
  return command_ == nullptr || WaitForSingleObject(command_->done, 0) == WAIT_OBJECT_0;
}

void ProgramRun::FinishCommand(DWORD waitMs) {
  if (command_ == nullptr) return;
  // Waits on the thread rather than the event, since the worker still uses the record when it sets
  // the event.
  if (WaitForSingleObject(commandThread_, waitMs) != WAIT_OBJECT_0) {
    // The thread keeps the record; it ends with the program.
    CloseHandle(commandThread_);
  } else {
    CloseHandle(commandThread_);
    CloseHandle(command_->done);
    delete command_;
  }
  command_ = nullptr;
  commandThread_ = nullptr;
}

Now ProgramRun::Settle() {
  for (;;) {
    // Exit is tested before the deadline, so a program that ended just in time is not reported as
    // timed out.
    if (Exited()) {
      FinishCommand(1000);
      return Now::Exited;
    }
    if (TimedOut()) return Now::TimedOut;
    HWND mainWindow = nullptr;
    HWND other = nullptr;
    for (HWND window : ProcessWindows(process_.dwProcessId)) {
      HWND list = GetDlgItem(window, IDC_MEMBER_LIST);
      // The main dialog is known by its member list being a real ListBox; every other visible
      // window counts as a dialog.
      if (list != nullptr && ClassOf(list) == "ListBox") mainWindow = window;
      else other = window;
    }
    if (mainWindow != nullptr) main_ = mainWindow;
    // Checked before the command's state, because a command that opened a box stays unanswered
    // until the box is closed.
    if (other != nullptr) {
      pending_ = other;
      return Now::Dialog;
    }
    if (main_ != nullptr && !CommandDone() && sampleStatus_) SampleStatus();
    // An extraction walk answers messages while it writes; it has ended
    // when the list it holds is enabled again.
    if (main_ != nullptr && IsWindowVisible(main_) && CommandDone() &&
        IsWindowEnabled(GetDlgItem(main_, IDC_MEMBER_LIST))) {
      DWORD_PTR result;
      // A window opened just before the answer is caught next round.
      if (SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_NORMAL, 200, &result) && WindowCount() == 1) {
        FinishCommand(1000);
        return Now::Idle;
      }
    }
    Sleep(10);
  }
}

bool ProgramRun::SettleTo(Now expected, const char* doing) {
  Now now = Settle();
  if (now == expected) return true;
  switch (now) {
    case Now::TimedOut: failures_.Add(std::string("timed out while ") + doing); break;
    case Now::Exited: failures_.Add(std::string("the program ended while ") + doing); break;
    case Now::Dialog:
      failures_.Add(std::string("unexpected window while ") + doing + ": " +
                    DialogView(failures_).DescribeWindow(pending_));
      break;
    case Now::Idle: failures_.Add(std::string("no window appeared while ") + doing); break;
  }
  return false;
}

void ProgramRun::ExpectEnd(const char* doing, int exitCode) {
  Now now = Settle();
  // A program that is ending may still show a window that goes with it; a
  // window that waits for an answer keeps the program running.
  if (now == Now::Dialog && WaitForSingleObject(process_.hProcess, kTeardownMs) == WAIT_OBJECT_0) now = Now::Exited;
  if (now == Now::Dialog) {
    failures_.Add(std::string("unexpected window ") + doing + ": " + DialogView(failures_).DescribeWindow(pending_));
    return;
  }
  // Idle but still running: give it the rest of the time to end.
  if (now == Now::Idle) WaitForSingleObject(process_.hProcess, Remaining());
  if (!Exited()) {
    failures_.Add(std::string("the program did not end ") + doing);
    return;
  }
  DWORD code = 99;
  GetExitCodeProcess(process_.hProcess, &code);
  bool failedOrUnusable = code == 1 || code == 2;
  // With kExitFailedOrUnusable, 1 and 2 both pass; otherwise the code must match exactly, so 2
  // fails where 1 is expected.
  if (exitCode == kExitFailedOrUnusable ? !failedOrUnusable : code != static_cast<DWORD>(exitCode))
    failures_.Add("exit code " + std::to_string(code) + ", expected " + std::to_string(exitCode));
}

// While a command runs, the status line is read now and then: every
// different "Extracting: " text seen shows that the program answered a
// message between two members.
void ProgramRun::SampleStatus() {
  std::wstring text(600, L'\0');
  DWORD_PTR got = 0;
  // The short timeout keeps a busy program from holding up the watch for windows; an unanswered
  // read is not counted as a sample.
  if (SendMessageTimeoutW(GetDlgItem(main_, IDC_STATUS), WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]),
                          SMTO_NORMAL, 100, &got)) {
    std::string status = Utf8(text.substr(0, got));
    ++samples_.samples;
    // Only a change from the previous text counts: 36%, 36%, 37% for one path adds two texts and
    // the shares 36 and 37.
    if (status.rfind("Extracting: ", 0) == 0 && status != samples_.last) {
      samples_.last = status;
      ++samples_.extractingTexts;
      int share = ShareOf(status);
      if (share >= 0) samples_.shares.push_back(share);
    }
  }
}

}  // namespace sfxdriver
