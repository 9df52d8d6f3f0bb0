#include "pe_signature.h"

#include <stdio.h>
#include <string.h>

#include "console.h"
#include "digest.h"
#include "sfx_programs.h"
#include "stub_locate.h"

namespace {

const uint32_t kSecurityEntry = 4;  // IMAGE_DIRECTORY_ENTRY_SECURITY
const uint32_t kRecordHeaderBytes = 8;  // WIN_CERTIFICATE: length, revision, type
const uint16_t kPkcsSignedData = 2;

bool ReadAt(SfxFile file, uint64_t offset, void* bytes, uint32_t count) {
  return SeekFileTo(file, static_cast<int64_t>(offset)) >= 0 && ReadFileBytes(file, bytes, count) == count;
}

// Where a PE image keeps what its digest leaves out: the checksum and the
// security entry of the data directory, whose offset and size fields name
// the certificate table.
struct PeFields {
  uint32_t checksumAt;
  uint32_t securityEntryAt;  // 0 when the directory has no security entry
};

// False when the file is not a PE image.
bool ReadPeFields(SfxFile file, PeFields* fields, uint32_t* tableOffset, uint32_t* tableBytes) {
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
  fields->checksumAt = pe + 24 + 64;
  fields->securityEntryAt = 0;
  *tableOffset = *tableBytes = 0;
  if (entryCount <= kSecurityEntry || entry + 8 > 24u + optionalBytes) return true;
  fields->securityEntryAt = pe + entry;
  *tableOffset = ReadLe32(headers + entry);
  *tableBytes = ReadLe32(headers + entry + 4);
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

// ---- The digest a PKCS#7 signature signs ----

// One DER element at `at`, before `end`: its tag and where its contents
// lie. Only the definite lengths DER allows.
bool ReadElement(const uint8_t* der, uint32_t end, uint32_t at, uint8_t* tag, uint32_t* start, uint32_t* next) {
  if (at + 2 > end) return false;
  *tag = der[at];
  uint32_t length = der[at + 1];
  uint32_t cursor = at + 2;
  if (length & 0x80) {
    uint32_t lengthBytes = length & 0x7F;
    if (lengthBytes == 0 || lengthBytes > 4 || cursor + lengthBytes > end) return false;
    length = 0;
    for (uint32_t i = 0; i < lengthBytes; ++i) length = length << 8 | der[cursor++];
  }
  if (length > end - cursor) return false;
  *start = cursor;
  *next = cursor + length;
  return true;
}

// Into the element at `*at`, which must have `tag`: `*at` and `*end` then
// bound its contents; `*after` is where the element ends.
bool Enter(const uint8_t* der, uint32_t* at, uint32_t* end, uint8_t tag, uint32_t* after = nullptr) {
  uint8_t found;
  uint32_t start, next;
  if (!ReadElement(der, *end, *at, &found, &start, &next) || found != tag) return false;
  if (after != nullptr) *after = next;
  *at = start;
  *end = next;
  return true;
}

// Past the element at `*at`, which must have `tag`.
bool Skip(const uint8_t* der, uint32_t* at, uint32_t end, uint8_t tag) {
  uint32_t inside = *at, insideEnd = end, after;
  if (!Enter(der, &inside, &insideEnd, tag, &after)) return false;
  *at = after;
  return true;
}

const uint8_t kSequence = 0x30, kSet = 0x31, kInteger = 0x02, kOctets = 0x04, kOid = 0x06, kExplicit0 = 0xA0;

// ContentInfo { signedData, [0] SignedData { version, digestAlgorithms,
// ContentInfo { SpcIndirectData, [0] SpcIndirectDataContent { data,
// DigestInfo { AlgorithmIdentifier { algorithm, ... }, digest } } } } }
bool FindSignedDigest(const uint8_t* der, uint32_t size, const uint8_t** algorithm, uint32_t* algorithmBytes,
                      const uint8_t** digest, uint32_t* digestBytes) {
  uint32_t at = 0, end = size;
  if (!Enter(der, &at, &end, kSequence) || !Skip(der, &at, end, kOid) || !Enter(der, &at, &end, kExplicit0) ||
      !Enter(der, &at, &end, kSequence) || !Skip(der, &at, end, kInteger) || !Skip(der, &at, end, kSet) ||
      !Enter(der, &at, &end, kSequence) || !Skip(der, &at, end, kOid) || !Enter(der, &at, &end, kExplicit0) ||
      !Enter(der, &at, &end, kSequence) || !Skip(der, &at, end, kSequence))
    return false;
  uint32_t digestInfoEnd = end;
  if (!Enter(der, &at, &digestInfoEnd, kSequence)) return false;
  uint32_t algorithmAt = at, algorithmEnd = digestInfoEnd, afterAlgorithm;
  if (!Enter(der, &algorithmAt, &algorithmEnd, kSequence, &afterAlgorithm)) return false;
  uint32_t oidAt = algorithmAt, oidEnd = algorithmEnd;
  if (!Enter(der, &oidAt, &oidEnd, kOid)) return false;
  uint32_t digestAt = afterAlgorithm, digestEnd = digestInfoEnd;
  if (!Enter(der, &digestAt, &digestEnd, kOctets)) return false;
  *algorithm = der + oidAt;
  *algorithmBytes = oidEnd - oidAt;
  *digest = der + digestAt;
  *digestBytes = digestEnd - digestAt;
  return true;
}

struct DigestAlgorithm {
  DigestKind kind;
  const char* name;
  uint8_t oid[9];
  uint32_t oidBytes;
};

const DigestAlgorithm kDigestAlgorithms[] = {
    {DigestSha1, "SHA-1", {0x2B, 0x0E, 0x03, 0x02, 0x1A}, 5},                                 // 1.3.14.3.2.26
    {DigestSha256, "SHA-256", {0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x01}, 9},  // 2.16.840.1.101.3.4.2.1
};

// The file's Authenticode digest: every byte before the certificate table
// but the checksum and the security entry.
void DigestOfFile(SfxFile file, const PeFields& fields, uint32_t tableOffset, DigestKind kind, uint8_t* out) {
  const uint32_t kChunk = 1u << 16;
  uint8_t* chunk = static_cast<uint8_t*>(AllocateBlock(kChunk));
  Digest digest;
  StartDigest(&digest, kind);
  const uint64_t ranges[3][2] = {{0, fields.checksumAt},
                                 {fields.checksumAt + 4u, fields.securityEntryAt},
                                 {fields.securityEntryAt + 8u, tableOffset}};
  for (const auto& range : ranges) {
    for (uint64_t at = range[0]; at < range[1];) {
      uint32_t take = range[1] - at < kChunk ? static_cast<uint32_t>(range[1] - at) : kChunk;
      if (!ReadAt(file, at, chunk, take)) break;
      AddToDigest(&digest, chunk, take);
      at += take;
    }
  }
  FinishDigest(&digest, out);
  ReleaseBlock(chunk);
}

void CheckDigest(SfxFile file, const PeFields& fields, SignatureReport* report) {
  uint8_t header[kRecordHeaderBytes];
  if (report->certificateType != kPkcsSignedData || !ReadAt(file, report->tableOffset, header, sizeof header)) return;
  uint32_t bytes = ReadLe32(header) - kRecordHeaderBytes;
  report->digest = DigestUnreadable;
  // Signatures, nested ones and their time stamps included, take
  // kilobytes: a record of more is damaged, not read into memory.
  const uint32_t kLargestSignature = 16u << 20;
  if (bytes > kLargestSignature) return;
  uint8_t* der = static_cast<uint8_t*>(AllocateBlock(bytes));
  const uint8_t *algorithm, *signedDigest;
  uint32_t algorithmBytes, signedDigestBytes;
  if (ReadAt(file, report->tableOffset + kRecordHeaderBytes, der, bytes) &&
      FindSignedDigest(der, bytes, &algorithm, &algorithmBytes, &signedDigest, &signedDigestBytes)) {
    report->digest = DigestUnknown;
    for (const DigestAlgorithm& known : kDigestAlgorithms) {
      if (algorithmBytes != known.oidBytes || memcmp(algorithm, known.oid, algorithmBytes) != 0) continue;
      uint8_t own[32];
      DigestOfFile(file, fields, report->tableOffset, known.kind, own);
      bool same = signedDigestBytes == DigestBytes(known.kind) && memcmp(own, signedDigest, signedDigestBytes) == 0;
      report->digest = same ? DigestMatches : DigestDiffers;
      report->digestName = known.name;
    }
  }
  ReleaseBlock(der);
}

// The stub that looks for its archive where the certificate table starts:
// one signed alone, before anything was appended. Null for any other file.
const SfxProgram* StubSignedAlone(SfxFile file, uint32_t tableOffset) {
  const SfxProgram* const programs[] = {&kMerovin, &kPoradex};
  for (const SfxProgram* program : programs)
    if (RecordedNumber(file, program->hooks->stubLengthStringId) == static_cast<int32_t>(tableOffset)) return program;
  return nullptr;
}

// The rest of the line for a table at the file's end; false when the
// digest shows the file changed after signing.
bool PrintDigestVerdict(const SignatureReport& report, const char* covered) {
  switch (report.digest) {
    case DigestMatches:
      printf("its %s digest is the file's own: it covers %s as they are (osslsigncode verify or signtool verify "
             "checks the certificates)\n",
             report.digestName, covered);
      return true;
    case DigestDiffers:
      printf("but the %s digest it signs is not the file's: the file was changed after signing, and the signature "
             "no longer verifies\n",
             report.digestName);
      return false;
    case DigestUnreadable:
      printf("but its PKCS#7 data name no digest that can be read: it cannot verify\n");
      return false;
    case DigestUnknown:
    case DigestNotChecked:
      break;
  }
  printf("it covers %s (its digest is of a kind test does not compute: osslsigncode verify or signtool verify "
         "checks it and the certificates)\n",
         covered);
  return true;
}

}  // namespace

SignatureReport ReadSignature(SfxFile file) {
  SignatureReport report = {SignatureNotPe, 0, 0, 0, 0, 0, DigestNotChecked, nullptr};
  PeFields fields;
  if (!ReadPeFields(file, &fields, &report.tableOffset, &report.tableBytes)) return report;
  if (report.tableOffset == 0 && report.tableBytes == 0) {
    report.state = SignatureNone;
    return report;
  }
  uint64_t fileSize = FileSizeBytes(file);
  uint64_t end = static_cast<uint64_t>(report.tableOffset) + report.tableBytes;
  // The table lies behind the headers it is named in, as every signing
  // tool puts it.
  if (report.tableOffset < fields.securityEntryAt + 8u || end > fileSize || !CountRecords(file, &report)) {
    report.state = SignatureTableDamaged;
    return report;
  }
  report.bytesBehind = fileSize - end;
  report.state = report.bytesBehind == 0 ? SignatureAtEnd : SignatureBytesBehind;
  if (report.state == SignatureAtEnd) CheckDigest(file, fields, &report);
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
        return PrintDigestVerdict(report, archiveStart > 0 && archiveStart < static_cast<int64_t>(report.tableOffset)
                                              ? "the stub and the archive"
                                              : "the stub");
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
