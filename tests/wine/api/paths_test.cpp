// PathExists, CreateFolders, a member's temporary, the file layer at any path
// length and its DOS stamps, and CentreWindow on the real Win32 API.
//
//   paths_test.exe DRIVE
//
// DRIVE is a letter that paths_test.sh has mapped to an empty folder, so
// the test owns a whole drive, root included.
#include <math.h>

#include <string>
#include <vector>

#include "../../support/dos_stamp_cases.h"
#include "check.h"
#include "sfx_windows.h"

namespace {

std::u16string gDrive;  // u"S:"

std::u16string On(const std::u16string& path) { return gDrive + path; }

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::string Shown(const std::u16string& text) {
  char bytes[4 * 4096] = {};
  WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const wchar_t*>(text.c_str()), -1, bytes, sizeof bytes - 1,
                      nullptr, nullptr);
  return bytes;
}

const wchar_t* W(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// The test's own look at the file system, in the long form so that any
// length is seen.
std::u16string Long(const std::u16string& path) {
  static char16_t buffer[kPathUnits + 8];
  LongPathForm(path.c_str(), buffer, kPathUnits + 8);
  return buffer;
}

DWORD AttributesOf(const std::u16string& path) { return GetFileAttributesW(W(Long(path))); }

bool IsFolder(const std::u16string& path) {
  DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::u16string& path) { return AttributesOf(path) != INVALID_FILE_ATTRIBUTES; }

// The entries of a folder other than "." and "..".
std::vector<std::u16string> Entries(const std::u16string& folder) {
  std::vector<std::u16string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(W(Long(folder + u"\\*")), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::u16string name = reinterpret_cast<const char16_t*>(found.cFileName);
    if (name != u"." && name != u"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

void MakeFile(const std::u16string& path) {
  HANDLE file = CreateFileW(W(Long(path)), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

// True when CreateFolders found the whole folder there at its end.
bool Create(const std::u16string& path, int existingUnits = 0) {
  static char16_t text[kPathUnits];
  path.copy(text, kPathUnits - 1);
  text[path.size()] = 0;
  bool made = CreateFolders(text, existingUnits);
  CHECK_EQ(Shown(text), Shown(path));  // the caller's text comes back as it was
  return made;
}

void TestEmptyDriveRoot() {
  check::Topic() = "empty drive root";
  std::u16string root = On(u"\\");
  if (!CHECK(IsFolder(root))) {
    printf("drive %s is not mapped; the test cannot go on\n", Shown(gDrive).c_str());
    return;
  }
  CHECK(Entries(gDrive).empty());
  // The root is there even when it holds nothing, for members to go into.
  CHECK(PathExists(root.c_str()));
  Create(root);
  Create(gDrive);
  CHECK(Entries(gDrive).empty());
  CHECK(!PathExists(On(u"\\missing").c_str()));
  MakeFile(On(u"\\plain"));
  CHECK(PathExists(On(u"\\plain").c_str()));
  DeleteFileW(W(Long(On(u"\\plain"))));
  CHECK(Entries(gDrive).empty());
}

void TestCreateFolders() {
  check::Topic() = "CreateFolders";
  CHECK(CreateDirectoryW(W(Long(On(u"\\x"))), nullptr));
  CHECK(Create(On(u"\\x\\y\\z")));
  CHECK(IsFolder(On(u"\\x\\y")));
  CHECK(IsFolder(On(u"\\x\\y\\z")));
  // Again: everything exists, nothing changes.
  CHECK(Create(On(u"\\x\\y\\z")));
  CHECK_EQ(Entries(On(u"\\x\\y\\z")).size(), 0u);
  // Every missing parent up to the drive.
  CHECK(Create(On(u"\\p\\q\\r")));
  CHECK(IsFolder(On(u"\\p\\q\\r")));
  // Below a folder known to exist: the first folder after it is made too,
  // and one that is there already (a parent of the known one) is found.
  const int known = static_cast<int>(On(u"\\p\\q").size());
  CHECK(Create(On(u"\\p\\q\\s\\t"), known));
  CHECK(IsFolder(On(u"\\p\\q\\s\\t")));
  CHECK(Create(On(u"\\p\\q\\r"), known));
  CHECK(Create(On(u"\\p\\q"), known));
  CHECK(Create(On(u"\\p\\q\\r\\u"), static_cast<int>(On(u"\\p\\q\\r").size())));
  CHECK(IsFolder(On(u"\\p\\q\\r\\u")));
  // Names beyond the ANSI code page.
  Create(On(u"\\\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac\\\u8868\u793a"));
  CHECK(IsFolder(On(u"\\\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac\\\u8868\u793a")));

  // Under a file nothing can be created, and nothing else is.
  MakeFile(On(u"\\plain.txt"));
  CHECK(!Create(On(u"\\plain.txt\\sub\\deeper")));
  CHECK(!Create(On(u"\\plain.txt\\sub"), static_cast<int>(gDrive.size())));
  CHECK(!Exists(On(u"\\plain.txt\\sub")));
  CHECK(!IsFolder(On(u"\\plain.txt")));
}

// Paths far beyond MAX_PATH: folders of 200 characters, 20 deep (about
// 4,000 characters, what Wine on Linux takes).
void TestLongPaths() {
  check::Topic() = "long paths";
  std::u16string deep = On(u"\\long");
  for (int i = 0; i < 19; ++i) deep += u"\\" + std::u16string(200, static_cast<char16_t>(u'a' + i));
  Create(deep);
  CHECK(IsFolder(deep));
  CHECK(PathExists(deep.c_str()));
  std::u16string file = deep + u"\\file.txt";
  SfxFile written = CreateForWriting(file.c_str());
  if (CHECK(written != kInvalidFile)) CloseFileHandle(written);
  CHECK(PathExists(file.c_str()));
  SfxFile read = OpenForReading(file.c_str());
  if (CHECK(read != kInvalidFile)) CloseFileHandle(read);
  // A name longer than the file system takes is refused, not cut.
  std::u16string tooLong = deep + u"\\" + std::u16string(300, u'n');
  CHECK(CreateForWriting(tooLong.c_str()) == kInvalidFile);
  CHECK(!PathExists(tooLong.c_str()));
  CHECK(!Exists(deep + u"\\" + std::u16string(255, u'n')));
}

// Forms the path checks refuse before any member reaches CreateFolders
// (a typed folder may still hold them): each call ends, whatever the system
// makes of the form. Wine takes a colon inside a name, Windows does not.
void TestCreateFoldersEnds() {
  check::Topic() = "CreateFolders on odd forms";
  const std::u16string forms[] = {
      u"",           gDrive,          On(u":"),          On(u"x:stream"), On(u"\\x:stream\\y"),
      On(u"\\\\"),   u"\\\\",         u"\\\\?\\",        On(u"rel"),      On(u"\\..\\..\\.."),
      On(u"\\x\\y\\z\\:\\:\\:"),
  };
  for (const std::u16string& form : forms) Create(form);
}

void TestPathExists() {
  check::Topic() = "PathExists";
  // S:\x\y\z exists (empty), S:\plain.txt is a file.
  struct Row {
    std::u16string path;
    bool exists;
  };
  const std::vector<Row> rows = {
      {On(u"\\x\\y\\z"), true},
      {On(u"\\x/y/z"), true},
      {On(u"\\plain.txt"), true},
      {On(u"\\PLAIN.TXT"), true},
      {On(u"\\nothing"), false},
      {On(u"\\x\\nothing"), false},
      {On(u"\\x\\y\\z\\"), true},
      {On(u"\\plain.txt\\"), false},
      {On(u"\\"), true},
      // Wildcards are characters of a name, not a pattern.
      {On(u"\\x\\*"), false},
      {On(u"\\x\\?"), false},
      {On(u"\\*.txt"), false},
      {u"", false},
  };
  for (const Row& row : rows) {
    check::Topic() = "PathExists " + (row.path.empty() ? std::string("(empty)") : Shown(row.path));
    CHECK_EQ(PathExists(row.path.c_str()), row.exists);
  }
}

std::string ReadAll(const std::u16string& path) {
  std::string bytes;
  HANDLE file = CreateFileW(W(Long(path)), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(missing)";
  char buffer[256];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

void WriteAll(const std::u16string& path, const std::string& bytes) {
  HANDLE file = CreateFileW(W(Long(path)), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD put = 0;
  if (file != INVALID_HANDLE_VALUE) WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

std::u16string TemporaryName(uint32_t number) {
  char name[16];
  snprintf(name, sizeof name, "~sfx%04x.tmp", static_cast<unsigned>(number & 0xFFFF));
  return Wide(name);
}

// A member's temporary beside its target: where the numbered name the
// clock picks is taken (another extraction into the folder, a temporary
// left by a program that was killed), the next free number is made, and
// no file that was there is opened or changed. The numbers a little ahead
// of the clock are taken, and the call comes once the clock is among them.
void TestTemporaryBeside() {
  check::Topic() = "temporary beside its target";
  std::u16string folder = On(u"\\\u8868\u793a");
  Create(folder);
  std::u16string target = folder + u"\\member.txt";
  WriteAll(target, "old");
  const uint32_t kLeadMs = 5000, kTaken = 400, kMarginMs = 100;
  uint32_t first = GetTickCount() + kLeadMs;
  for (uint32_t i = 0; i < kTaken; ++i) WriteAll(folder + u"\\" + TemporaryName(first + i), "taken");
  while (static_cast<int32_t>(GetTickCount() - first) < 0) Sleep(5);
  // Wine makes files slowly in a full folder: the clock must not have
  // passed the taken numbers yet.
  if (!CHECK(GetTickCount() - first + kMarginMs < kTaken)) return;
  CHECK(CreateTemporaryBeside(target.c_str()));
  std::u16string made = folder + u"\\" + TemporaryName(first + kTaken);
  CHECK(Exists(made));
  CHECK_EQ(Entries(folder).size(), static_cast<size_t>(kTaken) + 2);
  DWORD put = 0;
  CHECK(WriteFile(gSfx.outputFile, "new", 3, &put, nullptr) && put == 3);
  // Passed: the temporary is moved over the target that is there once
  // closed, and taken away if that fails; a target that is not there yet
  // gets the temporary's name while it is still open.
  PlaceTemporaryIfTargetFree(target.c_str());
  CHECK(Exists(made));
  CHECK_EQ(CloseOutput(), 0u);
  CHECK(ReplaceTargetWithTemporary(target.c_str()));
  CHECK_EQ(ReadAll(target), std::string("new"));
  CHECK(!Exists(made));
  std::u16string fresh = folder + u"\\fresh.txt";
  CHECK(CreateTemporaryBeside(fresh.c_str()));
  CHECK(WriteFile(gSfx.outputFile, "fresh", 5, &put, nullptr) && put == 5);
  PlaceTemporaryIfTargetFree(fresh.c_str());
  CHECK(Exists(fresh));
  CHECK_EQ(Entries(folder).size(), static_cast<size_t>(kTaken) + 2);
  CHECK_EQ(CloseOutput(), 0u);
  CHECK(ReplaceTargetWithTemporary(fresh.c_str()));
  CHECK_EQ(ReadAll(fresh), std::string("fresh"));
  // A close that failed after that takes the file away under its new name.
  DiscardTemporary();
  CHECK(!Exists(fresh));
  // Failed: the temporary goes, the target stays as it was.
  CHECK(CreateTemporaryBeside(target.c_str()));
  CHECK_EQ(Entries(folder).size(), static_cast<size_t>(kTaken) + 2);
  CHECK(WriteFile(gSfx.outputFile, "damaged", 7, &put, nullptr) && put == 7);
  CHECK_EQ(CloseOutput(), 0u);
  DiscardTemporary();
  CHECK_EQ(ReadAll(target), std::string("new"));
  CHECK_EQ(Entries(folder).size(), static_cast<size_t>(kTaken) + 1);
  int changed = 0;
  for (uint32_t i = 0; i < kTaken; ++i)
    if (ReadAll(folder + u"\\" + TemporaryName(first + i)) != "taken") ++changed;
  CHECK_EQ(changed, 0);
}

void TestCentreWindow() {
  check::Topic() = "CentreWindow";
  int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  CHECK(screenWidth > 0 && screenHeight > 0);
  struct Row {
    DWORD style;
    int width, height;
  };
  // Odd differences round toward zero; a window larger than the screen
  // gets a negative position.
  const Row rows[] = {
      {WS_POPUP, 301, 201},
      {WS_POPUP, 200, 100},
      {WS_OVERLAPPEDWINDOW, 427, 333},
      {WS_POPUP, screenWidth, screenHeight},
      {WS_POPUP, screenWidth + 477, screenHeight + 133},
  };
  for (const Row& row : rows) {
    check::Topic() = "CentreWindow " + std::to_string(row.width) + "x" + std::to_string(row.height);
    HWND window = CreateWindowExA(0, "STATIC", "centre me", row.style, 7, 9, row.width, row.height,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!CHECK(window != nullptr)) continue;
    RECT before;
    GetWindowRect(window, &before);
    int width = before.right - before.left, height = before.bottom - before.top;
    CHECK_EQ(width, row.width);
    CHECK_EQ(height, row.height);
    CentreWindow(window);
    RECT after;
    GetWindowRect(window, &after);
    CHECK_EQ(static_cast<int>(after.left), static_cast<int>(trunc((screenWidth - width) / 2.0)));
    CHECK_EQ(static_cast<int>(after.top), static_cast<int>(trunc((screenHeight - height) / 2.0)));
    CHECK_EQ(static_cast<int>(after.right - after.left), width);
    CHECK_EQ(static_cast<int>(after.bottom - after.top), height);
    DestroyWindow(window);
  }
}

}  // namespace

// The same table the POSIX layer is held to natively.
void TestDosStamps() {
  for (const dosstamp::Case& c : dosstamp::kCases) {
    check::Topic() = std::string("DOS stamp: ") + c.what;
    uint64_t fileTime = 12345;
    CHECK_EQ(FileTimeFromDosStamp(c.date, c.time, &fileTime), c.valid);
    if (c.valid) CHECK_EQ(static_cast<unsigned long long>(fileTime), dosstamp::FileTimeOf(c.unixSeconds));
  }
}

int main(int argc, char** argv) {
  if (argc != 2 || !isalpha(static_cast<unsigned char>(argv[1][0]))) {
    printf("usage: paths_test DRIVE-LETTER\n");
    return 2;
  }
  gDrive = Wide(std::string(1, static_cast<char>(toupper(argv[1][0]))) + ":");
  TestEmptyDriveRoot();
  if (check::Failed() == 0) {
    TestCreateFolders();
    TestLongPaths();
    TestCreateFoldersEnds();
    TestPathExists();
    TestTemporaryBeside();
  }
  TestCentreWindow();
  TestDosStamps();
  return check::Summary();
}
