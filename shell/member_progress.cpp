// The dialog while an extraction walk writes members: the status line names
// the member being written, pending window messages are handled, and a long
// member shows how much of it is written.
#include "sfx_windows.h"

namespace {

// Setting the status line repaints it at once, and the messages taken after
// it repaint the entries unselected since: both cost more than writing a
// small member. So the window side is served on one clock, at most and, from
// the output path, at least every kServeIntervalMs; a name not shown yet is
// shown before any message box or question of the walk and when it ends.
// A member this large takes longer to write than the interval: it is served
// as it starts, and then every kLargeMemberServeMs, so that Exit is taken
// well within the tenth of a second a user gives it. Only the messages are
// taken more often; the status line keeps its own pace.
const uint64_t kLargeMemberBytes = 1 << 20;
const uint32_t kLargeMemberServeMs = 15;
// A new member's name is shown every third time: under Wine painting the
// status line costs several times what taking the messages does, and more
// names a second than this are more than anyone reads.
const uint32_t kNameEveryMs = 3 * kServeIntervalMs;
// A member that runs shorter than this shows its path alone.
const uint32_t kShareAfterMs = 1000;
const uint32_t kShareEveryMs = 250;
// Bounds the messages taken at once, so that messages that keep coming
// cannot hold up the walk.
const int kMessagesAtOnce = 16;
// Above any share: none shown yet.
const uint32_t kNoShare = 101;

struct MemberShown {
  HWND dialog;
  HWND status;
  uint32_t startedAt;  // of the member being written
  uint32_t nameShownAt;
  uint32_t shareShownAt;
  uint32_t percentShown;
  bool pathUnshown;  // the status line does not name the member yet
};

MemberShown gShown;
char16_t gMemberPath[kPathUnits];
char16_t gStatusText[kPathUnits + 24];

// "Extracting: " and the member's path, with its share unless kNoShare.
void ShowMemberStatus(uint32_t percent) {
  const int capacity = kPathUnits + 24;
  gStatusText[0] = 0;
  AppendAsciiToWide("Extracting: ", gStatusText, capacity);
  AppendWide(gMemberPath, gStatusText, capacity);
  if (percent != kNoShare) {
    AppendAsciiToWide("  ", gStatusText, capacity);
    AppendDecimal(percent, gStatusText, capacity);
    AppendAsciiToWide("%", gStatusText, capacity);
  }
  SendMessageW(gShown.status, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(gStatusText));
  gShown.pathUnshown = false;
}

void TakeWaitingMessages() {
  MSG message;
  for (int taken = 0; taken < kMessagesAtOnce && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++taken) {
    // Escape, Enter and the dialog's accelerators as the dialog's own loop
    // would take them.
    if (IsDialogMessageW(gShown.dialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void ShowShareWritten(uint32_t now) {
  gShown.shareShownAt = now;
  uint32_t percent = SharePercent(gSfx.progress.written, gSfx.member.originalSize);
  if (percent != gShown.percentShown) {
    gShown.percentShown = percent;
    ShowMemberStatus(percent);
  }
}

void ServeUserDuringMember(uint32_t now) {
  if (now - gShown.nameShownAt >= kNameEveryMs) {
    gShown.nameShownAt = now;
    ShowUnshownStatus();
  }
  TakeWaitingMessages();
  if (now - gShown.startedAt >= kShareAfterMs && now - gShown.shareShownAt >= kShareEveryMs) ShowShareWritten(now);
}

}  // namespace

void BeginWalkProgress(HWND dialog) {
  gShown.dialog = dialog;
  gShown.status = GetDlgItem(dialog, IDC_STATUS);
  gShown.pathUnshown = false;
  uint32_t now = TickCount();
  gSfx.progress.servedAt = now - kServeIntervalMs;
  gShown.nameShownAt = now - kNameEveryMs;
}

void BeginMemberProgress(const char16_t* path) {
  gMemberPath[0] = 0;
  AppendWide(path, gMemberPath, kPathUnits);
  gShown.pathUnshown = true;
  uint32_t now = TickCount();
  gShown.startedAt = now;
  gShown.shareShownAt = now;
  gShown.percentShown = kNoShare;
  gSfx.progress.serve = ServeUserDuringMember;
  bool small = gSfx.member.originalSize < kLargeMemberBytes;
  gSfx.progress.serveEveryMs = small ? kServeIntervalMs : kLargeMemberServeMs;
  if (small && now - gSfx.progress.servedAt < kServeIntervalMs) return;
  gSfx.progress.servedAt = now;
  ServeUserDuringMember(now);
}

void EndMemberProgress() { gSfx.progress.serve = nullptr; }

bool ServeWhileFoldersAreMade() {
  if (gShown.dialog == nullptr) return true;
  uint32_t now = TickCount();
  if (now - gSfx.progress.servedAt >= kServeIntervalMs) {
    gSfx.progress.servedAt = now;
    TakeWaitingMessages();
  }
  return !gSfx.progress.stopRequested;
}

void ShowUnshownStatus() {
  if (gShown.pathUnshown) ShowMemberStatus(kNoShare);
}

void ShowRefusedMember(const char16_t* path) {
  gMemberPath[0] = 0;
  AppendWide(path, gMemberPath, kPathUnits);
  ShowMemberStatus(kNoShare);
}

namespace {

bool gEndAfterWalk;

}  // namespace

void RequestStopOfMember() {
  if (!gSfx.walkRunning) return;
  gSfx.progress.stopRequested = true;
  gEndAfterWalk = true;
}

void EndProgramAfterWalk() {
  if (gEndAfterWalk) EndProgram(MainDialogExitCode());
}
