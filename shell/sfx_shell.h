// The self-extractor shell: the process-wide state, what a format supplies
// to the shell, and the platform-neutral shell operations (paths, member
// input and output). Window code is declared in sfx_windows.h.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "sfx_platform.h"

// A function the stubs keep as one called copy: neither inlined nor
// specialised for a constant argument (GCC's clones; clang makes none).
#if defined(__clang__)
#define SFX_ONE_COPY __attribute__((noinline))
#else
#define SFX_ONE_COPY __attribute__((noinline, noclone))
#endif

enum OverwriteMode : uint8_t {
  OverwriteAll = 0,
  SkipExisting = 1,
  ConfirmEach = 2,
};

// How a header-walk step ends: WalkGoOn, or the reason the walk stops
// there, which the driver turns into what the user is told. For OpenWalk,
// WalkGoOn means "ready"; for NextMember it means "member": SfxState::member
// is filled and the archive file stands at the member's data. The header
// walks tell the user nothing themselves.
enum WalkOutcome : uint8_t {
  WalkGoOn = 0,
  // No header follows: the end marker, the closing zero byte, the end of
  // the file, or no header of the format where one is looked for.
  WalkEnd = 1,
  WalkNoName = 2,  // a header whose name is empty
  // The archive is damaged from here on: a header fails its checksum or
  // cannot be read; the walk never reports success.
  WalkDamaged = 3,
  WalkGarbled = 4,      // a header garbled with a password
  WalkSplitVolume = 5,  // a member that goes on in another volume, or began in one
  // The walk engine's own: the seek to the archive start failed.
  WalkUnreachable = 6,
  // A member whose header reads well runs past the end of the file: the
  // archive was cut short. SfxState::member holds what the header says. The
  // user is told of damage, as for WalkDamaged.
  WalkCutShort = 7,
};

// Stored names carry an LZH directory prefix in front of the name, and ARJ
// names may fill most of a 2600-byte header.
const int kStoredNameBytes = 8192;
// The longest path the system takes, in UTF-16 units, and its NUL.
const int kPathUnits = 32768;
const int kCurrentHeaderBytes = 34;

struct MemberHeader {
  char storedName[kStoredNameBytes];  // 8-bit characters as stored, NUL-terminated
  // The stored name decoded once (FormatHooks::DecodeName), NUL-terminated.
  // No decoding makes more units than bytes, so it always fits.
  char16_t name[kStoredNameBytes];
  // The stored name filled its buffer and may have been cut: no path is
  // formed from it.
  bool nameCut;
  uint8_t method;                     // ARJ method byte or LZH method letter
  uint64_t compressedSize;            // the member's data bytes in the archive
  uint64_t originalSize;              // the bytes its decoded stream must have
  uint32_t checksum;  // CRC-32 (ARJ) or CRC-16 widened with zeros (LZH)
  uint16_t dosTime;
  uint16_t dosDate;
  bool hasUtcTime;       // the format stores a UTC time: use utcFileTime
  uint64_t utcFileTime;  // 100 ns units since 1601-01-01, UTC
  // File times (UTC, as utcFileTime) that some headers store beside the
  // modification time; 0 when the header has none.
  uint64_t creationFileTime;
  uint64_t accessFileTime;
  bool isFolder;  // writes no file; the folder is created instead
  bool isLink;    // a symbolic link: never created
  // Absolute positions in the program's file; nextHeaderPosition is -1 when
  // no header can follow.
  int64_t headerPosition;
  int64_t dataPosition;
  int64_t nextHeaderPosition;
};

struct ArchiveInput {
  uint64_t remaining;  // compressed bytes of the member not yet delivered
  uint8_t* buffer;    // a chunk and 2 spare bytes, obtained by DecodeMember
  uint16_t position;  // index of the byte delivered last
  uint32_t filled;    // count the last read put into buffer
  // Bytes delivered as 0 after the member's bytes ran out (the member ended,
  // or the file did before it); saturates instead of wrapping.
  uint32_t bytesPastEnd;
  // The member's first bytes where the walk has read them already with its
  // header, the file standing right behind them: the member's reads take
  // these first. Set by the walk for the member it has just found, cleared
  // when DecodeMember ends and by any SeekArchive.
  const uint8_t* ahead;
  uint32_t aheadBytes;
  SfxFile file;  // the program's own file, standing at the member's data
};

