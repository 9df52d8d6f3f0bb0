// Reads a built stub the way Windows does and checks what it carries: the
// string table with the stub length, the three dialog templates control by
// control, the icon, the manifest, the PE header and imports, and the image
// the loader maps at another base.
//
//   resource_check.exe STUB.exe Merovin|Poradex
#include <windows.h>
// After windows.h, which it needs.
#include <imagehlp.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "check.h"
#include "control_ids.h"
#include "win_path.h"

namespace {

// ---- What the templates must hold ----

struct ControlRow {
  // A template stores the id as a 16-bit word, so the -1 rows are masked with 0xFFFF before the
  // comparison and match 65535.
  int id;
  const char* className;
  const char* text;
  int x, y, cx, cy;
  DWORD style;
};

// One expected template. The controls must stand in the order the template stores them, because
// CheckDialog pairs them by position and not by id.
struct DialogRow {
  const char* name;
  DWORD style;
  int x, y, cx, cy;
  const char* caption;
  // Compared with the lower-cased name from the template, so it has to be written in lower case
  // here, as does ControlRow::className.
  const char* className;  // "" for the standard dialog class
  std::vector<ControlRow> controls;
};

const std::vector<DialogRow>& ExpectedDialogs() {
  static const std::vector<DialogRow> dialogs = {
      {"MAINDIALOG", 0x90CA0844, 4, 17, 285, 208, "Quorvex SFX Pro Editon...", "",
       {
           {IDC_EXTRACT_PATH, "edit", "", 62, 12, 207, 12, 0x50800080},
           {IDC_STORED_PATHS, "button", "Use S&tored Paths", 97, 25, 80, 15, 0x50010003},
           // Hidden unless the maker named a member to run; its text is set then.
           {IDC_RUN_AFTER, "button", "", 180, 25, 90, 15, 0x40010003},
           {IDC_MEMBER_LIST, "listbox", "", 13, 44, 257, 77, 0x50B1008B},
           {-1, "button", "Existing File(s)", 15, 125, 122, 58, 0x50000007},
           {IDC_CONFIRM, "button", "&Confirm before overwriting", 23, 138, 110, 9, 0x50010009},
           {IDC_OVERWRITE, "button", "&Overwrite (don't ask)", 23, 152, 95, 10, 0x50010009},
           {IDC_SKIP, "button", "&Skip (don't extract)", 23, 167, 87, 10, 0x50010009},
           {-1, "button", "File Selection", 143, 125, 127, 29, 0x50020027},
           {IDC_SELECT_ALL, "button", "Select &All", 150, 138, 54, 9, 0x50010009},
           {IDC_UNSELECT_ALL, "button", "&Unselect All", 208, 137, 59, 9, 0x50010009},
           {IDOK, "button", "&Extract", 162, 163, 43, 19, 0x50010000},
           {IDCANCEL, "button", "E&xit", 216, 163, 44, 19, 0x50010000},
           {IDC_PATH_LABEL, "static", "Extract &Path:", 12, 14, 48, 8, 0x50020000},
           {IDC_STATUS, "edit", "", 0, 195, 284, 12, 0x50810800},
       }},
      {"FILEEXIST", 0x90C800C0, 13, 19, 194, 56, "Confirm overwrite of...", "",
       {
           {IDOK, "button", "&Yes", 42, 39, 50, 14, 0x50010001},
           {IDCANCEL, "button", "&No", 100, 39, 50, 14, 0x50010000},
           {IDC_PROMPT_TEXT, "edit", "", 10, 4, 177, 16, 0x50000805},
           {IDC_DONT_ASK, "button", "Don't &ask again", 60, 24, 75, 12, 0x50010003},
       }},
      {"PWD", 0x90C000C0, 0, 0, 94, 16, "Enter Password...", "bordlg",
       {
           {IDC_PASSWORD, "edit", "", 0, 0, 94, 16, 0x50810020},
       }},
  };
  return dialogs;
}

struct ProgramRow {
  const char* name;
  // The string id under which this program's stub carries its own file size. CheckStrings expects
  // the shipped text at the other ids.
  int stubLengthId;
  int pointSize;
  std::wstring fontName;
};

// The names are matched against the second command-line argument without regard to case.
const ProgramRow kPrograms[] = {
    {"Merovin", 3, 8, L"MS Sans Serif"},
    // The Japanese "MS P Gothic" face in full-width letters and katakana.
    {"Poradex", 4, 10, L"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF"},
};

// Indexed directly by string id, which is why entry 0 is a null that is not read. For Merovin, ids
// 1, 2 and 4 must hold "27136", "28672" and "29184", while id 3 must hold the size of the file
// being checked.
const char* const kShippedStrings[] = {nullptr, "27136", "28672", "27136", "29184"};

// ---- A bounded reader over resource bytes ----

struct Cursor {
  const BYTE* bytes;
  size_t size;
  size_t at;
  // Once set it stays set, and later reads give 0. A walk can therefore read field after field and
  // test for truncation once at the end.
  bool broken;

