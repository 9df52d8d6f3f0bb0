// One member packed by our encoders, in an archive our header writers
// make, and read back through the stubs' own walk and decoders: for the
// round-trip tests and the fuzz target.
#pragma once
#include <stdint.h>

#include <vector>

#include "encoders/pack_method.h"

// An archive holding `data` as the member "dir/member.bin", its bytes the
// stream `stream` of `method`.
std::vector<uint8_t> SingleMemberArchive(const PackMethod& method, const std::vector<uint8_t>& data,
                                         const std::vector<uint8_t>& stream);

// Packs `data` with `method` at `level`, writes the archive beside the
// path `scratch` and extracts its one member. No std::string on the way:
// the fuzz target runs under MemorySanitizer, whose C++ library is not
// instrumented. False when the walk finds other than one
// member or the member fails its checksum; `out` holds what came out.
bool PackAndExtract(const PackMethod& method, PackLevel level, const std::vector<uint8_t>& data,
                    const char* scratch, std::vector<uint8_t>* out);