// The bytes a 16-bit bit reader may have taken past the member's end while
// it still holds unread bits of the member: more than this, and some bit it
// handed out came from beyond the member.
const uint32_t kBitReaderLookAheadBytes = 2;

const uint32_t kArchiveChunkBytes = 32768;
const uint32_t kArchiveInputBufferBytes = kArchiveChunkBytes + 2;

// How a method routine ends a member, and so how DecodeMember does. Every
// outcome but DecodeIntact fails the member whatever its checksum says.
enum DecodeStatus : uint8_t {
  DecodeIntact = 0,          // exactly the original size produced (DecodeMember: checksum matched)
  DecodeDamaged = 1,         // the data break the format or contradict the header's sizes
  DecodeInputExhausted = 2,  // the member's compressed bytes ended before its original size
  DecodeWriteFailed = 3,     // the output file took fewer bytes than it was given
  DecodeChecksumFailed = 4,  // DecodeMember only: decoded in full, checksum differs
  DecodeUnsupported = 5,     // the routine has no variant for the member's method
  DecodeStopped = 6,         // the user asked the walk to stop while the member was written
};

struct OutputProgress;

// A format that writes a member's stream in another form (the checksum
// still covers the stream) takes the decoded bytes here: `take` is given
// its own record, and no bytes when the member ends; it returns the count
// it took, less when a write to `file` fell short.
struct MemberSink {
  uint32_t (*take)(MemberSink& sink, SfxFile file, const uint8_t* bytes, uint32_t count);
};

// Where a member's decoded bytes go: the output file (or a sink), the
// running checksum over what was written, and the window side's progress.
struct MemberOutput {
  SfxFile file;
  MemberSink* sink;  // null: the bytes go straight to `file`
  uint32_t (*fold)(const void* table, uint32_t running, const uint8_t* bytes, int32_t count);
  const void* checksumTable;
  uint32_t checksum;  // the running value
  bool failed;        // a write fell short, or a stop was asked for
  uint32_t error;     // the system's code for the first short write; 0 when it gave none
  OutputProgress* progress;
};

// What the static-Huffman loop's rows differ in: the position alphabet.
struct PositionAlphabet {
  uint8_t count;            // positionCount
  uint8_t countBits;        // positionCountBits
  uint8_t lengthsAccepted;  // most position lengths a block may send
};

struct MethodEntry;

// Everything a method routine works with for one member, handed to it by
// reference: it reads no process-wide state.
struct MemberContext {
  const MethodEntry* method;
  uint64_t originalSize;
  uint64_t compressedSize;
  ArchiveInput* input;  // bounded by the member's compressed size
  uint8_t* window;      // method->windowBytes, filled with method->windowFill
  uint8_t* work;        // method->workBytes for the routine's tables, as the last member left them
  MemberOutput* output;
};

typedef DecodeStatus (*MemberDecoder)(MemberContext& member);

// One row of a format's method dispatch table: everything a method needs.
struct MethodEntry {
  uint8_t method;
  MemberDecoder decode;
  // The routine's tables and buffers: DecodeMember obtains a block of this
  // many bytes before the call and releases it after.
  uint32_t workBytes;
  // Non-zero: DecodeMember obtains a window of this many bytes, filled with
  // windowFill, before the call and releases it after.
  uint32_t windowBytes;
  uint8_t windowFill;
  PositionAlphabet positions;  // the static-Huffman rows only
};

// The member being written under the dialog: how far it has come, and
// whether the user asked the walk to stop.
struct OutputProgress {
  uint64_t written;    // the member's bytes written so far
  uint32_t servedAt;   // tick of the last time the window side was served
  // Set by the window side while it writes a member under the dialog: the
  // output path calls it every serveEveryMs. Null elsewhere (listing, the
  // native tools).
  void (*serve)(uint32_t now);
  uint32_t serveEveryMs;
  bool stopRequested;  // the routine stops at its next chunk written; the member fails
};

