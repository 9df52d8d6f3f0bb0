// What the stubs do with the maker's options (maker_options.h): the block
// read from the program's own file, the forms a destination may take, the
// check box that offers the member to run and its command line. Platform
// neutral, so that the texts are checked natively as the stubs form them;
// what asks the system (the folders a form names, the start of the member)
// is in stub_options_win32.cpp.
#pragma once
#include "maker_options.h"
#include "sfx_shell.h"

// The options of the program that runs, set by LoadMakerOptions: every text
// empty when it finds no block.
extern MakerOptions gMakerOptions;

inline const char16_t* OptionText(MakerOption option) { return gMakerOptions.text[option]; }
inline bool OptionGiven(MakerOption option) { return OptionText(option)[0] != 0; }

// Reads the block that ends at `archiveStart` in `file` into gMakerOptions.
// No block, or one that breaks its own trailer or would begin before the
// file does: no options, as for a stub put in front of an archive by hand.
void LoadMakerOptions(SfxFile file, int64_t archiveStart);

// What a destination folder is taken from.
enum DestinationBase : uint8_t {
  DestinationUnknown,        // none given, or a form the stubs do not know: the current folder
  DestinationAsGiven,        // an absolute folder: "C:\x", "\\server\share\x", "\\?\..."
  DestinationBesideProgram,  // a relative folder, under the self-extractor's own folder
  DestinationTemp,           // "%TEMP%", "%TEMP%\x": the system's folder for temporary files
  DestinationLocalAppData,   // "%LOCALAPPDATA%..." and the two below: the known folders
  DestinationProgramFiles,   // "%PROGRAMFILES%..."
  DestinationDesktop,        // "%DESKTOP%..."
};

struct DestinationForm {
  DestinationBase base;
  // What goes below the base folder: the whole text for a relative folder,
  // the part behind "%NAME%" and its separators for a named one.
  const char16_t* rest;
};

// The form of a destination text. Names are read in any case; a name must
// end the text or be followed by a separator. Nothing is expanded but the
// four names: "%PATH%\x" is unknown, and so are "\x" (on the root of
// whichever drive is current) and "C:x" (below that drive's current folder).
DestinationForm ClassifyDestination(const char16_t* text);

// `rest` below `base`, an absolute folder as the system gives it, with or
// without a trailing separator (dropped from `base` here), normalised as a
// typed folder is (AbsoluteFolder). False when it does not fit.
bool FolderUnder(const char16_t* rest, char16_t* base, char16_t* folder, int capacity);

// The member of `storedName` is the one the run option names: its path as
// the walk forms it under a folder with stored paths (AppendMemberPath),
// without that folder, is `run`, unit for unit, as the maker checked it.
bool IsRunMember(const char16_t* storedName, const char16_t* run);

// The run check box's text: "&Run " and the member as stored, with "\"
// separators and each "&" doubled so that it shows as itself. Cut where
// `text` is full.
void RunBoxText(const char16_t* member, char16_t* text, int capacity);

// The member's command line: its full path in quotes, then, when there are
// arguments, a space and the arguments verbatim. False when it does not fit.
bool RunCommandLine(const char16_t* path, const char16_t* arguments, char16_t* line, int capacity);

// ---- The window side (stub_options_win32.cpp) ----

// The folder the destination option names, formed once its block is read
// (FormOptionFolder); empty when there is none, its form is unknown or the
// system cannot say where the folder it names is.
extern char16_t gOptionFolder[kPathUnits];
// `ownPath` is the program's own path; it is cut to its folder.
void FormOptionFolder(char16_t* ownPath);

// Before each extraction walk: no run member placed yet.
void ForgetPlacedRunMember();
// A file member the walk wrote to `path`, or left there under the
// existing-file policy: the program the maker named when it is the run
// member.
void NotePlacedMember(const char16_t* path);
bool RunMemberPlaced();
// Starts the run member placed in the destination folder, which becomes its
// current folder. When `wait`, the program's exit code once it has ended;
// else 0 once it has started. A start that fails is told (the path and the
// system's reason) and gives ExitMemberFailed.
uint32_t RunPlacedMember(bool wait);
