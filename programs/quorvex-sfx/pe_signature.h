// Whether a Windows executable carries an Authenticode signature, and what
// of the file it can cover. The signature is the PE certificate table: the
// security entry of the optional header's data directory gives its file
// offset and size. A signature's digest covers the whole file except the
// PE checksum, that entry and the table itself, which the signing tool puts
// at the file's end; bytes found behind the table were added after signing
// (an archive appended to a stub that was signed alone), and the signature
// no longer verifies. The digest is checked too; the certificates and the
// signature over the digest are left to osslsigncode or signtool.
#pragma once
#include <stdint.h>

#include "../../shell/sfx_platform.h"

enum SignatureState {
  SignatureNotPe,         // not a PE image: nothing to sign
  SignatureNone,          // a PE image without a certificate table
  SignatureAtEnd,         // the table ends the file: everything before it is signed
  SignatureBytesBehind,   // bytes follow the table: added after signing
  SignatureTableDamaged,  // the entry names bytes outside the file, or the table's records do not fit it
};

// For a table at the file's end: the digest the first signature signs
// against the file's own, computed as Authenticode does.
enum DigestVerdict {
  DigestNotChecked,    // no table at the file's end, or a record that is no PKCS#7 signature
  DigestMatches,       // the file is, byte for byte, what was signed
  DigestDiffers,       // the file was changed after signing
  DigestUnknown,       // signed with an algorithm other than SHA-1 or SHA-256
  DigestUnreadable,    // the PKCS#7 signature names no digest that can be read
};

struct SignatureReport {
  SignatureState state;
  uint32_t tableOffset;
  uint32_t tableBytes;
  uint64_t bytesBehind;       // SignatureBytesBehind: from tableOffset + tableBytes to the file's end
  uint16_t certificateType;   // of the first record: 2 is PKCS#7 signed data
  int certificates;           // records in the table
  DigestVerdict digest;
  const char* digestName;     // "SHA-256", for DigestMatches and DigestDiffers
};

SignatureReport ReadSignature(SfxFile file);

// One line on standard output about the signature of the file at `path`,
// with `archiveStart` the offset where its stub looks for the archive (0
// when unknown); nothing for a file that is not a PE image. False when the
// file carries a signature that cannot verify.
bool PrintSignature(const char* path, int64_t archiveStart);
