// Drives the decoders directly, the way the extraction driver does, over
// hand-built compressed data: no header walk involved.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "shell/sfx_shell.h"

// Bytes of 0xFF around the member's data: read by mistake they would show
// as 1 bits, where the bits after the member's end must read as 0.
const int kLeadingJunk = 7;
const int kTrailingJunk = 64;

struct MemberRun {
  bool passed;     // the routine completed and the CRC-32 of `expected` matched
  bool completed;  // the routine returned DecodeIntact
  DecodeStatus routineStatus;  // what the routine returned
  DecodeStatus status;         // what DecodeMember returned
  std::vector<uint8_t> output;
  std::vector<int32_t> checksumCounts;  // each count fed to the checksum
};

// Decodes `compressed` as the data of a member with `method` and
// `originalSize` through DecodeMember and `entry`, with Merovin's CRC-32.
MemberRun RunMember(const MethodEntry& entry, uint8_t method, const std::vector<uint8_t>& compressed,
                    uint64_t originalSize, const std::vector<uint8_t>& expected);

// The row Merovin dispatches `method` to.
const MethodEntry& MerovinMethod(uint8_t method);
// The static-Huffman row of an ARJ method (1 to 3) or an LZH one ('4' to
// '7', 'x'), with the window its program gives it.
const MethodEntry& StaticHuffmanMethod(uint8_t method);

// Makes `bytes` the current member's data for direct bit-reader use: the
// archive file is open, positioned, and the input buffer allocated; returns
// the member's input.
ArchiveInput& OpenMemberStream(const std::vector<uint8_t>& bytes);
void CloseMemberStream();

uint32_t Crc32Of(const std::vector<uint8_t>& bytes);
std::string TempPath(const std::string& name);