  // Tests for room without moving the position. With size 11 and at 10, asking for 2 bytes gives
  // 12 > 11 and marks the cursor broken.
  bool Has(size_t count) {
    if (broken || at + count > size) broken = true;
    return !broken;
  }
  WORD Word() {
    if (!Has(2)) return 0;
    WORD value = static_cast<WORD>(bytes[at] | (bytes[at + 1] << 8));
    at += 2;
    return value;
  }
  DWORD Dword() {
    // The low word is read in a statement of its own, since the order in which the two operands of
    // | are evaluated is not fixed. The bytes 44 08 CA 90 give 0x0844, then 0x90CA, and so
    // 0x90CA0844.
    DWORD low = Word();
    return low | (static_cast<DWORD>(Word()) << 16);
  }
  short Short() { return static_cast<short>(Word()); }
  std::wstring WideText() {
    std::wstring text;
    // The terminating zero is consumed, which leaves the cursor on the next field. A text without
    // one ends too, because Word() returns 0 when the bytes run out.
    for (WORD c = Word(); c != 0 && !broken; c = Word()) text += static_cast<wchar_t>(c);
    return text;
  }
  // Rounds up to a multiple of four counted from the start of the resource: 53 becomes 56, and 56
  // stays.
  void AlignDword() { at = (at + 3) & ~static_cast<size_t>(3); }
};

// A name-or-ordinal field: 0 (none), 0xFFFF and an ordinal, or a text.
struct NameOrOrdinal {
  bool isOrdinal;
  WORD ordinal;
  std::wstring text;
};

NameOrOrdinal ReadNameOrOrdinal(Cursor& cursor) {
  NameOrOrdinal field = {false, 0, L""};
  WORD first = cursor.Word();
  if (first == 0xFFFF) {
    field.isOrdinal = true;
    field.ordinal = cursor.Word();
  } else if (first != 0) {
    // The word read to tell the three forms apart is already the first character of the text, so
    // it is put back in front of the rest.
    field.text = static_cast<wchar_t>(first);
    field.text += cursor.WideText();
  }
  return field;
}

std::string Narrow(const std::wstring& text) {
  std::string narrow;
  for (wchar_t c : text) narrow += c < 128 ? static_cast<char>(c) : '?';
  return narrow;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return text;
}

// A control's class: one of the predefined classes by its atom, or a class
// name, which Windows compares without regard to case (the resource
// compiler may store "edit" as the atom or as "EDIT").
std::string ClassName(const NameOrOrdinal& field) {
  if (!field.isOrdinal) return Lower(Narrow(field.text));
  switch (field.ordinal) {
    case 0x80: return "button";
    case 0x81: return "edit";
    case 0x82: return "static";
    case 0x83: return "listbox";
    case 0x84: return "scrollbar";
    case 0x85: return "combobox";
  }
  // An atom outside the table keeps its number, so a failed check shows it: 0x90 reads as "atom
  // 144".
  return "atom " + std::to_string(field.ordinal);
}

// ---- Resource access ----

struct Resource {
  const BYTE* bytes;
  DWORD size;
};

// The bytes belong to the loaded module and are not copied, so they may be used only until main
// calls FreeLibrary. A resource that is not found gives null bytes and size 0.
Resource FindBytes(HMODULE module, LPCSTR name, LPCSTR type) {
  Resource resource = {nullptr, 0};
  HRSRC found = FindResourceA(module, name, type);
  if (found == nullptr) return resource;
  HGLOBAL loaded = LoadResource(module, found);
  resource.bytes = static_cast<const BYTE*>(LockResource(loaded));
  resource.size = SizeofResource(module, found);
  return resource;
}

BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR list) {
  // A numbered resource arrives as a small integer in place of a pointer and must not be read as
  // text. Number 1 is recorded as "#1", the form CheckManifest expects.
  std::string text = IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name))
                                          : std::string(name);
  reinterpret_cast<std::set<std::string>*>(list)->insert(text);
  // TRUE asks for the next name; FALSE would end the enumeration early and leave the set
  // incomplete.
  return TRUE;
}

