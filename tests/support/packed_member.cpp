/*
 * Wraps an encoded stream in a one-member LZH or ARJ archive and runs it through the walk and
 * decoders to get the member back. PackAndExtract encodes the data, writes the archive to a
 * scratch file, extracts it and hands back the bytes with a verdict.
 */
#include "packed_member.h"

#include <stdio.h>

#include "arj/arj_header_writer.h"
#include "arj/crc32.h"
#include "lzh/crc16.h"
#include "lzh/lzh_header_writer.h"
#include "programs/merovin/merovin_hooks.h"
#include "programs/poradex/poradex_hooks.h"
#include "tests/support/native_walk.h"

namespace {

const uint32_t kStamp = 1700000000u;

uint16_t Crc16Of(const std::vector<uint8_t>& data) {
  static Crc16Tables table;
  BuildCrc16Table(&table);
  return static_cast<uint16_t>(FoldCrc16(&table, 0, data.data(), static_cast<int32_t>(data.size())));
}

// CRC-32 starts from all ones and is inverted at the end, so empty data gives 0. The CRC-16 above
// starts from 0 and is not inverted.
uint32_t Crc32Of(const std::vector<uint8_t>& data) {
  static Crc32Tables table;
  BuildCrc32Table(&table);
  return ~FoldCrc32(&table, 0xFFFFFFFFu, data.data(), static_cast<int32_t>(data.size()));
}

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

bool WriteFile(const char* path, const std::vector<uint8_t>& bytes) {
  FILE* f = fopen(path, "wb");
  if (f == nullptr) return false;
  bool complete = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that the file is closed even after a short write. It also flushes the
  // buffer, so its result can reveal a write that failed late.
  return fclose(f) == 0 && complete;
}

void ReadMember(const char* path, std::vector<uint8_t>* out) {
  FILE* f = fopen(path, "rb");
  if (f == nullptr) return;
  uint8_t chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) out->insert(out->end(), chunk, chunk + got);
  fclose(f);
}

}  // namespace

// The checksum and the original size come from the unpacked data, the packed size from the stream.
// Any format other than PackLzh is built as ARJ.
std::vector<uint8_t> SingleMemberArchive(const PackMethod& method, const std::vector<uint8_t>& data,
                                         const std::vector<uint8_t>& stream) {
  std::vector<uint8_t> archive;
  if (method.format == PackLzh) {
    LzhMemberRecord member = {"dir/member.bin", false, method.methodCode, stream.size(), data.size(),
                              Crc16Of(data), kStamp, 0, 0, 0};
    archive = LzhLevel2Header(member);
    Append(archive, stream);
    archive.push_back(kLzhArchiveEnd);
    return archive;
  }
  ArjMemberRecord member = {"dir/member.bin", false, method.methodCode, static_cast<uint32_t>(stream.size()),
                            static_cast<uint32_t>(data.size()), Crc32Of(data), kStamp, kStamp, kStamp, 0644};
  archive = ArjMainHeader("member.arj", kStamp);
  Append(archive, ArjLocalHeader(member));
  Append(archive, stream);
  Append(archive, ArjEndMarker());
  return archive;
}

bool PackAndExtract(const PackMethod& method, PackLevel level, const std::vector<uint8_t>& data,
                    const char* scratch, std::vector<uint8_t>* out) {
  std::vector<uint8_t> stream = EncodeMember(method, level, data.data(), data.size());
  char archivePath[4096], outputPath[4096];
  snprintf(archivePath, sizeof archivePath, "%s.archive", scratch);
  snprintf(outputPath, sizeof outputPath, "%s.member", scratch);
  // Cleared before the first early return, because ReadMember appends and a failed call must not
  // leave old bytes.
  out->clear();
  if (!WriteFile(archivePath, SingleMemberArchive(method, data, stream))) return false;
  const FormatHooks* hooks = method.format == PackLzh ? &kPoradexHooks : &kMerovinHooks;
  if (!OpenNativeArchive(archivePath, hooks)) return false;
  int members = 0;
  bool passed = false;
  WalkOutcome outcome = WalkNativeArchive([&]() {
    ++members;
    passed = ExtractCurrentMember(outputPath).passed;
    return true;
  });
  CloseNativeArchive();
  // Read even when the checksum failed, so the caller can see what was decoded, and before the
  // scratch file is removed.
  ReadMember(outputPath, out);
  remove(archivePath);
  remove(outputPath);
  // The member count matters because passed holds only the last member's result, and an archive
  // with no members could also end normally.
  return outcome == WalkEnd && members == 1 && passed;
}
