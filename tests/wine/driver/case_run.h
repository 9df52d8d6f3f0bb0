// One case: its folders, the program it builds and starts, and its steps
// in order (case_run.cpp), those that work the dialogs (dialog_steps.cpp),
// those that check files (file_steps.cpp) and the cross-check with the
// command (cross_check_cases.cpp).
#pragma once
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dialog_view.h"
#include "failures.h"
#include "program_run.h"
#include "sfx_driver.h"

namespace sfxdriver {

extern bool verbose;

class CaseRun {
 public:
  CaseRun(const Case& c, const std::string& binFolder, const std::string& dataFolder, const std::string& workFolder);

  // The failures, none when the case passed.
  std::vector<std::string> Run();

  double startSeconds = 0, extractSeconds = 0;
  std::vector<double> clickSeconds;

 private:
  void RunStep(const Step& step);

  // The case's own names in step texts: $OUT, $OUTSLASH, $CASE, $DRIVE,
  // $DISKFULL and the deep folders.
  std::string Expand(const std::string& text) const;
  std::string Deep(const std::string& text) const;
  std::string DeepFolder(size_t length, char letter) const;
  // A path the steps named, with its folders: the tree check expects it.
  void NoteKnown(const std::string& relative);
  bool BuildProgram(std::string* exePath);
  bool MakeProgram(std::string* exePath);
  HWND Control(int id) const { return GetDlgItem(program_.MainWindow(), id); }
  void Fail(const std::string& what) { failures_.Add(what); }

  // Working the dialogs.
  void DoStart();
  void DoUnattended(const Step& step);
  void DoBox(const Step& step);
  void DoBoxes();
  void DoAsk(const Step& step);
  void DoList(const Step& step);
  void DoSelectOnly(const Step& step);
  void DoListCount(const Step& step);
  void DoState(const Step& step);
  void ExpectText(HWND window, const std::string& expected, const char* what);
  void DoClick(const Step& step);
  void DoClickNow(const Step& step);
  void DoExtract();
  void DoExtractToEnd(const Step& step);
  void DoKey(const Step& step);
  void DoSetFolder(const Step& step);
  void DoSetSel(const Step& step);
  void DoExit(const Step& step);
  void DoCloseBox(const Step& step);
  void PostWayOut(StopBy way);
  bool AwaitShare(const Step& step);
  void DoStopDuring(const Step& step);
  void DoAltKey(const Step& step);
  void WaitGone(HWND window);
  void DoStatusesSeen(const Step& step);
  void DoSharesSeen(const Step& step);
  void DoNoShares(const Step& step);
  void DoTimed(const Step& step);

  // The files.
  void DoSeed(const Step& step);
  void DoSeedDir(const Step& step);
  void DoMapDrive(const Step& step);
  void DoWritten(const std::string& relative, const std::string& source, const std::string& stamp);
  void CheckTimes(const std::string& relative, const std::string& stamp);
  bool SourceBytes(const std::string& source, std::string* bytes);
  void DoUntouched(const Step& step);
  ULONGLONG LargeFileSize(const Step& step, std::string* path, std::string* source);
  void DoMarked(const Step& step);
  void DoDrop(const Step& step);
  void DoWrittenLarge(const Step& step);
  void DoFolder(const Step& step);
  void DoAbsent(const Step& step);
  void DoWrittenTree(const Step& step);
  void CheckTree();

  void DoCrossCheck(const Step& step);
  void DoMarker(const Step& step);
  // A step's file: under the output folder, or an absolute path as
  // Expand gave it.
  std::string FilePath(const std::string& path) const;

  const Case& case_;
  std::string bin_, data_, caseFolder_, out_;
  std::string drive_;  // the spare drive of MapDrive ("s:")
  Failures failures_;
  ProgramRun program_;
  DialogView view_;
  std::vector<std::pair<std::string, std::string>> seeded_;
  std::set<std::string> known_;
  int commandStatus_ = -1;  // of the saved "quorvex-sfx test" a CrossCheck step read
  // The message boxes Boxes pressed OK on (text, caption), and whether an
  // extraction had been asked for by then.
  std::vector<std::pair<std::string, std::string>> listingBoxes_;
  bool extractPressed_ = false;
};

}  // namespace sfxdriver