std::set<std::string> ResourceNames(HMODULE module, LPCSTR type) {
  std::set<std::string> names;
  EnumResourceNamesA(module, type, CollectName, reinterpret_cast<LONG_PTR>(&names));
  return names;
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR list) {
  reinterpret_cast<std::set<int>*>(list)->insert(language);
  return TRUE;
}

// Gives every language a resource is stored under. Comparing the result with {0} demands the
// neutral language and also fails on a second, translated copy.
std::set<int> ResourceLanguages(HMODULE module, LPCSTR type, LPCSTR name) {
  std::set<int> languages;
  EnumResourceLanguagesA(module, type, name, CollectLanguage, reinterpret_cast<LONG_PTR>(&languages));
  return languages;
}

// ---- The checks ----

void CheckStrings(HMODULE module, const ProgramRow& program, DWORD fileSize) {
  check::Topic() = std::string(program.name) + " string table";
  for (int id = 1; id <= 4; ++id) {
    char text[256] = {};
    int length = LoadStringA(module, id, text, sizeof text);
    if (id == program.stubLengthId) {
      CHECK_EQ(std::string(text), std::to_string(fileSize));
      // The text comparison stops at the first zero character, so the returned length is checked
      // as well: "27136" must load as exactly 5 characters.
      CHECK_EQ(length, static_cast<int>(std::to_string(fileSize).size()));
    } else {
      CHECK_EQ(std::string(text), kShippedStrings[id]);
    }
  }
  char text[256] = {};
  // Loading an id that has no string returns 0, so this shows that the table ends at id 4.
  CHECK_EQ(LoadStringA(module, 5, text, sizeof text), 0);
  // Strings are stored in blocks of 16, and block 1 holds ids 0 to 15. One language query
  // therefore covers all the ids read above.
  CHECK_EQ(ResourceLanguages(module, RT_STRING, MAKEINTRESOURCEA(1)), std::set<int>{0});
}

