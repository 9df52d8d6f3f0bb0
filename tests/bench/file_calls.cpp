// What the file system's calls cost for each member a stub writes, timed
// call by call under the system it runs on (meant for Wine, where each one
// is a round trip to its server). Three ways of putting a small member in
// place are compared over the same numbers of files and folders:
//   plain        create the target, write, close: sfx_bench --write
//   by path      a temporary, written, stamped and closed, then moved over
//                the target by path (MoveFileExW)
//   by handle    the same temporary given the target's name through its own
//                handle before it is closed: the stubs, for a target not
//                there yet, as every target here is
//   sfx_file_calls FOLDER [FILES [PER_FOLDER]]   (default 5000 files, 5 per folder)
// Each way fills a new folder of its own in FOLDER (way00000 to way00002),
// which must not be there yet. Then folders alone are made, as many as the
// ways made, side by side in one folder and ten to a folder (folders00000
// and folders00001): Wine looks for a name not there yet by reading its
// whole folder.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include <string>

namespace {

enum Way { Plain, ByPath, ByHandle };
const char* const kWayNames[] = {"plain (create, write, close)", "temporary, renamed by path after close",
                                 "temporary, renamed by its handle"};

enum Step { MakeFolder, Create, Write, Stamp, Rename, Close, kSteps };
const char* const kStepNames[] = {"folder", "create", "write", "stamp", "rename", "close"};

const DWORD kMemberBytes = 20000;  // about the benchmark tree's median member
char gMember[kMemberBytes];

double Seconds() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Clock {
  double spent[kSteps] = {};
  double last = Seconds();
  void Lap(Step step) {
    double now = Seconds();
    spent[step] += now - last;
    last = now;
  }
};

std::wstring Numbered(const wchar_t* prefix, int number) {
  wchar_t text[32];
  swprintf(text, 32, L"%ls%05d", prefix, number);
  return text;
}

// The rename request for the system's own form of an absolute path; as
// the stubs ask it for a free target, it replaces nothing.
bool RenameByHandle(HANDLE file, const std::wstring& target) {
  std::wstring name = L"\\??\\" + target;
  size_t bytes = sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t);
  FILE_RENAME_INFO* request = static_cast<FILE_RENAME_INFO*>(calloc(1, bytes));
  request->ReplaceIfExists = FALSE;
  request->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  memcpy(request->FileName, name.data(), request->FileNameLength);
  bool renamed = SetFileInformationByHandle(file, FileRenameInfo, request, static_cast<DWORD>(bytes)) != 0;
  free(request);
  return renamed;
}

bool PutMember(Way way, const std::wstring& folder, const std::wstring& target, Clock& clock) {
  std::wstring temporary = folder + L"\\~sfx0000.tmp";
  const std::wstring& created = way == Plain ? target : temporary;
  DWORD access = GENERIC_WRITE | (way == ByHandle ? DELETE : 0);
  HANDLE file = CreateFileW(created.c_str(), access, FILE_SHARE_WRITE, nullptr, way == Plain ? CREATE_ALWAYS : CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  clock.Lap(Create);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, gMember, kMemberBytes, &written, nullptr) && written == kMemberBytes;
  clock.Lap(Write);
  FILETIME stamp = {0x2A5B0000u, 0x01D62F00u};
  ok = SetFileTime(file, nullptr, &stamp, &stamp) && ok;
  clock.Lap(Stamp);
  if (way == ByHandle) {
    ok = RenameByHandle(file, target) && ok;
    clock.Lap(Rename);
  }
  ok = CloseHandle(file) && ok;
  clock.Lap(Close);
  if (way == ByPath) {
    ok = MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) && ok;
    clock.Lap(Rename);
  }
  return ok;
}

bool RunWay(Way way, const std::wstring& root, int files, int perFolder) {
  if (!CreateDirectoryW(root.c_str(), nullptr)) {
    fprintf(stderr, "sfx_file_calls: cannot make %ls (it must not be there yet)\n", root.c_str());
    return false;
  }
  Clock clock;
  double start = clock.last;
  std::wstring folder;
  for (int i = 0; i < files; ++i) {
    if (i % perFolder == 0) {
      folder = root + L"\\" + Numbered(L"folder", i / perFolder);
      CreateDirectoryW(folder.c_str(), nullptr);
      clock.Lap(MakeFolder);
    }
    if (!PutMember(way, folder, folder + L"\\" + Numbered(L"member", i) + L".txt", clock)) {
      fprintf(stderr, "sfx_file_calls: member %d failed (error %lu)\n", i, GetLastError());
      return false;
    }
  }
  double total = Seconds() - start;
  printf("%-40s %7.3f s, per file:", kWayNames[way], total);
  for (int step = 0; step < kSteps; ++step) {
    int count = step == MakeFolder ? (files + perFolder - 1) / perFolder : files;
    if (clock.spent[step] > 0) printf(" %s %.3f ms", kStepNames[step], clock.spent[step] * 1000 / count);
  }
  printf(" (a folder per %d files)\n", perFolder);
  return true;
}

double MakeFolders(const std::wstring& root, int folders, int perParent) {
  if (!CreateDirectoryW(root.c_str(), nullptr)) return -1;
  double start = Seconds();
  std::wstring parent = root;
  for (int i = 0; i < folders; ++i) {
    if (perParent < folders && i % perParent == 0) {
      parent = root + L"\\" + Numbered(L"parent", i / perParent);
      CreateDirectoryW(parent.c_str(), nullptr);
    }
    CreateDirectoryW((parent + L"\\" + Numbered(L"folder", i)).c_str(), nullptr);
  }
  return Seconds() - start;
}

bool RunFolders(const std::wstring& root, int folders) {
  double side = MakeFolders(root + L"\\" + Numbered(L"folders", 0), folders, folders);
  double nested = MakeFolders(root + L"\\" + Numbered(L"folders", 1), folders, 10);
  if (side < 0 || nested < 0) {
    fprintf(stderr, "sfx_file_calls: cannot make the folders' folders (they must not be there yet)\n");
    return false;
  }
  // The nested run also makes its parents: one for every ten.
  printf("%d folders side by side: %.3f ms each; ten to a folder: %.3f ms each\n", folders,
         side * 1000 / folders, nested * 1000 / (folders + (folders + 9) / 10));
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: sfx_file_calls FOLDER [FILES [PER_FOLDER]]\n");
    return 2;
  }
  wchar_t absolute[MAX_PATH];
  if (!GetFullPathNameW(argv[1], MAX_PATH, absolute, nullptr)) return 2;
  int files = argc > 2 ? _wtoi(argv[2]) : 5000;
  int perFolder = argc > 3 ? _wtoi(argv[3]) : 5;
  if (files <= 0 || perFolder <= 0) return 2;
  CreateDirectoryW(absolute, nullptr);
  for (Way way : {Plain, ByPath, ByHandle})
    if (!RunWay(way, std::wstring(absolute) + L"\\" + Numbered(L"way", way), files, perFolder)) return 1;
  return RunFolders(absolute, (files + perFolder - 1) / perFolder) ? 0 : 1;
}