struct FormatHooks {
  uint16_t stubLengthStringId;
  const char* noArchiveCaption;
  const char* noArchiveMessage;
  uint16_t checksumTableBytes;
  void (*BuildChecksumTable)(void* table);
  // Folds bytes, first to last, into the running value through the format's
  // per-byte step (UpdateCrc32 or UpdateCrc16).
  uint32_t (*FoldChecksum)(const void* table, uint32_t running, const uint8_t* bytes,
                           int32_t count);
  uint32_t checksumInitial;
  bool (*ChecksumMatches)(uint32_t running, uint32_t stored);
  uint16_t headerBufferBytes;
  WalkOutcome (*OpenWalk)();  // null when the first header is at archiveStart
  WalkOutcome (*NextMember)();
  // Turns member.storedName into member.name; the driver runs it right
  // after NextMember.
  void (*DecodeName)();
  void (*SkipMember)();
  // The method dispatch table, ended by a row whose decode is null. A method
  // not in it is unsupported. Not consulted for folder members.
  const MethodEntry* methods;
};

struct SfxState {
  const FormatHooks* hooks;
  void* instance;  // module instance handle
  SfxFile archiveFile;
  int64_t archiveStart;  // 0: no archive attached
  int64_t filePosition;  // where the last absolute seek went, -1 when it failed
  // SeekArchive's calls so far: a walk that shares one read between its
  // steps checks by it that nothing moved the file in between.
  uint32_t archiveSeeks;
  void* checksumTable;
  uint32_t runningChecksum;
  ArchiveInput archiveInput;
  SfxFile outputFile;
  bool outputFailed;  // a write of the current member fell short, or a stop was asked for
  uint32_t outputError;  // the system's error code for the first short write; 0 when it gave none
  alignas(4) uint8_t currentHeader[kCurrentHeaderBytes];  // ArjHeaderRecord or LzhFixedHeader
  MemberHeader member;
  OverwriteMode overwriteMode;
  bool overwriteAnswer;
  const char16_t* promptName;  // the name the overwrite question shows
  // Absolute and normalised; the file layer adds the long form.
  char16_t destinationFolder[kPathUnits];
  void* mainWindow;
  int32_t lastFoundIndex;
  bool namesHavePaths;
  bool walkRunning;       // holds off a second walk while one runs
  uint8_t* headerBuffer;  // the walk's header buffer (headerBufferBytes)
  // Null: a member's decoded bytes go straight to outputFile; else the
  // format's sink for the member the walk has just found.
  MemberSink* memberSink;
  OutputProgress progress;
};

extern SfxState gSfx;

// True once the member's decoding cannot come to any good: its input is
// exhausted beyond the reader's look-ahead, or a write failed.
inline bool MemberMustStop(const MemberContext& member, uint32_t lookAheadBytes = kBitReaderLookAheadBytes) {
  return member.input->bytesPastEnd > lookAheadBytes || member.output->failed;
}

// The outcome of a routine that stopped early, or that ended with its
// original size produced (`finished`).
inline DecodeStatus StatusAfterDecoding(const MemberContext& member, bool finished,
                                        uint32_t lookAheadBytes = kBitReaderLookAheadBytes) {
  if (member.output->failed) return DecodeWriteFailed;
  if (member.input->bytesPastEnd > lookAheadBytes) return DecodeInputExhausted;
  return finished ? DecodeIntact : DecodeDamaged;
}

// Little-endian field reads from header bytes.
inline uint16_t ReadLe16(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}
inline uint32_t ReadLe32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// A Unix time (seconds since 1970, UTC) as a file time.
inline uint64_t FileTimeFromUnixTime(uint32_t seconds) {
  const uint64_t kUnixEpochInFileTimeSeconds = 11644473600ull;  // 1601-01-01 to 1970-01-01
  const uint64_t kFileTimeTicksPerSecond = 10000000ull;
  return (seconds + kUnixEpochInFileTimeSeconds) * kFileTimeTicksPerSecond;
}

