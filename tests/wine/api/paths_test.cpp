// PathExists, CreateFolders and CentreWindow on the real Win32 API.
//
//   paths_test.exe DRIVE
//
// DRIVE is a letter that paths_test.sh has mapped to an empty folder, so
// the test owns a whole drive, root included.
#include <math.h>

#include <string>
#include <vector>

#include "check.h"
#include "sfx_windows.h"

namespace {

std::string gDrive;  // "S:"

std::string On(const std::string& path) { return gDrive + path; }

bool IsFolder(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The entries of a folder other than "." and "..".
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

void MakeFile(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

// PathExists on a copy of the text; the copy shows what the call did to it.
bool Ask(const std::string& path, std::string* after) {
  char text[kPathBytes] = {};
  CopyText(path.c_str(), text, sizeof text);
  bool exists = PathExists(text);
  *after = text;
  return exists;
}

void TestEmptyDriveRoot() {
  check::Topic() = "empty drive root";
  std::string root = On("\\");
  if (!CHECK(IsFolder(root))) {
    printf("drive %s is not mapped; the test cannot go on\n", gDrive.c_str());
    return;
  }
  CHECK(Entries(gDrive).empty());
  std::string after;
  // A drive root lists neither "." nor "..": an empty one finds nothing.
  CHECK_EQ(Ask(root, &after), false);
  CHECK_EQ(after, root);
  CHECK_EQ(Ask(On("/"), &after), false);
  CreateFolders(root.c_str());
  CreateFolders(gDrive.c_str());
  CHECK(Entries(gDrive).empty());

  // Members can still be written into it: the driver asks FolderExists.
  char text[kPathBytes];
  CopyText(root.c_str(), text, sizeof text);
  CHECK(FolderExists(text));
  CopyText(On("\\missing").c_str(), text, sizeof text);
  CHECK(!FolderExists(text));
  MakeFile(On("\\plain"));
  CopyText(On("\\plain\\").c_str(), text, sizeof text);
  CHECK(!FolderExists(text));
  DeleteFileA(On("\\plain").c_str());
  CHECK(Entries(gDrive).empty());
}

void TestCreateFolders() {
  check::Topic() = "CreateFolders";
  CHECK(CreateDirectoryA(On("\\x").c_str(), nullptr));
  CreateFolders(On("\\x\\y\\z").c_str());
  CHECK(IsFolder(On("\\x\\y")));
  CHECK(IsFolder(On("\\x\\y\\z")));
  // Again: everything exists, nothing changes.
  CreateFolders(On("\\x\\y\\z").c_str());
  CHECK(IsFolder(On("\\x\\y\\z")));
  CHECK_EQ(Entries(On("\\x\\y\\z")).size(), 0u);

  // Every missing parent up to the drive, a trailing backslash dropped.
  CreateFolders(On("\\p\\q\\r\\").c_str());
  CHECK(IsFolder(On("\\p")));
  CHECK(IsFolder(On("\\p\\q")));
  CHECK(IsFolder(On("\\p\\q\\r")));

  // Slashes separate as backslashes do; the caller's text stays as it was.
  const std::string slashed = On("\\m/n/o");
  char text[64];
  CopyText(slashed.c_str(), text, sizeof text);
  CreateFolders(text);
  CHECK(IsFolder(On("\\m\\n\\o")));
  CHECK_EQ(std::string(text), slashed);

  // Under a file nothing can be created, and nothing else is.
  MakeFile(On("\\plain.txt"));
  CreateFolders(On("\\plain.txt\\sub\\deeper").c_str());
  CHECK(!Exists(On("\\plain.txt\\sub")));
  CHECK(!IsFolder(On("\\plain.txt")));
}

void TestRelativeFolders() {
  check::Topic() = "relative folders";
  std::string base = On("\\rel");
  CHECK(CreateDirectoryA(base.c_str(), nullptr));
  CHECK(SetCurrentDirectoryA(base.c_str()));
  // A two-letter parent is taken for a drive and never created, so its
  // child cannot be created either.
  CreateFolders("ab\\cd");
  CHECK(!Exists(base + "\\ab"));
  CHECK(!Exists(base + "\\ab\\cd"));
  CreateFolders("ab");
  CHECK(!Exists(base + "\\ab"));
  // From three letters on, relative folders are created with their parents.
  CreateFolders("abc\\de");
  CHECK(IsFolder(base + "\\abc"));
  CHECK(IsFolder(base + "\\abc\\de"));
  CreateFolders("xyz");
  CHECK(IsFolder(base + "\\xyz"));
  CHECK(SetCurrentDirectoryA(On("\\").c_str()));
}

void TestPathExists() {
  check::Topic() = "PathExists";
  // S:\x\y\z exists (empty), S:\plain.txt is a file.
  struct Row {
    std::string path;
    bool exists;
    std::string after;  // the caller's text after the call
  };
  const std::vector<Row> rows = {
      {On("\\x\\y\\z"), true, On("\\x\\y\\z")},
      {On("\\x/y/z"), true, On("\\x\\y\\z")},
      {On("/x/y"), true, On("\\x\\y")},
      {On("\\plain.txt"), true, On("\\plain.txt")},
      {On("\\PLAIN.TXT"), true, On("\\PLAIN.TXT")},
      {On("\\nothing"), false, On("\\nothing")},
      {On("\\x/nothing"), false, On("\\x\\nothing")},
      // A trailing backslash asks whether the folder lists anything; in a
      // folder below the root "." and ".." count. The text is not changed.
      {On("\\x\\y\\z\\"), true, On("\\x\\y\\z\\")},
      {On("\\x/y\\"), true, On("\\x/y\\")},
      {On("\\x\\nothing\\"), false, On("\\x\\nothing\\")},
      {On("\\plain.txt\\"), false, On("\\plain.txt\\")},
      {On("\\"), true, On("\\")},
      // Wildcards act as a pattern.
      {On("\\x\\*"), true, On("\\x\\*")},
      {On("\\x\\?"), true, On("\\x\\?")},
      {On("\\*.txt"), true, On("\\*.txt")},
      {On("\\x\\q*"), false, On("\\x\\q*")},
      {On("\\*.doc"), false, On("\\*.doc")},
      {"", false, ""},
  };
  for (const Row& row : rows) {
    check::Topic() = "PathExists " + (row.path.empty() ? std::string("(empty)") : row.path);
    std::string after;
    CHECK_EQ(Ask(row.path, &after), row.exists);
    CHECK_EQ(after, row.after);
  }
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

int main(int argc, char** argv) {
  if (argc != 2 || !isalpha(static_cast<unsigned char>(argv[1][0]))) {
    printf("usage: paths_test DRIVE-LETTER\n");
    return 2;
  }
  gDrive = std::string(1, static_cast<char>(toupper(argv[1][0]))) + ":";
  TestEmptyDriveRoot();
  if (check::Failed() == 0) {
    TestCreateFolders();
    TestRelativeFolders();
    TestPathExists();
  }
  TestCentreWindow();
  return check::Summary();
}
