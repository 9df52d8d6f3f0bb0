// quorvex-sfx pack and make from files and folders: the tree is packed
// with our encoders, checked member by member the way `make ARCHIVE`
// checks an archive, and only then put where the output is named.
//
//   quorvex-sfx pack FOLDER|FILE... -o OUT.lzh|OUT.arj [options]
//   quorvex-sfx make FOLDER|FILE... [-o OUT.exe] [options]
//   options: --method lh5|lh6|lh7|lhx|arj1|arj4|store  --level fast|normal|best
//            -j N  --follow
#pragma once

// Whether `make`'s arguments (argv[2] on) ask for packing: anything but one
// ARJ or LZH archive.
bool MakeIsPacking(int argc, char** argv);

// Runs `pack` (makeProgram false) or `make` from sources; the exit status:
// 0 written, 1 an input failed or a member would fail (nothing written),
// 2 bad usage or an output that cannot be written.
int RunPackCommand(int argc, char** argv, bool makeProgram);

extern const char* const kPackUsage;
