#include "pe_signature.h"

#include <stdio.h>

#include "console.h"
#include "sfx_programs.h"
#include "stub_locate.h"

namespace {

const uint32_t kSecurityEntry = 4;  // IMAGE_DIRECTORY_ENTRY_SECURITY
const uint32_t kRecordHeaderBytes = 8;  // WIN_CERTIFICATE: length, revision, type
const uint16_t kPkcsSignedData = 2;

bool ReadAt(SfxFile file, uint64_t offset, void* bytes, uint32_t count) {
  return SeekFileTo(file, static_cast<int64_t>(offset)) >= 0 && ReadFileBytes(file, bytes, count) == count;
}

// The security entry of the data directory: file offset and size of the
// certificate table. False when the file is not a PE image.
bool ReadSecurityEntry(SfxFile file, uint32_t* offset, uint32_t* bytes) {
  uint8_t dos[0x40];
  if (!ReadAt(file, 0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z') return false;
  uint32_t pe = ReadLe32(dos + 0x3C);
  // Signature, file header and the optional header up to the end of the
  // PE32+ data directory's security entry.
  uint8_t headers[24 + 112 + 8 * (kSecurityEntry + 1)];
  if (!ReadAt(file, pe, headers, sizeof headers) || ReadLe32(headers) != 0x00004550u) return false;  // "PE\0\0"
  uint16_t optionalBytes = ReadLe16(headers + 20);
  uint16_t magic = ReadLe16(headers + 24);
  if (magic != 0x10B && magic != 0x20B) return false;
  uint32_t directory = 24 + (magic == 0x20B ? 112 : 96);  // PE32+ or PE32
  uint32_t entryCount = ReadLe32(headers + directory - 4);
  uint32_t entry = directory + 8 * kSecurityEntry;
  if (entryCount <= kSecurityEntry || entry + 8 > 24u + optionalBytes) {
    *offset = *bytes = 0;
    return true;
  }
  *offset = ReadLe32(headers + entry);
  *bytes = ReadLe32(headers + entry + 4);
  return true;
}

// Walks the table's records (each 8-byte aligned); false when one does not
// fit the table.
bool CountRecords(SfxFile file, SignatureReport* report) {
  uint64_t end = static_cast<uint64_t>(report->tableOffset) + report->tableBytes;
  for (uint64_t at = report->tableOffset; at + kRecordHeaderBytes <= end;) {
    uint8_t header[kRecordHeaderBytes];
    if (!ReadAt(file, at, header, sizeof header)) return false;
    uint32_t length = ReadLe32(header);
    if (length < kRecordHeaderBytes || at + length > end) return false;
    if (report->certificates++ == 0) report->certificateType = ReadLe16(header + 6);
    at += (static_cast<uint64_t>(length) + 7) & ~static_cast<uint64_t>(7);
  }
  return report->certificates > 0;
}

// The stub that looks for its archive where the certificate table starts:
// one signed alone, before anything was appended. Null for any other file.
const SfxProgram* StubSignedAlone(SfxFile file, uint32_t tableOffset) {
  const SfxProgram* const programs[] = {&kMerovin, &kPoradex};
  for (const SfxProgram* program : programs)
    if (RecordedNumber(file, program->hooks->stubLengthStringId) == static_cast<int32_t>(tableOffset)) return program;
  return nullptr;
}

}  // namespace

SignatureReport ReadSignature(SfxFile file) {
  SignatureReport report = {SignatureNotPe, 0, 0, 0, 0, 0};
  if (!ReadSecurityEntry(file, &report.tableOffset, &report.tableBytes)) return report;
  if (report.tableOffset == 0 && report.tableBytes == 0) {
    report.state = SignatureNone;
    return report;
  }
  uint64_t fileSize = FileSizeBytes(file);
  uint64_t end = static_cast<uint64_t>(report.tableOffset) + report.tableBytes;
  if (report.tableOffset == 0 || end > fileSize || !CountRecords(file, &report)) {
    report.state = SignatureTableDamaged;
    return report;
  }
  report.bytesBehind = fileSize - end;
  report.state = report.bytesBehind == 0 ? SignatureAtEnd : SignatureBytesBehind;
  return report;
}

bool PrintSignature(const char* path, int64_t archiveStart) {
  SfxFile file = OpenPathForReading(path);
  if (file == kInvalidFile) return true;
  SignatureReport report = ReadSignature(file);
  const SfxProgram* signedAlone =
      report.state == SignatureAtEnd || report.state == SignatureBytesBehind ? StubSignedAlone(file, report.tableOffset)
                                                                              : nullptr;
  CloseFileHandle(file);
  const char* kind = report.certificateType == kPkcsSignedData ? "Authenticode (PKCS#7)" : "a certificate table";
  switch (report.state) {
    case SignatureNotPe:
      return true;
    case SignatureNone:
      printf("signature: none\n");
      return true;
    case SignatureAtEnd:
      printf("signature: %s, %u bytes at offset %u, the file's end: ", kind, report.tableBytes, report.tableOffset);
      if (signedAlone != nullptr)
        printf("the %s stub signed alone; an archive appended to it would break the signature and lie behind it, "
               "where the stub does not look: make the file from the unsigned stub and sign the made file\n",
               signedAlone->name);
      else
        printf("it covers the stub%s (osslsigncode verify or signtool verify checks its digest and certificates)\n",
               archiveStart > 0 && archiveStart < static_cast<int64_t>(report.tableOffset) ? " and the archive" : "");
      return true;
    case SignatureBytesBehind:
      printf("signature: broken: %llu bytes follow its certificate table (%u bytes at offset %u), added after "
             "signing: it no longer verifies\n",
             static_cast<unsigned long long>(report.bytesBehind), report.tableBytes, report.tableOffset);
      if (signedAlone != nullptr)
        printf("  the %s stub was signed before the archive was appended, and it looks for the archive where the "
               "signature is: make the file from the unsigned stub and sign the made file\n",
               signedAlone->name);
      else
        printf("  sign the file again once nothing more is to be appended to it\n");
      return false;
    case SignatureTableDamaged:
      printf("signature: damaged: the certificate table the header names (%u bytes at offset %u) does not fit "
             "the file\n",
             report.tableBytes, report.tableOffset);
      return false;
  }
  return true;
}
