// The steps that work the program's dialogs and read what they show.
#include <stdio.h>

#include <algorithm>

#include "case_run.h"
#include "driver_files.h"
#include "driver_text.h"

namespace sfxdriver {

// Builds the program and starts it in the output folder, or in the case's startFolder below it. A
// failed build has already been recorded by BuildProgram, so it just returns.
void CaseRun::DoStart() {
  std::string exe;
  if (!BuildProgram(&exe)) return;
  std::string current = out_;
  if (!case_.startFolder.empty()) {
    // The driver makes this folder itself, so it is noted for the tree check, which would
    // otherwise find a folder no step had named.
    NoteKnown(Deep(case_.startFolder));
    current = PathIn(out_, Deep(case_.startFolder));
    if (!MakeFolders(current)) return Fail("cannot make " + current);
  }
  DWORD started = GetTickCount();
  program_.Start(exe, current, Expand(case_.arguments));
  startSeconds = (GetTickCount() - started) / 1000.0;
}

// Runs the program without working its dialogs, then checks the exit code and what it wrote to
// standard error. The step's text holds the arguments and its caption the expected error text.
void CaseRun::DoUnattended(const Step& step) {
  std::string exe;
  if (!BuildProgram(&exe)) return;
  known_.insert("stderr.txt");
  std::string errorFile = PathIn(caseFolder_, "stderr.txt");
  long code = program_.RunUnattended(exe, out_, Expand(step.text), errorFile);
  // A negative value is no exit code, so neither the code nor the error text is compared.
  if (code < 0) return;
  if (code != step.exitCode)
    Fail("exit code " + std::to_string(code) + ", expected " + std::to_string(step.exitCode));
  std::string error;
  ReadWholeFile(errorFile, &error);
  std::string expected = Expand(step.caption);
  // A part of the output is enough, so an empty caption accepts whatever was written.
  if (error.find(expected) == std::string::npos) Fail("standard error " + Shown(error) + ", expected " + Shown(expected));
}

// Checks one message box and answers it. The box is read in full before it is answered, since its
// texts and buttons go with it. A wrong text, button or icon adds a failure but does not return,
// so the box is still dismissed and the program is not left waiting in it.
void CaseRun::DoBox(const Step& step) {
  if (!program_.SettleTo(Now::Dialog, "waiting for a message box")) return;
  HWND box = program_.PendingWindow();
  MessageBoxView view = view_.ReadMessageBox(box);
  std::string expectedText = Expand(step.text);
  if (!view.isDialog) Fail("the window is no dialog: class " + ClassOf(box));
  if (view.text != expectedText || view.caption != step.caption)
    Fail("message box " + Shown(view.text) + " / " + Shown(view.caption) + ", expected " + Shown(expectedText) +
         " / " + Shown(step.caption));
  if (view.buttons.size() != 1 || view.ok == nullptr || view.buttons[0] != "OK")
    Fail("message box buttons: " + Join(view.buttons, ", ") + " (expected OK alone)");
  if (view.showsIcon) Fail("message box shows an icon");
  // Posted, not sent, so the driver does not depend on how long the program takes over the click;
  // WaitGone does the waiting, with the case's time limit. A box without an OK button gets the
  // command that button would give.
  if (view.ok != nullptr) PostMessageW(view.ok, BM_CLICK, 0, 0);
  else PostMessageW(box, WM_COMMAND, IDOK, 0);
  // Without this wait the next step could find the same box still pending and read it as a new
  // one.
  WaitGone(box);
}

// Whatever message boxes the program shows, each with OK alone, until it
// is idle; the boxes of a listing walk are kept for the cross-check.
void CaseRun::DoBoxes() {
  // Each pass settles the program and answers one box, so any number of boxes in a row is handled,
  // none included. The loop is left when the program is idle, has ended, has run out of time or
  // shows some other window.
  for (;;) {
    Now now = program_.Settle();
    if (now == Now::Idle) return;
    if (now != Now::Dialog) return Fail(now == Now::Exited ? "the program ended" : "timed out");
    HWND box = program_.PendingWindow();
    MessageBoxView view = view_.ReadMessageBox(box);
    if (!view.isDialog || view.ok == nullptr || view.buttons.size() != 1)
      return Fail("a window that is no message box: " + view_.DescribeWindow(box));
    if (verbose) printf("  message box %s / %s\n", Shown(view.text).c_str(), Shown(view.caption).c_str());
    // DoExtract and DoExtractToEnd set extractPressed_ before they click, so boxes of the
    // extraction walk they start are not kept here as boxes of the listing.
    if (!extractPressed_) listingBoxes_.push_back({view.text, view.caption});
    PostMessageW(view.ok, BM_CLICK, 0, 0);
    WaitGone(box);
  }
}

void CaseRun::DoAsk(const Step& step) {
  if (!program_.SettleTo(Now::Dialog, "waiting for the overwrite question")) return;
  HWND dialog = program_.PendingWindow();
  std::string caption = view_.TextOf(dialog);
  // Checked before anything is pressed, so that another dialog is not answered by mistake; the
  // failure then describes the window found.
  if (caption != "Confirm overwrite of...")
    return Fail("expected the overwrite question, found " + view_.DescribeWindow(dialog));
  std::string prompt = view_.TextOf(GetDlgItem(dialog, IDC_PROMPT_TEXT));
  if (prompt != step.text) Fail("overwrite prompt " + Shown(prompt) + ", expected " + Shown(step.text));
  HWND dontAsk = GetDlgItem(dialog, IDC_DONT_ASK);
  if (view_.Checked(dialog, IDC_DONT_ASK)) Fail("\"Don't ask again\" starts checked");
  // The box is ticked before the answer, because the answer closes the dialog. It is read again to
  // show that the click took effect.
  if (step.dontAskAgain) {
    view_.Ask(dontAsk, BM_CLICK);
    if (!view_.Checked(dialog, IDC_DONT_ASK)) Fail("\"Don't ask again\" did not become checked");
  }
  switch (step.answer) {
    case AnswerYes: view_.Ask(GetDlgItem(dialog, IDOK), BM_CLICK); break;
    case AnswerNo: view_.Ask(GetDlgItem(dialog, IDCANCEL), BM_CLICK); break;
    case AnswerClose: PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case AnswerEscape:
      // Posted, so that the key passes through the message loop, where dialog keys are handled.
      // The last argument is the standard key data: a repeat count of 1, and for the release also
      // the two top bits, which say that the key was down and is now going up.
      PostMessageW(dialog, WM_KEYDOWN, VK_ESCAPE, 1);
      PostMessageW(dialog, WM_KEYUP, VK_ESCAPE, 0xC0000001);
      break;
  }
  WaitGone(dialog);
  // WaitGone also returns when the program has ended or the time is up, so the window is looked at
  // once more.
  if (IsWindow(dialog) && IsWindowVisible(dialog)) Fail("the overwrite question stayed open");
}

// Compares the list box with the step's entries, written as "+a.txt|-b.txt": a plus for a selected
// entry, a minus for one that is not. Act::List also compares the order. Act::ListSet sorts both
// sides first, so order does not matter but a repeated entry still counts.
void CaseRun::DoList(const Step& step) {
  if (!program_.SettleTo(Now::Idle, "about to read the list")) return;
  std::vector<std::string> expected = Split(step.entries, '|');
  std::vector<std::string> actual;
  for (const ListEntry& entry : view_.ListEntries(program_.MainWindow()))
    actual.push_back((entry.selected ? "+" : "-") + entry.text);
  if (verbose) printf("  list: %s\n", Join(actual, "|").c_str());
  if (step.act == Act::ListSet) {
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
  }
  if (actual != expected) Fail("list " + Shown(Join(actual, "|")) + ", expected " + Shown(Join(expected, "|")));
}

void CaseRun::DoSelectOnly(const Step& step) {
  if (!program_.SettleTo(Now::Idle, "about to select entries")) return;
  std::vector<std::string> names = Split(step.entries, '|');
  std::vector<ListEntry> entries = view_.ListEntries(program_.MainWindow());
  for (size_t i = 0; i < entries.size(); ++i) {
    bool wanted = std::find(names.begin(), names.end(), entries[i].text) != names.end();
    // Sent for each entry, wanted or not, so whatever was selected before is cleared. The place in
    // the vector serves as the list box index, so ListEntries has to give the entries in list
    // order.
    view_.Send(Control(IDC_MEMBER_LIST), LB_SETSEL, wanted ? TRUE : FALSE, static_cast<LPARAM>(i), nullptr);
  }
}

void CaseRun::DoListCount(const Step& step) {
  if (!program_.SettleTo(Now::Idle, "about to count the list")) return;
  HWND list = Control(IDC_MEMBER_LIST);
  LRESULT count = view_.Ask(list, LB_GETCOUNT), selected = view_.Ask(list, LB_GETSELCOUNT);
  if (count != step.count || selected != step.selected)
    Fail("list of " + std::to_string(count) + " entries, " + std::to_string(selected) + " selected; expected " +
         std::to_string(step.count) + ", " + std::to_string(step.selected));
}

// Tokens: paths:on | paths:off (enabled) | paths:disabled (unchecked and
// disabled); policy:confirm|overwrite|skip (exactly that radio checked);
// select:all|none; controls:held|enabled (what an extraction walk holds);
// run:hidden|on|off (the check box of the member the maker named to run);
// focus:folder (the caret is in the folder text, all of it selected).
void CaseRun::DoState(const Step& step) {
  // With whileOpen set the dialog is read as it stands. Waiting for idle would let a running walk
  // finish, and the controls it holds would be free again before they were read.
  if (!step.whileOpen && !program_.SettleTo(Now::Idle, "about to read the dialog's state")) return;
  HWND dialog = program_.MainWindow();
  for (const std::string& token : Split(step.tokens, ' ')) {
    if (token.empty()) continue;
    std::string actual;
    // Each branch builds the token the dialog's real state would have, and the whole is compared
    // below: a dialog set to skip gives "policy:skip", which fails against "policy:confirm".
    if (token.rfind("paths:", 0) == 0) actual = "paths:" + view_.StoredPathsState(dialog);
    else if (token.rfind("policy:", 0) == 0) actual = "policy:" + view_.PolicyState(dialog);
    else if (token.rfind("select:", 0) == 0) actual = "select:" + view_.SelectionState(dialog);
    else if (token.rfind("controls:", 0) == 0) actual = "controls:" + view_.HeldControlsState(dialog);
    else if (token.rfind("run:", 0) == 0) actual = "run:" + view_.RunBoxState(dialog);
    else if (token == "focus:folder") {
      // The focus belongs to the program's own thread, which is why it is asked for by thread id.
      // The call fails unless cbSize is filled in first.
      GUITHREADINFO info = {};
      info.cbSize = sizeof info;
      if (!GetGUIThreadInfo(program_.ThreadId(), &info) || info.hwndFocus != Control(IDC_EXTRACT_PATH))
        Fail("the focus is not in the folder text");
      // The answer packs the start of the selection in the low word and its end in the high word,
      // so a folder text of 12 characters, all selected, gives 0 and 12.
      LRESULT selection = view_.Ask(Control(IDC_EXTRACT_PATH), EM_GETSEL);
      LRESULT length = static_cast<LRESULT>(view_.TextOf(Control(IDC_EXTRACT_PATH)).size());
      if (LOWORD(selection) != 0 || HIWORD(selection) != length)
        Fail("folder text selection " + std::to_string(LOWORD(selection)) + ".." + std::to_string(HIWORD(selection)) +
             ", expected all of " + std::to_string(length));
      // The two checks above have reported by themselves; actual is still empty and must not reach
      // the comparison below.
      continue;
    } else {
      Fail("unknown state token " + token);
      continue;
    }
    if (actual != token) Fail("the dialog shows " + actual + ", expected " + token);
  }
}

// Compares a window's text exactly, once the program is idle. Callers look the window up before
// this waits, so the main window has to exist by then.
void CaseRun::ExpectText(HWND window, const std::string& expected, const char* what) {
  if (!program_.SettleTo(Now::Idle, "about to read a text")) return;
  std::string actual = view_.TextOf(window);
  if (actual != expected) Fail(std::string(what) + " " + Shown(actual) + ", expected " + Shown(expected));
}

// Times a click from just before it is given until the program is idle again, so work the click
// sets off is included. The times are kept in click order for DoTimed.
void CaseRun::DoClick(const Step& step) {
  DWORD started = GetTickCount();
  program_.StartCommand(Control(step.control), BM_CLICK);
  program_.SettleTo(Now::Idle, "waiting after a click");
  clickSeconds.push_back((GetTickCount() - started) / 1000.0);
}

// The main dialog stays enabled while the walk waits in a dialog of its
// own; a click there runs in that dialog's message loop.
void CaseRun::DoClickNow(const Step& step) {
  DWORD_PTR result;
  // The call gives zero when the click has not been handled within 5000 ms, so a click that starts
  // long work shows as a failure instead of blocking the driver.
  if (!SendMessageTimeoutW(Control(step.control), BM_CLICK, 0, 0, SMTO_NORMAL, 5000, &result))
    Fail("a click on control " + std::to_string(step.control) + " did not return (did it start a second walk?)");
}

void CaseRun::DoExtract() {
  if (!program_.SettleTo(Now::Idle, "about to press Extract")) return;
  DWORD started = GetTickCount();
  extractPressed_ = true;
  program_.StartCommand(Control(IDOK), BM_CLICK);
  // Settle rather than SettleTo, because an extraction may well stop at a dialog, such as the
  // overwrite question, which the next step then answers. extractSeconds covers the time up to
  // that point, not necessarily the whole walk.
  Now now = program_.Settle();
  extractSeconds = (GetTickCount() - started) / 1000.0;
  if (now == Now::TimedOut) Fail("timed out during the extraction");
  if (now == Now::Exited) Fail("the program ended during the extraction");
}

// For a program that ends by itself after extracting: DoExtract would report that end as a
// failure, while here it is expected, with the step's exit code.
void CaseRun::DoExtractToEnd(const Step& step) {
  if (!program_.SettleTo(Now::Idle, "about to press Extract")) return;
  extractPressed_ = true;
  program_.StartCommand(Control(IDOK), BM_CLICK);
  program_.ExpectEnd("after the extraction", step.exitCode);
}

// A key goes through the dialog's own message loop, so there is no sent
// command to wait for: the driver waits for the status line to change (or
// the program to end). The walk answers messages between members, so an
// answer does not show that it has ended; its closing report, which
// replaces the "Extracting: " texts, does, as does a window it opens.
void CaseRun::DoKey(const Step& step) {
  if (!program_.SettleTo(Now::Idle, "about to press a key")) return;
  // Read before the key is posted, as it is what the loop compares against. The key must therefore
  // lead to another status text, a window or the end of the program; otherwise the loop runs until
  // the time is up.
  std::string before = view_.TextOf(Control(IDC_STATUS));
  HWND target = Control(step.control);
  PostMessageW(target, WM_KEYDOWN, static_cast<WPARAM>(step.key), 1);
  PostMessageW(target, WM_KEYUP, static_cast<WPARAM>(step.key), 0xC0000001);
  for (;;) {
    // No failure is added here: Run reports the time running out, and an end of the program is
    // left to the steps that follow.
    if (program_.Exited() || program_.TimedOut()) return;
    DWORD_PTR result;
    std::wstring text(600, L'\0');
    // The 200 ms limit brings the loop back to its other checks while the program is busy. result
    // is the number of characters copied without the closing zero, so it cuts the buffer to the
    // text.
    if (SendMessageTimeoutW(Control(IDC_STATUS), WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]),
                            SMTO_NORMAL, 200, &result)) {
      std::string status = Utf8(text.substr(0, result));
      if (status != before && status.rfind("Extracting: ", 0) != 0) break;
    }
    if (program_.WindowCount() > 1) break;
    Sleep(10);
  }
  program_.Settle();
}

