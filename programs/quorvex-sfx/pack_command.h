// quorvex-sfx pack and make from files and folders: the tree is packed
// with our encoders, checked member by member the way `make ARCHIVE`
// checks an archive, and only then put where the output is named.
//
//   quorvex-sfx pack FOLDER|FILE... -o OUT.lzh|OUT.arj [options]
//   quorvex-sfx make FOLDER|FILE... [-o OUT.exe] [options]
#pragma once
#include "command_line.h"

// make's options (those of an archive, and those of packing) and pack's.
extern const OptionRow kMakeOptions[];
extern const int kMakeOptionCount;
extern const OptionRow kPackOptions[];
extern const int kPackOptionCount;

// Whether `make`'s operands and options ask for packing: anything but one
// ARJ or LZH archive.
bool MakeIsPacking(const ParsedCommand& parsed);

// Runs `pack` (makeProgram false) or `make` from sources; the exit status:
// 0 written, 1 an input failed or a member would fail (nothing written
// unless --force), 2 bad usage or an output that cannot be written.
int RunPackCommand(const ParsedCommand& parsed, bool makeProgram);