// Walks the template in its stored order. The fields have no fixed offsets, since names and texts
// vary in length, so each read relies on the ones before it and none may be dropped or moved, even
// where its value is of no interest.
void CheckDialog(HMODULE module, const ProgramRow& program, const DialogRow& row) {
  check::Topic() = std::string(program.name) + " " + row.name;
  CHECK_EQ(ResourceLanguages(module, RT_DIALOG, row.name), std::set<int>{0});
  Resource resource = FindBytes(module, row.name, RT_DIALOG);
  if (!CHECK(resource.bytes != nullptr)) return;
  Cursor cursor = {resource.bytes, resource.size, 0, false};

  // An extended template begins with the words 0x0001 and 0xFFFF, which read together as
  // 0xFFFF0001. Its fields are laid out differently, so the reads below would not fit it.
  DWORD style = cursor.Dword();
  // A DIALOGEX template starts with version 1 and signature 0xFFFF.
  CHECK(style != 0xFFFF0001);
  CHECK_EQ(style, row.style);
  CHECK_EQ(cursor.Dword(), 0ul);  // extended style
  WORD count = cursor.Word();
  CHECK_EQ(static_cast<size_t>(count), row.controls.size());
  CHECK_EQ(cursor.Short(), row.x);
  CHECK_EQ(cursor.Short(), row.y);
  CHECK_EQ(cursor.Short(), row.cx);
  CHECK_EQ(cursor.Short(), row.cy);
  NameOrOrdinal menu = ReadNameOrOrdinal(cursor);
  CHECK(!menu.isOrdinal && menu.text.empty());
  NameOrOrdinal windowClass = ReadNameOrOrdinal(cursor);
  CHECK(!windowClass.isOrdinal);
  CHECK_EQ(Lower(Narrow(windowClass.text)), row.className);
  CHECK_EQ(Narrow(cursor.WideText()), row.caption);
  // The point size and the font name are present only when this style bit is set. Without it the
  // next two reads would take bytes of the first control.
  CHECK(style & DS_SETFONT);
  CHECK_EQ(static_cast<int>(cursor.Word()), program.pointSize);
  std::wstring font = cursor.WideText();
  CHECK(font == program.fontName);
  if (font != program.fontName) printf("  font name read: %s\n", Narrow(font).c_str());

  // Runs over the count in the template, not the one in the table, so surplus controls are still
  // parsed; missing ones show up in the count check above.
  for (size_t i = 0; i < count && !cursor.broken; ++i) {
    const ControlRow* want = i < row.controls.size() ? &row.controls[i] : nullptr;
    check::Topic() = std::string(program.name) + " " + row.name + " control " + std::to_string(i) +
                     (want ? " (" + std::to_string(want->id) + ")" : "");
    // Each control starts on a four-byte boundary, while the texts before it can end on any even
    // offset.
    cursor.AlignDword();
    DWORD controlStyle = cursor.Dword();
    DWORD controlExStyle = cursor.Dword();
    short x = cursor.Short(), y = cursor.Short(), cx = cursor.Short(), cy = cursor.Short();
    WORD id = cursor.Word();
    std::string className = ClassName(ReadNameOrOrdinal(cursor));
    NameOrOrdinal text = ReadNameOrOrdinal(cursor);
    WORD extraBytes = cursor.Word();
    // Skips the control's creation data so that the next control is read from its own start.
    cursor.at += extraBytes;
    // A control without an expected row is left only after all its fields are read, which keeps
    // the cursor in step.
    if (want == nullptr) continue;
    CHECK_EQ(static_cast<int>(id), want->id & 0xFFFF);
    CHECK_EQ(className, want->className);
    CHECK(!text.isOrdinal);
    CHECK_EQ(Narrow(text.text), want->text);
    CHECK_EQ(x, want->x);
    CHECK_EQ(y, want->y);
    CHECK_EQ(cx, want->cx);
    CHECK_EQ(cy, want->cy);
    CHECK_EQ(controlStyle, want->style);
    CHECK_EQ(controlExStyle, 0ul);
    CHECK_EQ(extraBytes, 0);
  }
  check::Topic() = std::string(program.name) + " " + row.name;
  CHECK(!cursor.broken);
}

void CheckDialogs(HMODULE module, const ProgramRow& program) {
  std::set<std::string> want;
  for (const DialogRow& row : ExpectedDialogs()) {
    want.insert(row.name);
    CheckDialog(module, program, row);
  }
  check::Topic() = std::string(program.name) + " dialogs";
  // The loop above looks only for templates it knows by name; comparing the whole set also catches
  // an additional one.
  CHECK_EQ(ResourceNames(module, RT_DIALOG), want);
}

