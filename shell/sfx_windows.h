// The window side of the shell: start-up, the two dialogs, the extraction
// driver and the path operations that ask the file system.
#pragma once
#include <windows.h>

#include "control_ids.h"
#include "sfx_shell.h"
#include "walk_report.h"


// The program's entry runs this with its own hooks; it ends the process.
void RunSelfExtractor(const FormatHooks* hooks);
// Keeps DLLs planted beside the executable from being loaded in place of
// system ones.
void RestrictDllSearch();
int64_t LocateArchive();

// A path as the W calls take it: in the long form (LongPathForm), in a
// buffer that the next call reuses.
const wchar_t* SystemPath(const char16_t* path);
bool PathExists(const char16_t* path);
bool FolderExists(const char16_t* path);
// Creates every missing folder of an absolute folder path, the first
// `existingUnits` of which (up to a separator) are a folder known to exist;
// the text is put back as it was. True when the whole folder exists as a
// folder.
bool CreateFolders(char16_t* folder, int existingUnits = 0);
void CentreWindow(HWND window);

INT_PTR CALLBACK MainDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The exit code once the main dialog has ended.
uint8_t MainDialogExitCode();
INT_PTR CALLBACK OverwriteDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void WalkArchive(HWND dialog, bool listing);
// The process's exit code after the extraction walk that ran last
// (ExitCode); when none ran, unusable if the listing found no member or
// damage, else stopped by the user.
uint8_t ExtractionExitCode();

// A member's output (member_output.cpp). The member is written to a
// temporary file beside its target, created anew (never over a file) with a
// short numbered name; outputFile is its handle. Only a member that passed
// replaces the target, so a member that fails leaves the target as it was.
bool CreateTemporaryBeside(const char16_t* target);
// The member's times on outputFile, before it is closed.
void StampOutput();
// Closes outputFile: 0, or the system's error code.
uint32_t CloseOutput();
// Before outputFile is closed: gives the temporary the target's name when
// no file has it. A target that is there is left to the next call.
void PlaceTemporaryIfTargetFree(const char16_t* target);
// After the close: true when the temporary has the target's place, taken
// before or moved over the target now. False, with the temporary deleted,
// when the system refuses.
bool ReplaceTargetWithTemporary(const char16_t* target);
// Deletes the closed temporary, under whichever name it has.
void DiscardTemporary();
// For a member the user stopped, the program about to end: the temporary,
// still open, is deleted as the system closes the program's handles, or
// at once where the system refuses to mark it.
void DiscardTemporaryAtEnd();
// A failure's message text: the path, and on the next line the system's
// reason for `error` (none for 0). Valid until the next call.
const char16_t* FailureText(const char16_t* path, uint32_t error);

// The dialog while an extraction walk writes members (member_progress.cpp).
// The status line naming the member and the pending window messages are
// served on one clock: as a member begins, when the interval has passed or
// the member is large, and from the output path while it is written.
void BeginWalkProgress(HWND dialog);
void BeginMemberProgress(const char16_t* path);
void EndMemberProgress();
// The member's name, when the status line does not show it yet; before a
// message box or question of the walk and at its end.
void ShowUnshownStatus();
// Names a member that is refused before it is written, at once.
void ShowRefusedMember(const char16_t* path);
// "E&xit" during a walk: a member being written fails at its next chunk,
// a member waiting behind a message box or question is not begun, and the
// walk ends; the program ends once the walk has unwound
// (EndProgramAfterWalk).
void RequestStopOfMember();
// Ends the program at Exit. The dialog is not hidden first: under Wine on a
// display without a window manager, hiding a window waits 2 s for one.
void EndProgram(uint32_t exitCode);
// The program ends here when Exit was taken while the walk ran.
void EndProgramAfterWalk();
// Between the folders CreateFolders makes: the dialog served on the clock of
// a member's writing. False once the user has stopped the walk.
bool ServeWhileFoldersAreMade();
