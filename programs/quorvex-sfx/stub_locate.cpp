// A self-extracting file is our stub followed by an archive. Which stub it
// is: the embedded stubs' bytes tell for files made from this build; for
// any other build, the format of the bytes found at each stub's recorded
// length, or, for a bare stub of another build (the file is exactly its
// recorded length), the program's own no-archive message in its bytes. The recorded lengths come from the file's own string table, read
// from its resource section (type 6, block 1 holds entries 0 to 15, each a
// 16-bit length and that many UTF-16 units).
#include "stub_locate.h"

#include <string.h>

#include "console.h"

namespace {

const uint16_t kMerovinLengthId = 3;
const uint16_t kPoradexLengthId = 4;
const uint32_t kResourceSectionLimit = 1u << 20;
const uint32_t kStringType = 6;

uint32_t ReadAt(SfxFile file, uint32_t offset, void* bytes, uint32_t count) {
  if (SeekFileTo(file, offset) < 0) return 0;
  return ReadFileBytes(file, bytes, count);
}

// A PE image to read: a file, or bytes in memory (a stub `make` is about
// to write).
struct ImageSource {
  SfxFile file;
  const uint8_t* bytes;  // when file is kInvalidFile
  uint32_t size;
  uint32_t Read(uint32_t offset, void* out, uint32_t count) const {
    if (file != kInvalidFile) return ReadAt(file, offset, out, count);
    if (offset >= size) return 0;
    if (count > size - offset) count = size - offset;
    memcpy(out, bytes + offset, count);
    return count;
  }
};

// Bounds-checked reads inside one loaded block of bytes.
struct Bytes {
  const uint8_t* data;
  uint32_t size;
  bool Has(uint32_t offset, uint32_t count) const { return offset <= size && count <= size - offset; }
  uint16_t Le16(uint32_t offset) const { return Has(offset, 2) ? ReadLe16(data + offset) : 0; }
  uint32_t Le32(uint32_t offset) const { return Has(offset, 4) ? ReadLe32(data + offset) : 0; }
};

// The resource section as loaded: its bytes and where they come from.
struct ResourceSection {
  uint8_t* bytes;
  uint32_t size;
  uint32_t virtualAddress;  // of the resource directory, the loaded bytes' first
  uint32_t fileOffset;      // of the loaded bytes' first
};

bool LoadResourceSection(const ImageSource& file, ResourceSection* section) {
  uint8_t header[0x200];
  uint32_t got = file.Read(0, header, sizeof header);
  Bytes dos = {header, got};
  if (got < 0x40 || header[0] != 'M' || header[1] != 'Z') return false;
  uint32_t pe = dos.Le32(0x3C);
  uint8_t coff[24 + 240];
  got = file.Read(pe, coff, sizeof coff);
  Bytes headers = {coff, got};
  if (!headers.Has(0, 24) || ReadLe32(coff) != 0x00004550u) return false;  // "PE\0\0"
  uint16_t sectionCount = headers.Le16(6);
  uint16_t optionalBytes = headers.Le16(20);
  uint16_t magic = headers.Le16(24);
  uint32_t directories = magic == 0x20B ? 24 + 112 : 24 + 96;  // PE32+ or PE32
  uint32_t directoryCount = headers.Le32(directories - 4);
  if (magic != 0x10B && magic != 0x20B) return false;
  if (directoryCount < 3 || !headers.Has(directories + 2 * 8, 8)) return false;
  uint32_t resourceAddress = headers.Le32(directories + 2 * 8);
  if (resourceAddress == 0) return false;

  uint32_t sectionTable = pe + 24 + optionalBytes;
  for (uint16_t i = 0; i < sectionCount && i < 96; ++i) {
    uint8_t row[40];
    if (file.Read(sectionTable + 40u * i, row, sizeof row) != sizeof row) return false;
    uint32_t virtualSize = ReadLe32(row + 8);
    uint32_t virtualAddress = ReadLe32(row + 12);
    uint32_t rawSize = ReadLe32(row + 16);
    uint32_t rawOffset = ReadLe32(row + 20);
    uint32_t span = virtualSize > rawSize ? virtualSize : rawSize;
    if (resourceAddress < virtualAddress || resourceAddress - virtualAddress >= span) continue;
    uint32_t skip = resourceAddress - virtualAddress;
    if (skip >= rawSize) return false;
    uint32_t size = rawSize - skip;
    if (size > kResourceSectionLimit) size = kResourceSectionLimit;
    section->bytes = static_cast<uint8_t*>(AllocateBlock(size));
    section->size = file.Read(rawOffset + skip, section->bytes, size);
    section->virtualAddress = resourceAddress;
    section->fileOffset = rawOffset + skip;
    return true;
  }
  return false;
}

// The entry with `id` in the resource directory at `offset`, or the first
// entry when `id` is 0; its offset field (high bit: a subdirectory).
bool FindResourceEntry(const Bytes& section, uint32_t offset, uint32_t id, uint32_t* target) {
  if (!section.Has(offset, 16)) return false;
  uint32_t named = section.Le16(offset + 12);
  uint32_t numbered = section.Le16(offset + 14);
  for (uint32_t i = 0; i < named + numbered; ++i) {
    uint32_t entry = offset + 16 + 8 * i;
    if (!section.Has(entry, 8)) return false;
    if (i < named) continue;  // named entries come first; ours are numbered
    if (id == 0 || section.Le32(entry) == id) {
      *target = section.Le32(entry + 4);
      return true;
    }
  }
  return false;
}

bool FindSubdirectory(const Bytes& section, uint32_t offset, uint32_t id, uint32_t* subdirectory) {
  uint32_t target;
  if (!FindResourceEntry(section, offset, id, &target) || (target & 0x80000000u) == 0) return false;
  *subdirectory = target & 0x7FFFFFFFu;
  return true;
}

// String-table entry `id` in the loaded section: the section offset of its
// first unit, and its units.
bool FindStringEntry(const ResourceSection& loaded, uint16_t id, uint32_t* unitsAt, uint32_t* units) {
  Bytes section = {loaded.bytes, loaded.size};
  uint32_t types = 0, blocks, languages, dataEntry;
  if (!FindSubdirectory(section, types, kStringType, &blocks) ||
      !FindSubdirectory(section, blocks, id / 16u + 1, &languages) ||
      !FindResourceEntry(section, languages, 0, &dataEntry) || (dataEntry & 0x80000000u) != 0 ||
      !section.Has(dataEntry, 8))
    return false;
  uint32_t address = section.Le32(dataEntry);
  uint32_t size = section.Le32(dataEntry + 4);
  uint32_t at = address - loaded.virtualAddress;
  if (address < loaded.virtualAddress || !section.Has(at, size)) return false;
  Bytes block = {loaded.bytes + at, size};
  uint32_t cursor = 0;
  for (uint32_t entry = 0; entry < id % 16u && block.Has(cursor, 2); ++entry) cursor += 2 + 2u * block.Le16(cursor);
  if (!block.Has(cursor, 2)) return false;
  *units = block.Le16(cursor);
  *unitsAt = at + cursor + 2;
  return block.Has(cursor + 2, 2 * *units);
}

}  // namespace

