// Starting the program under test and waiting on it: the process, the
// commands sent to its dialog from a worker thread while the driver keeps
// watching for the windows it opens, and the status line sampled meanwhile.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "failures.h"

namespace sfxdriver {

enum class Now { Idle, Dialog, Exited, TimedOut };

// What the status line showed while commands ran.
struct StatusSamples {
  int samples = 0;
  int extractingTexts = 0;  // different "Extracting: " texts
  std::vector<int> shares;  // the shares of a long member ("...  37%"), as seen
  std::string last;
  std::string SharesText() const;
};

// A message sent from the worker thread.
struct Command;

class ProgramRun {
 public:
  ProgramRun(Failures& failures, DWORD deadline, bool sampleStatus);
  // The program is gone when the run ends, whatever happened.
  ~ProgramRun();

  // Starts `exe` in `currentFolder` and waits for its first window or end.
  bool Start(const std::string& exe, const std::string& currentFolder, const std::string& arguments = "");
  // Starts `exe` with `arguments` behind its quoted name, its standard
  // error into `errorFile`, and waits for its end; a window of it, or no
  // end within the case's time, is a failure and ends it. The exit code,
  // or -1.
  long RunUnattended(const std::string& exe, const std::string& currentFolder, const std::string& arguments,
                     const std::string& errorFile);
  // Waits until the program has opened a window of its own, has ended, or
  // has finished the command under way and answers messages again.
  Now Settle();
  // Settles and names what was found instead of the expected state.
  bool SettleTo(Now expected, const char* doing);
  // The program must end (now or within the case's time) with `exitCode`
  // (kExitFailedOrUnusable: 1 or 2).
  void ExpectEnd(const char* doing, int exitCode);
  // Sends the message from the worker thread; Settle waits for its answer.
  void StartCommand(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  bool Exited();
  // Started and not ended.
  bool StillRuns();
  bool TimedOut() const;
  DWORD Remaining() const;
  // The number of the program's visible windows.
  size_t WindowCount();
  void SampleStatus();

  HWND MainWindow() const { return main_; }
  // The window Settle found besides the main dialog.
  HWND PendingWindow() const { return pending_; }
  DWORD ThreadId() const { return process_.dwThreadId; }
  const StatusSamples& Samples() const { return samples_; }

 private:
  bool CommandDone();
  void FinishCommand(DWORD waitMs);

  Failures& failures_;
  DWORD deadline_;
  bool sampleStatus_;
  PROCESS_INFORMATION process_ = {};
  HWND main_ = nullptr;
  HWND pending_ = nullptr;
  Command* command_ = nullptr;
  HANDLE commandThread_ = nullptr;
  StatusSamples samples_;
};

// The visible windows of process `processId`.
std::vector<HWND> ProcessWindows(DWORD processId);
std::string ClassOf(HWND window);
std::vector<HWND> Children(HWND window);

}  // namespace sfxdriver
