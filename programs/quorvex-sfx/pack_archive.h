// Writes an ARJ or LZH archive of a source tree: members compressed in
// parallel, large members in chunks of a fixed size, joined in archive
// order, so that the archive is the same whatever the thread count.
#pragma once
#include <stdint.h>

#include <string>

#include "../../encoders/pack_method.h"
#include "source_tree.h"

struct PackRequest {
  const SourceTree* tree;
  const PackMethod* method;
  PackLevel level;
  int threads;
  std::string archiveName;  // the name an ARJ main header records
  // Called on the writing thread after each read, with the bytes read so far.
  void (*progress)(uint64_t bytesRead, void* context);
  void* context;
};

enum PackOutcome : uint8_t {
  PackWritten,
  PackInputFailed,   // `failure` names the input file and why
  PackOutputFailed,  // the output could not be written
};

// Writes the archive at the output's current position.
PackOutcome WriteArchive(const PackRequest& request, SfxFile output, std::string* failure);
