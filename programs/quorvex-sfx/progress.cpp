/*
 * Draws a progress bar from the ticker thread while another thread reads the archive and prints
 * reports. The console lock keeps the two from mixing on the screen, and gDrawn records whether
 * there is a bar to wipe. StartProgress sets the shared values before the ticker starts; if it
 * declines to start, gRunning stays false and the later calls do nothing.
 */
#include "progress.h"

#include <stdio.h>

#include <atomic>

#include "console.h"

namespace {

const uint64_t kQuietMilliseconds = 1000;
const uint32_t kRedrawMilliseconds = 100;
const int kBarCells = 40;
const int kLineBytes = kBarCells + 40;

SfxFile gArchive;
uint64_t gFirst;
uint64_t gEnd;
uint64_t gStarted;
std::atomic<int> gMembersChecked;
bool gRunning;
bool gDrawn;  // under the console lock

void ClearBar() {
  if (!gDrawn) return;
  char blank[kLineBytes];
  int length = 0;
  blank[length++] = '\r';
  while (length < kLineBytes - 2) blank[length++] = ' ';
  blank[length++] = '\r';
  blank[length] = 0;
  WriteStandardError(blank);
  gDrawn = false;
}

void DrawBar() {
  if (MonotonicMilliseconds() - gStarted < kQuietMilliseconds) return;
  LockConsole();
  uint64_t at = FilePositionOf(gArchive);
  uint64_t done = at > gFirst ? at - gFirst : 0;
  // At least 1, so the divisions below are defined for an empty range. With 1000 of 4000 bytes
  // read, 10 of 40 cells fill and the figure is 25%.
  uint64_t whole = gEnd > gFirst ? gEnd - gFirst : 1;
  if (done > whole) done = whole;
  int cells = static_cast<int>(done * kBarCells / whole);
  char line[kLineBytes + 1];
  int length = snprintf(line, sizeof line, "\r[");
  for (int i = 0; i < kBarCells; ++i) line[length++] = i < cells ? '#' : '.';
  snprintf(line + length, sizeof line - length, "] %3d%%  %d members checked",
           static_cast<int>(done * 100 / whole), gMembersChecked.load());
  WriteStandardError(line);
  gDrawn = true;
  UnlockConsole();
}

}  // namespace

void StartProgress(SfxFile archive, uint64_t first, uint64_t end) {
  if (!StandardErrorIsTerminal()) return;
  gArchive = archive;
  gFirst = first;
  gEnd = end;
  gStarted = MonotonicMilliseconds();
  gMembersChecked = 0;
  gDrawn = false;
  gRunning = true;
  StartTicker(DrawBar, kRedrawMilliseconds);
}

void NoteMemberChecked() { ++gMembersChecked; }

void StopProgress() {
  if (!gRunning) return;
  StopTicker();
  gRunning = false;
  // No lock is needed, as the ticker thread has ended.
  ClearBar();
}

void BeginReportLine() {
  if (!gRunning) return;
  // Held until EndReportLine, so both calls must come in pairs.
  LockConsole();
  ClearBar();
}

void EndReportLine() {
  if (!gRunning) return;
  // Buffered text has to reach the screen before the lock opens, or the next bar could be drawn
  // ahead of it.
  fflush(stdout);
  UnlockConsole();
}
