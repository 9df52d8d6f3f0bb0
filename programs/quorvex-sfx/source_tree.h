// The files and folders a pack is made of: each input folder walked whole
// and named from the folder's own name down, each input file by its name,
// all sorted by the UTF-8 bytes of their member paths.
#pragma once
#include <string>
#include <vector>

#include "pack_system.h"

struct SourceEntry {
  std::string memberPath;  // UTF-8, '/' between components, never absolute
  std::string diskPath;
  SourceStat stat;
};

struct SourceTree {
  std::vector<SourceEntry> entries;
  std::vector<std::string> skipped;  // "PATH: why", for links, devices and sockets
  uint64_t fileBytes = 0;
};

// False when an input cannot be read or a member could not be written as
// named: `failure` names the file and says why.
bool GatherSources(const std::vector<std::string>& inputs, bool follow, SourceTree* tree, std::string* failure);

// Why the self-extractor would refuse `memberPath`; null when it takes it.
const char* RefusedMemberPath(const std::string& memberPath);