int32_t RecordedNumber(SfxFile file, uint16_t id) {
  ResourceSection loaded = {nullptr, 0, 0, 0};
  if (!LoadResourceSection(ImageSource{file, nullptr, 0}, &loaded)) return -1;
  int32_t number = -1;
  uint32_t unitsAt, units;
  if (FindStringEntry(loaded, id, &unitsAt, &units)) {
    Bytes section = {loaded.bytes, loaded.size};
    char text[16];
    int length = 0;
    for (uint32_t i = 0; i < units && length + 1 < static_cast<int>(sizeof text); ++i) {
      uint16_t unit = section.Le16(unitsAt + 2 * i);
      text[length++] = unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    text[length] = 0;
    number = ParseDecimal(text);
  }
  ReleaseBlock(loaded.bytes);
  return number;
}

bool LocateStringEntry(const uint8_t* image, uint32_t bytes, uint16_t id, StringEntryPlace* place) {
  ResourceSection loaded = {nullptr, 0, 0, 0};
  if (!LoadResourceSection(ImageSource{kInvalidFile, image, bytes}, &loaded)) return false;
  uint32_t unitsAt;
  bool found = FindStringEntry(loaded, id, &unitsAt, &place->units);
  place->fileOffset = loaded.fileOffset + unitsAt;
  ReleaseBlock(loaded.bytes);
  return found;
}

namespace {

const SfxProgram* const kPrograms[] = {&kMerovin, &kPoradex};

const SfxProgram* ProgramAt(SfxFile file, int64_t offset) {
  uint8_t head[8];
  if (offset <= 0 || offset > 0x7FFFFFFF) return nullptr;
  uint32_t got = ReadAt(file, static_cast<uint32_t>(offset), head, sizeof head);
  return ProgramForArchiveBytes(head, got);
}

// The stub the file starts with, when it is one of the embedded ones.
const SfxProgram* EmbeddedStubAtStart(SfxFile file, uint64_t fileSize) {
  for (const SfxProgram* program : kPrograms) {
    if (fileSize < program->stubBytes) continue;
    uint8_t* bytes = static_cast<uint8_t*>(AllocateBlock(program->stubBytes));
    bool same = ReadAt(file, 0, bytes, program->stubBytes) == program->stubBytes;
    for (uint32_t i = 0; same && i < program->stubBytes; ++i) same = bytes[i] == program->stub[i];
    ReleaseBlock(bytes);
    if (same) return program;
  }
  return nullptr;
}

uint16_t LengthIdOf(const SfxProgram* program) {
  return program == &kMerovin ? kMerovinLengthId : kPoradexLengthId;
}

// Both stubs carry both length entries, so the length alone could name the
// wrong program; the message a bare stub shows names the right one.
bool CarriesText(SfxFile file, uint64_t fileSize, const char* text) {
  const uint32_t kLongestStub = 1u << 20;
  if (fileSize > kLongestStub) return false;
  uint32_t size = static_cast<uint32_t>(fileSize);
  uint8_t* bytes = static_cast<uint8_t*>(AllocateBlock(size + 1));
  uint32_t got = ReadAt(file, 0, bytes, size);
  uint32_t length = static_cast<uint32_t>(TextLength(text));
  bool found = false;
  for (uint32_t at = 0; !found && length > 0 && at + length <= got; ++at)
    found = bytes[at] == static_cast<uint8_t>(text[0]) && memcmp(bytes + at, text, length) == 0;
  ReleaseBlock(bytes);
  return found;
}

const SfxProgram* BareStubOfAnotherBuild(SfxFile file, uint64_t fileSize) {
  for (const SfxProgram* program : kPrograms) {
    int32_t length = RecordedNumber(file, LengthIdOf(program));
    if (length > 0 && static_cast<uint64_t>(length) == fileSize &&
        CarriesText(file, fileSize, program->hooks->noArchiveMessage))
      return program;
  }
  return nullptr;
}

PlaceResult PlaceInSelfExtractor(SfxFile file, uint64_t fileSize) {
  PlaceResult result = {PlaceNotAnArchive, {nullptr, 0, fileSize}, nullptr, 0};
  const SfxProgram* stub = EmbeddedStubAtStart(file, fileSize);
  if (stub == nullptr) {
    // Another build of a stub: the format at each recorded length decides.
    for (const SfxProgram* program : kPrograms) {
      int32_t length = RecordedNumber(file, LengthIdOf(program));
      if (ProgramAt(file, length) == program) {
        stub = program;
        break;
      }
    }
    if (stub == nullptr) stub = BareStubOfAnotherBuild(file, fileSize);
    if (stub == nullptr) return result;
  }
  int32_t length = RecordedNumber(file, LengthIdOf(stub));
  if (length <= 0) return result;
  result.place.program = stub;
  result.place.archiveStart = length;
  // As the stub decides it: only a file of exactly the stub length is bare.
  if (fileSize == static_cast<uint64_t>(length)) {
    result.outcome = PlaceBareStub;
    return result;
  }
  // Bytes of neither format are the stub's to judge: its walk finds no header.
  const SfxProgram* archive = ProgramAt(file, length);
  result.archiveProgram = archive;
  result.outcome = archive == nullptr || archive == stub ? PlaceFound : PlaceWrongFormat;
  return result;
}

}  // namespace

PlaceResult PlaceArchive(const char* path, bool archiveOnly) {
  PlaceResult result = {PlaceUnreadable, {nullptr, 0, 0}, nullptr, 0};
  SfxFile file = OpenPathForReading(path);
  if (file == kInvalidFile) {
    result.systemError = LastSystemError();
    return result;
  }
  result.place.fileSize = FileSizeBytes(file);
  uint8_t head[8];
  const SfxProgram* program = ProgramForArchiveBytes(head, ReadAt(file, 0, head, sizeof head));
  if (program != nullptr) {
    result.outcome = PlaceFound;
    result.place.program = program;
  } else if (archiveOnly) {
    result.outcome = PlaceNotAnArchive;
  } else {
    result = PlaceInSelfExtractor(file, result.place.fileSize);
  }
  CloseFileHandle(file);
  return result;
}