// ---- Path text (path_text.cpp) ----
// Results are written into caller buffers of at least `capacity` units and
// always NUL-terminated.
int TextLength(const char* text);
void TextFromBuffer(const uint8_t* bytes, uint16_t count, char* text, int capacity);
void AppendBackslash(char* text, int capacity);
void AppendText(const char* tail, char* text, int capacity);
// The decimal number at the start of a text; reading stops at the first
// non-digit, and a text without leading digits gives 0.
int32_t ParseDecimal(const char* text);

int WideLength(const char16_t* text);
// ASCII letters in upper case, every other unit as it is.
char16_t UpperAscii(char16_t c);
// The first `count` units of `text` are the ASCII `upper` in any case; a
// shorter text differs at its end.
bool SameLetters(const char16_t* text, const char* upper, int count);
// False, with `text` unchanged, when the tail does not fit.
bool AppendWide(const char16_t* tail, char16_t* text, int capacity);
bool AppendAsciiToWide(const char* tail, char16_t* text, int capacity);
bool IsPathSeparator(char16_t c);
// Unit for unit, case included.
bool SameWide(const char16_t* one, const char16_t* other);
// The part of a path after its last "\" or "/".
const char16_t* NamePart(const char16_t* path);
// False, with `text` unchanged, when the digits do not fit.
bool AppendDecimal(uint32_t value, char16_t* text, int capacity);
// The characters that reorder the text around them (U+202A to U+202E,
// U+2066 to U+2069): in a name they make "invoice<U+202E>txt.exe" read as a
// text file.
bool HoldsBidiControl(const char16_t* text);
// `text` as it is to be shown, into `shown`: each such character becomes
// its visible mark "<U+202E>". Cut where `shown` is full.
void MarkBidiControls(const char16_t* text, char16_t* shown, int capacity);
// Why a member's name is refused, and the part of it that is: `start` and
// `length` count UTF-16 units of the name. The first rules are the path
// check's (FindLeavingPart); the others the walk engine's, for a name from
// which no path is formed.
enum NameRule : uint8_t {
  NameAccepted = 0,
  NameLeadsUp,        // a component Windows reads as the parent folder once it strips trailing dots and spaces
  NameNamesDevice,    // a component naming a DOS device, whatever its extension: the part is the device name
  NameHoldsColon,     // a drive, a stream
  NameHoldsControl,   // a character below U+0020
  NameHoldsReserved,  // one of < > " | ? *
  NameOverlongPart,   // a component longer than a file system takes: the part is that component
  NameCut,            // the stored name filled the walk's buffer and may have been cut
  NameLeavesNothing,  // nothing but separators, dots and spaces
  NameNoRoom,         // the path would be longer than the system takes
};
struct NameRefusal {
  NameRule rule;
  int32_t start;
  int32_t length;
};
// The first part of a member's name (the stored path, or the bare name) that
// would lead out of the destination folder or open something else than a
// file: a parent-folder component, a DOS device, a colon, a control
// character or one of < > " | ? *. NameAccepted when there is none.
NameRefusal FindLeavingPart(const char16_t* name);
inline bool PathLeavesFolder(const char16_t* name) { return FindLeavingPart(name).rule != NameAccepted; }
// The first component longer than a file system takes (255 units once
// trailing dots and spaces go), as NameOverlongPart; NameAccepted when none is.
NameRefusal FindOverlongPart(const char16_t* name);
inline bool HoldsOverlongName(const char16_t* name) { return FindOverlongPart(name).rule != NameAccepted; }
// Nothing but separators, dots and spaces, all of which a path leaves out.
bool NamesNoFolder(const char16_t* name);
// Appends "\" and the name's components to a folder path: leading, doubled
// and trailing separators, "." components and the trailing dots and spaces
// Windows would strip go. False, with `path` unchanged, when nothing is
// left of the name or the result does not fit. Run on names that pass
// PathLeavesFolder.
bool AppendMemberPath(const char16_t* name, char16_t* path, int capacity);
// The folder a user typed as an absolute, normalised path: relative to
// `current` (the current folder), "\\" separators only, no "." or ".."
// components, no trailing separator but after a drive. A path in the long
// form already is taken as it stands. False when the result does not fit.
bool AbsoluteFolder(const char16_t* typed, const char16_t* current, char16_t* folder, int capacity);
// "\\?\..." or the device form "\\.\...", which the system takes as given.
bool IsLongForm(const char16_t* path);
// A drive or UNC path in the form the system takes at any length:
// "\\?\C:\x", "\\?\UNC\server\share\x"; other paths as they stand.
bool LongPathForm(const char16_t* path, char16_t* out, int capacity);

