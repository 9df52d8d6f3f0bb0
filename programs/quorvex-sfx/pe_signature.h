// Whether a Windows executable carries an Authenticode signature, and what
// of the file it can cover. The signature is the PE certificate table: the
// security entry of the optional header's data directory gives its file
// offset and size. A signature's digest covers the whole file except the
// PE checksum, that entry and the table itself, which the signing tool puts
// at the file's end; bytes found behind the table were added after signing
// (an archive appended to a stub that was signed alone), and the signature
// no longer verifies.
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

struct SignatureReport {
  SignatureState state;
  uint32_t tableOffset;
  uint32_t tableBytes;
  uint64_t bytesBehind;       // SignatureBytesBehind: from tableOffset + tableBytes to the file's end
  uint16_t certificateType;   // of the first record: 2 is PKCS#7 signed data
  int certificates;           // records in the table
};

SignatureReport ReadSignature(SfxFile file);

// One line on standard output about the signature of the file at `path`,
// with `archiveStart` the offset where its stub looks for the archive (0
// when unknown); nothing for a file that is not a PE image. False when the
// file carries a signature that cannot verify.
bool PrintSignature(const char* path, int64_t archiveStart);