void CheckIcon(HMODULE module, const ProgramRow& program) {
  check::Topic() = std::string(program.name) + " MAINICON";
  CHECK_EQ(ResourceNames(module, RT_GROUP_ICON), std::set<std::string>{"MAINICON"});
  CHECK_EQ(ResourceLanguages(module, RT_GROUP_ICON, "MAINICON"), std::set<int>{0});
  // Resource names are looked up without regard to case, so "MainIcon" must reach the entry that
  // is enumerated as "MAINICON".
  Resource group = FindBytes(module, "MainIcon", RT_GROUP_ICON);
  if (!CHECK(group.bytes != nullptr)) return;
  Cursor cursor = {group.bytes, group.size, 0, false};
  CHECK_EQ(cursor.Word(), 0);  // reserved
  CHECK_EQ(cursor.Word(), 1);  // icons, not cursors
  CHECK_EQ(cursor.Word(), 1);  // one image
  // A directory entry takes 14 bytes: four single bytes, two words, a doubleword and the image id.
  // The room is tested first because the four bytes are read through a plain pointer, past the
  // cursor's own checks.
  CHECK(cursor.Has(14));
  if (cursor.broken) return;
  const BYTE* entry = group.bytes + cursor.at;
  CHECK_EQ(entry[0], 32);  // width
  CHECK_EQ(entry[1], 32);  // height
  CHECK_EQ(entry[2], 16);  // colours
  cursor.at += 4;
  cursor.Word();  // planes
  CHECK_EQ(cursor.Word(), 4);  // bits per pixel
  DWORD imageBytes = cursor.Dword();
  WORD imageId = cursor.Word();

  Resource image = FindBytes(module, MAKEINTRESOURCEA(imageId), RT_ICON);
  if (!CHECK(image.bytes != nullptr)) return;
  // The size is held to the directory entry here and to the pixel layout further down, where 40 +
  // 64 + 512 + 128 makes 744 bytes.
  CHECK_EQ(image.size, imageBytes);
  if (!CHECK(image.size >= sizeof(BITMAPINFOHEADER))) return;
  BITMAPINFOHEADER header;
  // Copied only after the size check above, since it reads a whole header from the resource.
  memcpy(&header, image.bytes, sizeof header);
  CHECK_EQ(header.biSize, 40ul);
  CHECK_EQ(header.biWidth, 32l);
  CHECK_EQ(header.biHeight, 64l);  // the colour image and its mask
  CHECK_EQ(header.biBitCount, 4);
  CHECK_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
  // Header, 16-colour palette, 4-bit pixels and the 1-bit mask.
  CHECK_EQ(image.size, 40ul + 16 * 4 + 32 * 32 / 2 + 32 * 32 / 8);
  // The field checks cover the layout; this has the system build an icon from the same bytes.
  HICON icon = CreateIconFromResourceEx(const_cast<BYTE*>(image.bytes), image.size, TRUE,
                                        0x00030000, 32, 32, 0);
  CHECK(icon != nullptr);
  if (icon != nullptr) DestroyIcon(icon);
}

