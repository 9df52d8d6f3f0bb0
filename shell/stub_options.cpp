#include "stub_options.h"

MakerOptions gMakerOptions;

namespace {

// The most bytes a block may have, read at once: the block lies within
// them whatever its length, and the reads take no code to size them.
uint8_t gBlockBytes[kMakerOptionsMaxBytes];
char16_t gOptionTexts[MakerOptionsTextUnits(kMakerOptionsMaxBytes)];

}  // namespace

void LoadMakerOptions(SfxFile file, int64_t archiveStart) {
  // Set here rather than as initial values: those would take a data section
  // of the stubs' file.
  for (const char16_t*& text : gMakerOptions.text) text = u"";
  uint32_t bytes = archiveStart < kMakerOptionsMaxBytes ? static_cast<uint32_t>(archiveStart) : kMakerOptionsMaxBytes;
  if (bytes < kMakerOptionsTrailerBytes || SeekFileTo(file, archiveStart - bytes) < 0 ||
      ReadFileBytes(file, gBlockBytes, bytes) != bytes)
    return;
  const uint8_t* end = gBlockBytes + bytes;
  uint32_t blockBytes =
      MakerOptionsBlockBytes(*reinterpret_cast<const uint8_t(*)[kMakerOptionsTrailerBytes]>(end - kMakerOptionsTrailerBytes));
  MakerOptions read;
  if (blockBytes != 0 && blockBytes <= bytes && ReadMakerOptions(end - blockBytes, blockBytes, gOptionTexts, read))
    gMakerOptions = read;
}

namespace {

// The names of the folders a destination may start with, between their
// percent signs, in upper case, in DestinationBase order from
// DestinationTemp.
const char kFolderNames[] = "TEMP\0LOCALAPPDATA\0PROGRAMFILES\0DESKTOP\0";

// The text at `text` is "%NAME%" and then its end or a separator: the rest
// behind the separators, or null.
const char16_t* AfterName(const char16_t* text, const char* name) {
  int length = TextLength(name);
  if (*text++ != '%' || !SameLetters(text, name, length)) return nullptr;
  text += length;
  if (*text++ != '%' || (*text != 0 && !IsPathSeparator(*text))) return nullptr;
  while (IsPathSeparator(*text)) ++text;
  return text;
}

}  // namespace

DestinationForm ClassifyDestination(const char16_t* text) {
  DestinationForm form = {DestinationUnknown, text};
  if (text[0] == '%') {
    uint8_t base = DestinationTemp;
    for (const char* name = kFolderNames; *name != 0; name += TextLength(name) + 1, ++base) {
      const char16_t* rest = AfterName(text, name);
      if (rest != nullptr) return DestinationForm{static_cast<DestinationBase>(base), rest};
    }
    return form;
  }
  bool onDrive = text[0] != 0 && text[1] == ':';
  if ((onDrive && IsPathSeparator(text[2])) || (IsPathSeparator(text[0]) && IsPathSeparator(text[1])))
    form.base = DestinationAsGiven;
  else if (text[0] != 0 && !onDrive && !IsPathSeparator(text[0]))
    form.base = DestinationBesideProgram;
  return form;
}

bool FolderUnder(const char16_t* rest, char16_t* base, char16_t* folder, int capacity) {
  // A ".." of the rest would take away the empty part behind the separator.
  int length = WideLength(base);
  while (length > 3 && IsPathSeparator(base[length - 1])) base[--length] = 0;
  return AbsoluteFolder(rest, base, folder, capacity);
}

namespace {

// A placed member's path as IsRunMember forms it.
char16_t gFormedName[kPathUnits];

}  // namespace

bool IsRunMember(const char16_t* storedName, const char16_t* run) {
  gFormedName[0] = 0;
  return AppendMemberPath(storedName, gFormedName, kPathUnits) && SameWide(gFormedName + 1, run);
}

void RunBoxText(const char16_t* member, char16_t* text, int capacity) {
  text[0] = 0;
  AppendAsciiToWide("&Run ", text, capacity);
  int at = WideLength(text);
  for (; *member != 0 && at + 2 < capacity; ++member) {
    char16_t unit = *member == '/' ? u'\\' : *member;
    if (unit == '&') text[at++] = unit;
    text[at++] = unit;
  }
  text[at] = 0;
}

bool RunCommandLine(const char16_t* path, const char16_t* arguments, char16_t* line, int capacity) {
  line[0] = 0;
  bool fits = AppendAsciiToWide("\"", line, capacity) && AppendWide(path, line, capacity) &&
              AppendAsciiToWide("\"", line, capacity);
  if (arguments[0] != 0) fits = fits && AppendAsciiToWide(" ", line, capacity) && AppendWide(arguments, line, capacity);
  return fits;
}
