// The extraction driver: one walk over every member of the archive, either
// refilling the member list or extracting the selected members.
#include "sfx_windows.h"

namespace {

// What the walk does after one member.
enum MemberStep {
  StepNextMember,
  StepEndWithReport,     // the walk ends with its closing report
  StepEndWithoutReport,  // the walk ends with its clean-up alone
  StepEndDamaged,        // the archive is damaged: said once, and no success reported
};

const char kDamagedArchiveMessage[] = "The attached archive is damaged: what follows the damage cannot be read.";
const char kDamagedArchiveStatus[] = "Extraction incomplete: the attached archive is damaged";

HWND gList;  // the member list of the walk that runs
// Each entry carries its member's ordinal in the archive as item data, which
// the sorted list keeps with the entry. An extraction walk turns ordinals
// into entry indexes through this table, built once from the list.
int32_t* gEntryOfMember;
int32_t gListedMembers;  // entries in the table
int32_t gMemberOrdinal;  // of the member the walk stands at

bool StoredPathsChecked(HWND dialog) {
  return SendMessageA(GetDlgItem(dialog, IDC_STORED_PATHS), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetStatus(HWND dialog, const char* text) {
  SendMessageA(GetDlgItem(dialog, IDC_STATUS), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void ShowExtracting(HWND dialog, const char* path) {
  char status[kPathBytes + 16];
  CopyText("Extracting: ", status, sizeof status);
  AppendText(path, status, sizeof status);
  SetStatus(dialog, status);
}

void UnselectFoundEntry() { SendMessageA(gList, LB_SETSEL, FALSE, gSfx.lastFoundIndex); }

void NoteWhetherNameHasPath() {
  for (const char* at = gSfx.member.storedName; *at != 0; ++at)
    if (*at == '\\' || *at == '/') gSfx.namesHavePaths = true;
}

void FormDisplayName(bool storedPaths, char* display) {
  if (storedPaths) {
    CopyText(gSfx.member.storedName, display, kStoredNameBytes);
    return;
  }
  // A folder member's stored name may end in a separator; without paths it
  // shows as its last folder's name, not as an empty entry.
  char name[kStoredNameBytes];
  CopyText(gSfx.member.storedName, name, kStoredNameBytes);
  int length = TextLength(name);
  while (gSfx.member.isFolder && length > 0 && (name[length - 1] == '\\' || name[length - 1] == '/'))
    name[--length] = 0;
  NamePart(name, display, kStoredNameBytes);
}

void BuildEntryTable() {
  LRESULT count = SendMessageA(gList, LB_GETCOUNT, 0, 0);
  gListedMembers = count > 0 ? static_cast<int32_t>(count) : 0;
  gEntryOfMember = static_cast<int32_t*>(AllocateBlock(static_cast<uint32_t>(gListedMembers + 1) * 4));
  for (int32_t ordinal = 0; ordinal < gListedMembers; ++ordinal) gEntryOfMember[ordinal] = LB_ERR;
  for (int32_t index = 0; index < gListedMembers; ++index) {
    LRESULT ordinal = SendMessageA(gList, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    if (ordinal >= 0 && ordinal < gListedMembers) gEntryOfMember[ordinal] = index;
  }
}

// True when the member's own entry is selected; a member the list does not
// hold has no entry and is passed over.
bool MatchListedMember() {
  gSfx.lastFoundIndex = gMemberOrdinal < gListedMembers ? gEntryOfMember[gMemberOrdinal] : LB_ERR;
  return SendMessageA(gList, LB_GETSEL, static_cast<WPARAM>(gSfx.lastFoundIndex), 0) > 0;
}

void FormDestinationPath(bool storedPaths, const char* display, char* path) {
  CopyText(gSfx.destinationFolder, path, kPathBytes);
  AppendBackslash(path, kPathBytes);
  AppendText(storedPaths ? gSfx.member.storedName : display, path, kPathBytes);
  SlashesToBackslashes(path);
}

void PumpOneMessage() {
  MSG message;
  if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// The archive's time goes to the last-write and last-access times; a DOS
// stamp the system refuses leaves the times as the system set them.
void StampAndClose(const char* path) {
  FILETIME stamp;
  bool haveStamp;
  if (gSfx.member.hasUtcTime) {
    stamp.dwLowDateTime = static_cast<DWORD>(gSfx.member.utcFileTime);
    stamp.dwHighDateTime = static_cast<DWORD>(gSfx.member.utcFileTime >> 32);
    haveStamp = true;
  } else {
    FILETIME local;
    haveStamp = DosDateTimeToFileTime(gSfx.member.dosDate, gSfx.member.dosTime, &local) &&
                LocalFileTimeToFileTime(&local, &stamp);
  }
  if (haveStamp) SetFileTime(gSfx.outputFile, nullptr, &stamp, &stamp);
  if (!CloseFileHandle(gSfx.outputFile)) ShowMessage(path, "Error Closing...");
  gSfx.outputFile = kInvalidFile;
}

// A folder member writes no file: with stored paths its folder is created.
MemberStep ExtractFolderMember(bool storedPaths, char* path) {
  if (storedPaths) {
    int length = TextLength(path);
    if (length > 0 && path[length - 1] == '\\') path[length - 1] = 0;
    CreateFolders(path);
    if (!PathExists(path)) {
      ShowMessage(path, "Error Changing Dir");
      return StepEndWithReport;
    }
  }
  UnselectFoundEntry();
  return StepNextMember;
}

// The existing-file policy. True when the member is to be written.
bool MayOverwrite(const char* path) {
  switch (gSfx.overwriteMode) {
    case SkipExisting:
      return false;
    case ConfirmEach:
      NamePart(path, gSfx.promptName, kFolderBytes);
      DialogBoxParamA(static_cast<HINSTANCE>(gSfx.instance), "FileExist", nullptr, OverwriteDialogProc, 0);
      return gSfx.overwriteAnswer;
    case OverwriteAll:
      break;
  }
  return true;
}

MemberStep ExtractMember(HWND dialog) {
  if (!MatchListedMember()) return StepNextMember;
  bool storedPaths = StoredPathsChecked(dialog);
  char display[kStoredNameBytes];
  FormDisplayName(storedPaths, display);

  // A name that would leave the destination folder or open a device stays
  // selected and unwritten.
  if (PathLeavesFolder(storedPaths ? gSfx.member.storedName : display)) return StepNextMember;
  if (gSfx.member.isLink) return StepNextMember;

  char path[kPathBytes];
  FormDestinationPath(storedPaths, display, path);
  if (gSfx.member.isFolder) return ExtractFolderMember(storedPaths, path);

  // Checked before anything is created, so an existing file keeps its bytes.
  const MethodEntry* method = FindMethod(gSfx.member.method);
  if (method == nullptr) {
    ShowExtracting(dialog, path);
    ShowMessage("Unsupported compression method", "Unable to extract...");
    return StepEndWithoutReport;
  }

  if (PathExists(path)) {
    if (!MayOverwrite(path)) {
      UnselectFoundEntry();
      return StepNextMember;
    }
  } else {
    char folder[kPathBytes];
    FolderPart(path, folder, sizeof folder);
    CreateFolders(folder);
    if (!FolderExists(folder)) {
      ShowMessage(folder, "Error Changing Dir");
      return StepEndWithReport;
    }
  }

  gSfx.outputFile = CreateForWriting(path);
  if (gSfx.outputFile == kInvalidFile) {
    ShowMessage(path, "Couldn't open...");
    return StepNextMember;
  }
  ShowExtracting(dialog, path);
  PumpOneMessage();
  if (DecodeMember(*method) == DecodeIntact) UnselectFoundEntry();
  StampAndClose(path);
  return StepNextMember;
}

void ListMember(HWND dialog) {
  char display[kStoredNameBytes];
  FormDisplayName(StoredPathsChecked(dialog), display);
  LRESULT index = SendMessageA(gList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(display));
  if (index >= 0) SendMessageA(gList, LB_SETITEMDATA, static_cast<WPARAM>(index), gMemberOrdinal);
}

void CloseWithReport(HWND dialog, bool listing) {
  bool nothingListed = SendMessageA(gList, LB_GETCOUNT, 0, 0) == 0;
  if (listing) {
    if (nothingListed) ShowMessage("Can't read archive header", "Error...");
  } else if (nothingListed) {
    // Nothing could be extracted, so nothing passed.
    SetStatus(dialog, "Can't read archive header");
  } else if (SendMessageA(gList, LB_GETSELCOUNT, 0, 0) != 0) {
    SetStatus(dialog, "The remaining hilited file( s ) failed CRC validation");
  } else {
    SetStatus(dialog, "CRC validation passed on all file( s )... extraction successful");
  }
}

MemberStep WalkMembers(HWND dialog, bool listing) {
  const FormatHooks& hooks = *gSfx.hooks;
  WalkOutcome outcome = hooks.OpenWalk != nullptr ? hooks.OpenWalk() : WalkGoOn;
  for (gMemberOrdinal = 0; outcome == WalkGoOn; ++gMemberOrdinal) {
    outcome = hooks.NextMember();
    if (outcome != WalkGoOn) break;
    NoteWhetherNameHasPath();
    if (listing) {
      ListMember(dialog);
    } else {
      MemberStep step = ExtractMember(dialog);
      if (step != StepNextMember) return step;
    }
    hooks.SkipMember();
  }
  if (outcome == WalkDamaged) return StepEndDamaged;
  return outcome == WalkEnd ? StepEndWithReport : StepEndWithoutReport;
}

void CloseDamaged(HWND dialog, bool listing) {
  ShowMessage(kDamagedArchiveMessage, "Archive error..");
  if (!listing) SetStatus(dialog, kDamagedArchiveStatus);
}

}  // namespace

void WalkArchive(HWND dialog, bool listing) {
  if (gSfx.walkRunning) return;
  SeekArchive(gSfx.archiveStart);
  if (gSfx.filePosition == -1) {
    ShowMessage("Error finding attached archive.", "Archive error..");
    return;
  }
  gSfx.walkRunning = true;
  gList = GetDlgItem(dialog, IDC_MEMBER_LIST);
  gSfx.headerBuffer = static_cast<uint8_t*>(AllocateBlock(gSfx.hooks->headerBufferBytes));
  gSfx.lastFoundIndex = -1;
  gSfx.namesHavePaths = false;
  if (listing) {
    // A list that is on screen would repaint after every entry added.
    SendMessageA(gList, WM_SETREDRAW, FALSE, 0);
    SendMessageA(gList, LB_RESETCONTENT, 0, 0);
  } else {
    BuildEntryTable();
  }

  MemberStep end = WalkMembers(dialog, listing);
  if (listing) {
    SendMessageA(gList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(gList, nullptr, TRUE);
  }
  if (end == StepEndWithReport) CloseWithReport(dialog, listing);
  if (end == StepEndDamaged) CloseDamaged(dialog, listing);

  ReleaseBlock(gSfx.headerBuffer);
  gSfx.headerBuffer = nullptr;
  if (!listing) ReleaseBlock(gEntryOfMember);
  gEntryOfMember = nullptr;
  if (!gSfx.namesHavePaths) {
    HWND storedPaths = GetDlgItem(dialog, IDC_STORED_PATHS);
    SendMessageA(storedPaths, BM_SETCHECK, BST_UNCHECKED, 0);
    EnableWindow(storedPaths, FALSE);
  }
  gSfx.walkRunning = false;
}