// ---- Member names (member_name.cpp) ----
// Decodes well-formed UTF-8 into UTF-16 units; -1 when the bytes are not
// well-formed (overlong forms, surrogates and values past U+10FFFF included).
int DecodeUtf8(const uint8_t* bytes, int count, char16_t* units, int capacity);
// True when the bytes read as a Japanese Shift-JIS name: well-formed, no
// half-width katakana, and every double-byte character kana, kanji or one
// of the marks written with them.
bool ReadsAsJapaneseShiftJis(const uint8_t* bytes, int count);
// Decodes member.storedName into member.name: UTF-8 when the bytes are
// well-formed UTF-8 with non-ASCII characters, else Japanese Shift-JIS where
// the format's makers wrote it (`mayBeShiftJis`) and the bytes read so, else
// the OEM code page.
void DecodeMemberName(bool mayBeShiftJis);

// The row of the dispatch table for a method, or null when unsupported.
const MethodEntry* FindMethod(uint8_t method);
// Runs the method routine over the current member: the archive file stands
// at the member's data and outputFile is open. Builds the member's context
// from the shell's state (the input count, the initial checksum, the
// buffers the row asks for), and afterwards leaves the running checksum,
// outputFailed and outputError in SfxState.
// DecodeIntact only when the routine completed and the checksum matches; a
// short write reports DecodeWriteFailed whatever the routine returned.
DecodeStatus DecodeMember(const MethodEntry& entry);

// The blocks a member is decoded in: the input chunk (kArchiveInputBufferBytes,
// or 2 more than a smaller member's compressed size), the window and the
// routine's work block, each as large as the row asks at least.
struct MemberBlocks {
  uint8_t* input;
  uint8_t* window;
  uint8_t* work;
};
// DecodeMember in blocks the caller holds: what it runs between obtaining
// and releasing them, for a caller that decodes many members in the same.
DecodeStatus DecodeMemberIn(const MethodEntry& entry, const MemberBlocks& blocks);

// ---- Member input and output (member_io.cpp) ----
void SeekArchive(int64_t offset);
void ResetArchiveInput(ArchiveInput& input);
uint8_t ReadArchiveByte(ArchiveInput& input);
// The member's next compressed byte for the decoders that read no bits
// ahead; false once the member's bytes are used up or the file ends first.
bool NextMemberByte(ArchiveInput& input, uint8_t* byte);
DecodeStatus CopyStoredMember(MemberContext& member);
// Writes to the output file (or its sink) and feeds the checksum with what
// was written; false (and `failed` set) when the file took fewer bytes or
// the user asked to stop (progress->stopRequested): either way the member
// has failed and the routine stops.
bool WriteOutput(MemberOutput& output, const uint8_t* bytes, int32_t count);
void FeedChecksum(MemberOutput& output, const uint8_t* bytes, int32_t count);
// The window side is served at most this often between members, and from
// the output path at least this often while a member is written.
const uint32_t kServeIntervalMs = 50;
// The whole percent of `total` that `done` makes, at most 100; 0 for an
// empty total. Above 16 MiB both are scaled down alike, which may lift the
// share by one.
uint32_t SharePercent(uint64_t done, uint64_t total);