// Sets the text directly rather than by typing, and without waiting for idle first, so it acts on
// the dialog in whatever state it is.
void CaseRun::DoSetFolder(const Step& step) {
  std::wstring text = Wide(Expand(step.text));
  view_.Send(Control(IDC_EXTRACT_PATH), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), nullptr);
}

void CaseRun::DoSetSel(const Step& step) {
  // The index counts from 0; for this message -1 stands for all entries of the list.
  view_.Send(Control(IDC_MEMBER_LIST), LB_SETSEL, step.select ? TRUE : FALSE, static_cast<LPARAM>(step.index), nullptr);
}

void CaseRun::DoExit(const Step& step) {
  if (!program_.SettleTo(Now::Idle, "about to press Exit")) return;
  program_.StartCommand(Control(IDCANCEL), BM_CLICK);
  int expected = step.exitCode;
  // commandStatus_ is filled in by a CrossCheck step, so that step has to come before this one. A
  // status of 0 expects kExitAll; any other, including the -1 it starts with, expects
  // kExitFailedOrUnusable.
  if (expected == kExitLikeCommand) expected = commandStatus_ == 0 ? kExitAll : kExitFailedOrUnusable;
  program_.ExpectEnd("after Exit", expected);
}

void CaseRun::DoCloseBox(const Step& step) {
  if (!program_.SettleTo(Now::Idle, "about to close the dialog")) return;
  PostMessageW(program_.MainWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
  program_.ExpectEnd("after the close box", step.exitCode);
}

// Posted at once: "E&xit" clicked, Escape on a control of the dialog, or
// the close box.
void CaseRun::PostWayOut(StopBy way) {
  // Nothing here waits for the program. DoStopDuring starts its clock just before this call, and a
  // wait would hide how long the program takes to react.
  switch (way) {
    case StopByExit: PostMessageW(Control(IDCANCEL), BM_CLICK, 0, 0); break;
    case StopByEscape:
      PostMessageW(Control(IDOK), WM_KEYDOWN, VK_ESCAPE, 1);
      PostMessageW(Control(IDOK), WM_KEYUP, VK_ESCAPE, 0xC0000001);
      break;
    case StopByCloseBox: PostMessageW(program_.MainWindow(), WM_SYSCOMMAND, SC_CLOSE, 0); break;
  }
}

// Presses "&Extract" unless the walk already runs (pressed, and the
// overwrite question answered), then waits until the status shows a share
// of the member written; the controls must be held by then.
bool CaseRun::AwaitShare(const Step& step) {
  if (!step.walkRuns) {
    if (!program_.SettleTo(Now::Idle, "about to press Extract")) return false;
    program_.StartCommand(Control(IDOK), BM_CLICK);
  }
  while (program_.Samples().shares.empty()) {
    if (program_.Exited() || program_.TimedOut()) {
      Fail("the program ended or timed out before it showed a share");
      return false;
    }
    // This loop does not call Settle, so it samples the status itself; shares would otherwise stay
    // empty. The program's end and the time limit are the other ways out.
    program_.SampleStatus();
    Sleep(10);
  }
  DoState(StateNow("controls:held"));
  return true;
}

// Once a share shows, posts the way out: the program must end before the
// member is written in full.
void CaseRun::DoStopDuring(const Step& step) {
  if (!AwaitShare(step)) return;
  DWORD posted = GetTickCount();
  PostWayOut(step.way);
  // AwaitShare returned true, so there is at least one share. It tells how far the member had got
  // when the way out was posted.
  int shareWhenPosted = program_.Samples().shares.back();
  HWND dialog = program_.MainWindow();
  while (IsWindow(dialog) && IsWindowVisible(dialog) && !program_.Exited() && !program_.TimedOut()) Sleep(1);
  // Taken as soon as the dialog has gone and before ExpectEnd waits for the program, so the two
  // printed times show separately how fast the window and the process went.
  DWORD hidden = GetTickCount() - posted;
  program_.ExpectEnd("after the walk was stopped", kExitStopped);
  printf("figure: posted at %d%% of the member: the dialog went after %lu ms, the program after %lu ms\n",
         shareWhenPosted, static_cast<unsigned long>(hidden), static_cast<unsigned long>(GetTickCount() - posted));
  fflush(stdout);
  // Shares are percentages, so a last one of 100 means the stop came too late to show anything.
  if (program_.Samples().shares.back() >= 100) Fail("the member was written in full before the program ended");
}

// A key pressed with Alt, as the keyboard sends it to the focused control;
// the dialog takes it as the mnemonic of a control. Two messages sent
// behind it return only once the program has taken it.
void CaseRun::DoAltKey(const Step& step) {
  HWND target = Control(IDOK);
  // Key data as for a plain key, with bit 29 added to say that Alt is down: 0x20000001 for the
  // press, and 0xE0000001 for the release, which also has the two top bits.
  PostMessageW(target, WM_SYSKEYDOWN, static_cast<WPARAM>(step.key), 0x20000001);
  PostMessageW(target, WM_SYSKEYUP, static_cast<WPARAM>(step.key), 0xE0000001);
  for (int i = 0; i < 2; ++i) view_.Send(program_.MainWindow(), WM_NULL, 0, 0, nullptr);
}

// Waits for a dialog the driver has just answered to go away.
void CaseRun::WaitGone(HWND window) {
  while (IsWindow(window) && IsWindowVisible(window) && !program_.TimedOut() && !program_.Exited()) Sleep(10);
}

void CaseRun::DoStatusesSeen(const Step& step) {
  int seen = program_.Samples().extractingTexts;
  printf("  %d different \"Extracting: \" texts seen while the walk ran\n", seen);
  // A lower bound, since sampling can miss a text that is shown briefly. The samples are taken
  // while the driver waits, so this step belongs after the extraction.
  if (seen < step.count)
    Fail("only " + std::to_string(seen) + " status texts seen during the walk, expected at least " +
         std::to_string(step.count));
}

void CaseRun::DoSharesSeen(const Step& step) {
  const StatusSamples& samples = program_.Samples();
  printf("  %d status samples; shares of the member seen: %s\n", samples.samples, samples.SharesText().c_str());
  if (static_cast<int>(samples.shares.size()) < step.count)
    Fail("only " + std::to_string(samples.shares.size()) + " shares seen (" + samples.SharesText() +
         "), expected at least " + std::to_string(step.count));
  // Each share must be above the one before it and at most 100: 10, 40, 100 passes, while 40, 30
  // and 10, 10 fail.
  for (size_t i = 1; i < samples.shares.size(); ++i)
    if (samples.shares[i] <= samples.shares[i - 1] || samples.shares[i] > 100)
      Fail("shares not increasing: " + samples.SharesText());
}

void CaseRun::DoNoShares(const Step& step) {
  const StatusSamples& samples = program_.Samples();
  printf("  %d status samples; shares seen: %s\n", samples.samples, samples.SharesText().c_str());
  if (!samples.shares.empty()) Fail("small members showed shares: " + samples.SharesText());
  // That no share was seen means little if the status was hardly read, so a minimum number of
  // samples is required as well.
  if (samples.samples < step.count)
    Fail("only " + std::to_string(samples.samples) + " status samples, expected at least " +
         std::to_string(step.count));
}

void CaseRun::DoTimed(const Step& step) {
  std::string clicks;
  for (double seconds : clickSeconds) {
    char figure[32];
    snprintf(figure, sizeof figure, "%s%.2f s", clicks.empty() ? "" : ", ", seconds);
    clicks += figure;
  }
  printf("figure: %s: start to idle dialog (the first listing, dialog not yet shown) %.2f s, "
         "extraction %.2f s, clicks (each a listing walk into the shown list) %s\n",
         step.text.c_str(), startSeconds, extractSeconds, clicks.empty() ? "none" : clicks.c_str());
  fflush(stdout);
}

}  // namespace sfxdriver