void CheckManifest(HMODULE module, const ProgramRow& program) {
  check::Topic() = std::string(program.name) + " manifest";
  CHECK_EQ(ResourceNames(module, RT_MANIFEST), std::set<std::string>{"#1"});
  Resource manifest = FindBytes(module, MAKEINTRESOURCEA(1), RT_MANIFEST);
  if (!CHECK(manifest.bytes != nullptr)) return;
  std::string text(reinterpret_cast<const char*>(manifest.bytes), manifest.size);
  CHECK(text.find("<requestedExecutionLevel level=\"asInvoker\"") != std::string::npos);
  // Visual styles, per-monitor DPI awareness with the older systems'
  // fallback, Windows 7 to 11, and paths beyond MAX_PATH.
  for (const char* wanted :
       {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"", ">true/pm</dpiAware>",
        ">PerMonitorV2, PerMonitor</dpiAwareness>", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", ">true</longPathAware>"})
    if (!CHECK(text.find(wanted) != std::string::npos)) printf("  the manifest lacks %s\n", wanted);
}

// ---- The PE image itself ----

struct PeView {
  std::vector<BYTE> bytes;
  // Every field read goes through this test first. In a file of 100 bytes a Dword at 96 is read,
  // while one at 98 gives 0, which then fails the comparison it was meant for.
  bool Has(size_t at, size_t count) const { return at + count <= bytes.size(); }
  DWORD Dword(size_t at) const {
    // The top byte is widened to DWORD before the shift, so that a value of 0x80 or more is not
    // shifted into the sign bit of an int.
    return Has(at, 4) ? bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                            static_cast<DWORD>(bytes[at + 3]) << 24
                      : 0;
  }
  WORD Word(size_t at) const { return Has(at, 2) ? bytes[at] | bytes[at + 1] << 8 : 0; }
};

std::vector<BYTE> ReadWholeFile(const std::string& path) {
  std::vector<BYTE> bytes;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  bytes.resize(GetFileSize(file, nullptr));
  DWORD read = 0;
  if (!bytes.empty()) ReadFile(file, bytes.data(), bytes.size(), &read, nullptr);
  // Keeps only the bytes that were really read. A file that cannot be opened gives an empty
  // vector, which CheckImage reports through its size check.
  bytes.resize(read);
  CloseHandle(file);
  return bytes;
}

void CheckImage(const std::string& path, const ProgramRow& program) {
  check::Topic() = std::string(program.name) + " PE image";
  PeView pe = {ReadWholeFile(path)};
  if (!CHECK(pe.bytes.size() > 0x40 && pe.Word(0) == 0x5A4D)) return;
  size_t nt = pe.Dword(0x3C);
  if (!CHECK(pe.Dword(nt) == 0x00004550)) return;  // "PE\0\0"
  size_t fileHeader = nt + 4;
  CHECK_EQ(pe.Word(fileHeader), IMAGE_FILE_MACHINE_I386);
  WORD sections = pe.Word(fileHeader + 2);
  WORD optionalBytes = pe.Word(fileHeader + 16);
  CHECK((pe.Word(fileHeader + 18) & IMAGE_FILE_DLL) == 0);
  size_t optional = fileHeader + 20;
  CHECK_EQ(pe.Word(optional), 0x10B);  // PE32, not PE32+
  CHECK_EQ(pe.Word(optional + 68), IMAGE_SUBSYSTEM_WINDOWS_GUI);
  size_t directories = optional + 96;
  DWORD importRva = pe.Dword(directories + 8 * IMAGE_DIRECTORY_ENTRY_IMPORT);
  CHECK_EQ(pe.Dword(directories + 8 * IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT), 0ul);
  // The layout is rewritten after the link: the checksum must be the one
  // the system computes over the file as it now is.
  DWORD storedSum = 0, computedSum = 0;
  CHECK(CheckSumMappedFile(pe.bytes.data(), pe.bytes.size(), &storedSum, &computedSum) != nullptr);
  CHECK_EQ(storedSum, computedSum);

  // From a virtual address to the file offset through the section table.
  size_t table = optional + optionalBytes;
  auto offsetOf = [&](DWORD rva) -> size_t {
    for (WORD i = 0; i < sections; ++i) {
      size_t section = table + 40 * i;
      DWORD virtualAddress = pe.Dword(section + 12);
      DWORD rawSize = pe.Dword(section + 16);
      DWORD rawPointer = pe.Dword(section + 20);
      if (rva >= virtualAddress && rva < virtualAddress + rawSize) return rawPointer + (rva - virtualAddress);
    }
    return static_cast<size_t>(-1);
  };

  std::set<std::string> imported;
  size_t descriptor = offsetOf(importRva);
  for (int i = 0; i < 64 && pe.Has(descriptor, 20); ++i, descriptor += 20) {
    DWORD nameRva = pe.Dword(descriptor + 12);
    if (nameRva == 0) break;
    std::string name;
    for (size_t at = offsetOf(nameRva); pe.Has(at, 1) && pe.bytes[at] != 0; ++at)
      name += static_cast<char>(toupper(pe.bytes[at]));
    imported.insert(name);
  }
  CHECK_EQ(imported, (std::set<std::string>{"KERNEL32.DLL", "USER32.DLL"}));
}

// ---- The image at another base ----

// Address space layout randomisation moves the stub: the loader must find
// its relocations through the data directory wherever the file keeps them.
// A loader need not move an executable it maps as a library (Wine's does
// not), so a copy marked as a library is mapped while the stub's preferred
// base is taken: every fixup listed there must then hold the file's value
// moved by the same distance, every other byte of each section the file's
// own, each section have the protection its flags ask, and the resources be
// found in the moved image.
void CheckMovedImage(const std::string& path, const ProgramRow& program) {
  check::Topic() = std::string(program.name) + " image at another base";
  PeView pe = {ReadWholeFile(path)};
  size_t nt = pe.Dword(0x3C);
  WORD sections = pe.Word(nt + 6);
  size_t optional = nt + 24;
  size_t table = optional + pe.Word(nt + 20);
  DWORD preferred = pe.Dword(optional + 28);
  DWORD imageBytes = pe.Dword(optional + 56);
  size_t relocationEntry = optional + 96 + 8 * IMAGE_DIRECTORY_ENTRY_BASERELOC;
  DWORD relocationRva = pe.Dword(relocationEntry);
  DWORD relocationBytes = pe.Dword(relocationEntry + 4);
  CHECK((pe.Word(nt + 22) & IMAGE_FILE_RELOCS_STRIPPED) == 0);
  CHECK((pe.Word(optional + 70) & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE) != 0);
  if (!CHECK(relocationRva != 0 && relocationBytes != 0 && relocationBytes <= imageBytes &&
             relocationRva <= imageBytes - relocationBytes))
    return;

  char folder[MAX_PATH], library[MAX_PATH];
  if (!CHECK(GetTempPathA(sizeof folder, folder) != 0 && GetTempFileNameA(folder, "stb", 0, library) != 0)) return;
  std::vector<BYTE> marked = pe.bytes;
  marked[nt + 22] |= IMAGE_FILE_DLL & 0xFF;
  marked[nt + 23] |= IMAGE_FILE_DLL >> 8;
  HANDLE file = CreateFileA(library, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  bool saved = file != INVALID_HANDLE_VALUE && WriteFile(file, marked.data(), marked.size(), &written, nullptr) &&
               written == marked.size();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  // The preferred base is taken: by this program as a rule, else by the
  // reservation.
  void* held = VirtualAlloc(reinterpret_cast<void*>(static_cast<uintptr_t>(preferred)), imageBytes,
                            MEM_RESERVE, PAGE_NOACCESS);
  HMODULE module = saved ? LoadLibraryExA(library, nullptr, DONT_RESOLVE_DLL_REFERENCES) : nullptr;
  if (held != nullptr) VirtualFree(held, 0, MEM_RELEASE);
  if (!CHECK(module != nullptr)) {
    DeleteFileA(library);
    return;
  }
  const BYTE* image = reinterpret_cast<const BYTE*>(module);
  DWORD moved = static_cast<DWORD>(reinterpret_cast<uintptr_t>(image)) - preferred;
  CHECK(moved != 0);

  // The blocks as the moved image holds them: a page's address and size,
  // then 16-bit entries, each a type and an offset in that page.
  std::set<DWORD> fixups;
  DWORD at = 0;
  while (at + 8 <= relocationBytes) {
    DWORD page, blockBytes;
    memcpy(&page, image + relocationRva + at, 4);
    memcpy(&blockBytes, image + relocationRva + at + 4, 4);
    if (!CHECK(blockBytes >= 8 && blockBytes % 4 == 0 && blockBytes <= relocationBytes - at)) break;
    for (DWORD entry = at + 8; entry < at + blockBytes; entry += 2) {
      WORD value;
      memcpy(&value, image + relocationRva + entry, 2);
      if (value >> 12 == IMAGE_REL_BASED_HIGHLOW)
        fixups.insert(page + (value & 0xFFF));
      else
        CHECK_EQ(value >> 12, IMAGE_REL_BASED_ABSOLUTE);  // the padding to 32 bits
    }
    at += blockBytes;
  }
  CHECK_EQ(at, relocationBytes);
  CHECK(!fixups.empty());

  size_t unlike = 0, fixed = 0;
  for (WORD i = 0; i < sections; ++i) {
    size_t section = table + 40 * i;
    DWORD virtualSize = pe.Dword(section + 8), virtualAddress = pe.Dword(section + 12);
    DWORD rawSize = pe.Dword(section + 16), rawPointer = pe.Dword(section + 20);
    DWORD flags = pe.Dword(section + 36);
    DWORD stored = std::min(virtualSize, rawSize);
    if (!CHECK(pe.Has(rawPointer, stored))) continue;
    // What the loader reads stays as the file has it once it is done.
    if (relocationRva - virtualAddress < virtualSize) CHECK((flags & IMAGE_SCN_MEM_WRITE) == 0);
    for (DWORD offset = 0; offset < stored;) {
      const BYTE* file = pe.bytes.data() + rawPointer + offset;
      const BYTE* loaded = image + virtualAddress + offset;
      if (fixups.count(virtualAddress + offset) != 0 && offset + 4 <= stored) {
        DWORD before, after;
        memcpy(&before, file, 4);
        memcpy(&after, loaded, 4);
        unlike += after != before + moved;
        ++fixed;
        offset += 4;
      } else {
        unlike += *file != *loaded;
        ++offset;
      }
    }
    MEMORY_BASIC_INFORMATION memory;
    if (!CHECK(VirtualQuery(image + virtualAddress, &memory, sizeof memory) == sizeof memory)) continue;
    // A writable section of an image is mapped copy-on-write.
    DWORD wanted = flags & IMAGE_SCN_MEM_EXECUTE
                       ? (flags & IMAGE_SCN_MEM_WRITE ? PAGE_EXECUTE_WRITECOPY : PAGE_EXECUTE_READ)
                       : (flags & IMAGE_SCN_MEM_WRITE ? PAGE_WRITECOPY : PAGE_READONLY);
    if (!CHECK_EQ(memory.Protect, wanted)) printf("  section %u\n", i);
  }
  CHECK_EQ(unlike, static_cast<size_t>(0));
  CHECK_EQ(fixed, fixups.size());
  CheckManifest(module, program);
  FreeLibrary(module);
  DeleteFileA(library);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    printf("usage: resource_check STUB.exe Merovin|Poradex\n");
    return 2;
  }
  const ProgramRow* program = nullptr;
  for (const ProgramRow& row : kPrograms)
    if (_stricmp(row.name, argv[2]) == 0) program = &row;
  if (program == nullptr) {
    printf("unknown program %s\n", argv[2]);
    return 2;
  }
  std::string path = WindowsPath(argv[1]);

  check::Topic() = std::string(program->name) + " file";
  WIN32_FILE_ATTRIBUTE_DATA attributes;
  if (!CHECK(GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &attributes))) {
    printf("cannot read %s\n", path.c_str());
    return check::Summary();
  }
  DWORD fileSize = attributes.nFileSizeLow;
  // Every self-extracting file carries the stub: it stays within 36 KiB.
  CHECK(attributes.nFileSizeHigh == 0 && fileSize <= 36864);

  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (CHECK(module != nullptr)) {
    CheckStrings(module, *program, fileSize);
    CheckDialogs(module, *program);
    CheckIcon(module, *program);
    CheckManifest(module, *program);
    FreeLibrary(module);
  }
  CheckImage(path, *program);
  CheckMovedImage(path, *program);
  return check::Summary();
}
