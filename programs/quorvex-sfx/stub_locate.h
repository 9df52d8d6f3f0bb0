// Finding the archive in a self-extracting file as the stub itself does:
// at the stub length its string table records.
#pragma once
#include <stdint.h>

#include "sfx_programs.h"

// Where an archive lies and which program reads it.
struct ArchivePlace {
  const SfxProgram* program;
  int32_t archiveStart;  // 0 for a bare archive file
  uint64_t fileSize;
};

enum PlaceOutcome {
  PlaceFound,
  PlaceUnreadable,     // the file cannot be opened
  PlaceNotAnArchive,   // neither an archive nor a self-extractor of ours
  PlaceBareStub,       // a stub with nothing appended
  PlaceWrongFormat,    // a stub with the other format's archive behind it
};

struct PlaceResult {
  PlaceOutcome outcome;
  ArchivePlace place;  // for PlaceWrongFormat: the stub's program and its recorded length
  const SfxProgram* archiveProgram;  // PlaceWrongFormat: the program the archive is for
  uint32_t systemError;              // PlaceUnreadable: why (LastSystemError)
};

// A bare archive (ARJ or LZH by its first bytes), or a self-extracting file.
PlaceResult PlaceArchive(const char* path, bool archiveOnly);

// String-table entry `id` of a Windows executable read as a decimal number
// (ParseDecimal); -1 when the file has no such entry. Exposed for tests.
int32_t RecordedNumber(SfxFile file, uint16_t id);

// Where string-table entry `id` of a Windows executable held in memory keeps
// its text: the file offset of its first UTF-16 unit, and its units.
struct StringEntryPlace {
  uint32_t fileOffset;
  uint32_t units;
};
bool LocateStringEntry(const uint8_t* image, uint32_t bytes, uint16_t id, StringEntryPlace* place);
