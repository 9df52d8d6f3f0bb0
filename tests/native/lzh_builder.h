// Test-only writers of LZH headers, -lh1- streams and CRC-16, written from
// the layouts directly so that hand-built archives can hold what no real
// archiver writes (damaged sizes, odd extended-header orders).
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "lzh/lzh_format.h"
#include "programs/poradex/poradex_hooks.h"
#include "tests/support/native_walk.h"

namespace lzhtest {

typedef std::vector<uint8_t> Bytes;

inline uint16_t BitwiseCrc16(const Bytes& data) {
  uint16_t crc = 0;
  for (uint8_t byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

inline void Put16(Bytes& out, uint32_t value) {
  out.push_back(value & 0xFF);
  out.push_back((value >> 8) & 0xFF);
}
inline void Put32(Bytes& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}
inline void PutText(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }
inline Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

// One extended header's kind and data; the builders add the size fields.
struct Extended {
  uint8_t kind;
  Bytes data;
};
inline Extended DirectoryHeader(const std::string& path) {  // "a/b" -> a 0xFF b 0xFF
  Extended ext = {2, {}};
  for (char c : path) ext.data.push_back(c == '/' ? 0xFF : static_cast<uint8_t>(c));
  ext.data.push_back(0xFF);
  return ext;
}
inline Extended NameHeader(const std::string& name) { return {1, FromText(name)}; }

// The chain [kind][data][size of the next], the first size not included.
inline Bytes ExtendedChain(const std::vector<Extended>& chain) {
  Bytes out;
  for (size_t i = 0; i < chain.size(); ++i) {
    out.push_back(chain[i].kind);
    out.insert(out.end(), chain[i].data.begin(), chain[i].data.end());
    Put16(out, i + 1 < chain.size() ? chain[i + 1].data.size() + 3 : 0);
  }
  return out;
}
inline uint32_t FirstSize(const std::vector<Extended>& chain) {
  return chain.empty() ? 0 : chain[0].data.size() + 3;
}

struct Member {
  std::string method = "-lh0-";
  int level = 0;
  std::string name;             // the name field (levels 0 and 1)
  Bytes packed;                 // the member's data as stored
  int64_t originalSize = -1;    // -1: packed.size()
  uint16_t crc = 0;             // defaults to the CRC of packed
  bool crcGiven = false;
  uint32_t stamp = 0x5A2B6C3D;  // DOS time and date, or Unix time at level 2
  Bytes levelZeroArea;          // level 0: bytes after the CRC inside the header
  std::vector<Extended> extended;
  uint8_t osId = 'U';           // levels 1 to 3
  bool headerCrc = false;       // levels 2 and 3: extended header 0x00 first
  uint32_t totalShortBy = 0;    // level 2: the total size written this much short
};

inline Member Stored(const std::string& name, const std::string& data, int level = 0) {
  Member m;
  m.level = level;
  m.name = name;
  m.packed = FromText(data);
  if (level >= 2 && !name.empty()) m.extended = {NameHeader(name)};
  return m;
}

inline void PutCommon(Bytes& out, const Member& m, uint32_t compressed) {
  PutText(out, m.method.substr(0, 5));
  Put32(out, compressed);
  Put32(out, m.originalSize >= 0 ? m.originalSize : m.packed.size());
  Put32(out, m.stamp);
  out.push_back(0x20);
  out.push_back(static_cast<uint8_t>(m.level));
}

inline uint16_t CrcOf(const Member& m) { return m.crcGiven ? m.crc : BitwiseCrc16(m.packed); }

// The chain with 4-byte sizes, as level 3 writes it.
inline Bytes WideExtendedChain(const std::vector<Extended>& chain) {
  Bytes out;
  for (size_t i = 0; i < chain.size(); ++i) {
    out.push_back(chain[i].kind);
    out.insert(out.end(), chain[i].data.begin(), chain[i].data.end());
    Put32(out, i + 1 < chain.size() ? chain[i + 1].data.size() + 5 : 0);
  }
  return out;
}

// Levels 2 and 3 with a header CRC: extended header 0x00 goes first, and
// its CRC is that of the whole header with the CRC taken as 0.
inline void SealHeaderCrc(Bytes& header, size_t crcOffset) {
  uint16_t crc = BitwiseCrc16(header);
  header[crcOffset] = crc & 0xFF;
  header[crcOffset + 1] = crc >> 8;
}

inline Bytes MemberBytes(const Member& m) {
  Bytes out;
  std::vector<Extended> chainHeaders = m.extended;
  if (m.headerCrc) chainHeaders.insert(chainHeaders.begin(), Extended{0, {0, 0}});
  if (m.level == 3) {
    Bytes chain = WideExtendedChain(chainHeaders);
    Put16(out, 4);
    PutCommon(out, m, m.packed.size());
    Put16(out, CrcOf(m));
    out.push_back(m.osId);
    Put32(out, 32 + chain.size());
    Put32(out, chainHeaders.empty() ? 0 : chainHeaders[0].data.size() + 5);
    out.insert(out.end(), chain.begin(), chain.end());
    if (m.headerCrc) SealHeaderCrc(out, 33);
  } else if (m.level == 2) {
    Bytes chain = ExtendedChain(chainHeaders);
    uint32_t total = 26 + chain.size() - m.totalShortBy;
    Put16(out, total);
    PutCommon(out, m, m.packed.size());
    Put16(out, CrcOf(m));
    out.push_back(m.osId);
    Put16(out, FirstSize(chainHeaders));
    out.insert(out.end(), chain.begin(), chain.end());
    if (m.headerCrc) SealHeaderCrc(out, 27);
  } else {
    Bytes chain = m.level == 1 ? ExtendedChain(chainHeaders) : Bytes();
    uint32_t headerSize = 22 + m.name.size() + (m.level == 1 ? 3 : m.levelZeroArea.size());
    out.push_back(static_cast<uint8_t>(headerSize));
    out.push_back(0);  // the header checksum, summed below
    PutCommon(out, m, m.packed.size() + chain.size());
    out.push_back(static_cast<uint8_t>(m.name.size()));
    PutText(out, m.name);
    Put16(out, CrcOf(m));
    if (m.level == 1) {
      out.push_back(m.osId);
      Put16(out, FirstSize(chainHeaders));
    } else {
      out.insert(out.end(), m.levelZeroArea.begin(), m.levelZeroArea.end());
    }
    uint32_t sum = 0;
    for (size_t i = 2; i < out.size() && i < headerSize + 2; ++i) sum += out[i];
    out[1] = static_cast<uint8_t>(sum);
    out.insert(out.end(), chain.begin(), chain.end());
  }
  out.insert(out.end(), m.packed.begin(), m.packed.end());
  return out;
}

inline Bytes ArchiveBytes(const std::vector<Member>& members, bool closingZero = true) {
  Bytes out;
  for (const Member& m : members) {
    Bytes b = MemberBytes(m);
    out.insert(out.end(), b.begin(), b.end());
  }
  if (closingZero) out.push_back(0);
  return out;
}

// A file that is removed when the test ends.
struct TempFile {
  std::string path;
  explicit TempFile(const Bytes& bytes) {
    char pattern[] = "/tmp/lzhtestXXXXXX";
    int fd = mkstemp(pattern);
    path = pattern;
    if (fd >= 0) {
      if (!bytes.empty()) (void)!write(fd, bytes.data(), bytes.size());
      close(fd);
    }
  }
  TempFile() : TempFile(Bytes()) {}
  ~TempFile() { unlink(path.c_str()); }
};

// The members' bytes as lhasa prints them (`lhasa pq`), checksums or not:
// the second opinion on hand-built archives.
inline Bytes LhasaPrints(const std::string& archive) {
  Bytes printed;
  FILE* pipe = popen(("lhasa pq '" + archive + "' 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return printed;
  uint8_t chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) printed.insert(printed.end(), chunk, chunk + got);
  pclose(pipe);
  return printed;
}

// What the walk reported of one member.
struct Seen {
  std::string storedName;
  uint8_t method;
  uint64_t compressedSize;
  uint64_t originalSize;
  uint32_t checksum;
  bool isFolder;
  bool isLink;
  bool hasUtcTime;
  uint64_t utcFileTime;
  int64_t dataPosition;
  int64_t nextHeaderPosition;
  bool extracted;  // extraction ran and the checksum matched
  Bytes output;
  std::u16string name;  // decoded
  DecodeStatus status = DecodeUnsupported;  // what extraction returned
  uint64_t creationFileTime = 0;
  uint64_t accessFileTime = 0;
  bool nameCut = false;
};

struct WalkResult {
  WalkOutcome outcome;
  std::vector<Seen> members;
  int messages;
  std::string lastMessage;
};

// Walks `archive` as Poradex does, extracting every member that is not a
// folder or link when `extract` is set.
inline WalkResult WalkArchive(const std::string& path, bool extract = true,
                              const FormatHooks* hooks = &kPoradexHooks, int32_t start = 0) {
  WalkResult result = {WalkEnd, {}, 0, ""};
  ClearNativeMessages();
  if (!OpenNativeArchive(path.c_str(), hooks, start)) return result;
  TempFile out;
  result.outcome = WalkNativeArchive([&]() {
    const MemberHeader& m = gSfx.member;
    Seen seen = {m.storedName, m.method, m.compressedSize, m.originalSize, m.checksum,
                 m.isFolder, m.isLink, m.hasUtcTime, m.utcFileTime, m.dataPosition,
                 m.nextHeaderPosition, false, {}, m.name};
    seen.creationFileTime = m.creationFileTime;
    seen.accessFileTime = m.accessFileTime;
    seen.nameCut = m.nameCut;
    if (extract && !m.isFolder && !m.isLink) {
      NativeExtraction done = ExtractCurrentMember(out.path.c_str());
      seen.extracted = done.passed;
      seen.status = done.status;
      seen.output = ReadWholeFile(out.path);
    }
    result.members.push_back(seen);
    return true;
  });
  CloseNativeArchive();
  result.messages = NativeMessageCount();
  if (result.messages > 0) result.lastMessage = NativeMessageAt(result.messages - 1).text;
  return result;
}

inline WalkResult WalkBytes(const Bytes& archive, bool extract = true) {
  TempFile file(archive);
  return WalkArchive(file.path, extract);
}

// ---- -lh1- streams ----

// The adaptive code of -lh1- from the encoding side: the same tree the
// decoder keeps, walked from a leaf up to find a symbol's code.
class Lh1Encoder {
 public:
  Lh1Encoder() {
    for (int s = 0; s < kSymbols; ++s) {
      weight_[s] = 1;
      child_[s] = s + kNodes;
      parent_[s + kNodes] = s;
    }
    for (int j = kSymbols, i = 0; j < kNodes; ++j, i += 2) {
      weight_[j] = weight_[i] + weight_[i + 1];
      child_[j] = i;
      parent_[i] = parent_[i + 1] = j;
    }
    weight_[kNodes] = 0xFFFF;
    parent_[kNodes - 1] = 0;
    for (uint8_t& b : ring_) b = ' ';
  }

  void Literal(uint8_t byte) {
    PutSymbol(byte);
    Remember(byte);
  }
  // distance 1 to 4096 back from the write position, length 3 to 60.
  void Match(int length, int distance) {
    PutSymbol(length + 253);
    uint32_t p = distance - 1;
    PutPositionUpper(p >> 6);
    for (int bit = 5; bit >= 0; --bit) PutBit((p >> bit) & 1);
    uint32_t from = (ringPos_ - distance) & 0xFFF;
    for (int k = 0; k < length; ++k) Remember(ring_[(from + k) & 0xFFF]);
  }
  // A run of raw bits, for hand-made damage.
  void Bits(uint32_t value, int count) {
    for (int bit = count - 1; bit >= 0; --bit) PutBit((value >> bit) & 1);
  }
  // The packed stream, padded with zero bits to a whole byte.
  Bytes Finish() const {
    Bytes out = bytes_;
    if (bitCount_ > 0) out.push_back(static_cast<uint8_t>(pending_ << (8 - bitCount_)));
    return out;
  }
  const Bytes& Decoded() const { return decoded_; }
  int Rebuilds() const { return rebuilds_; }

 private:
  static const int kSymbols = 314;
  static const int kNodes = 627;

  void Remember(uint8_t byte) {
    decoded_.push_back(byte);
    ring_[ringPos_] = byte;
    ringPos_ = (ringPos_ + 1) & 0xFFF;
  }
  void PutBit(int bit) {
    pending_ = (pending_ << 1) | bit;
    if (++bitCount_ == 8) {
      bytes_.push_back(static_cast<uint8_t>(pending_));
      pending_ = 0;
      bitCount_ = 0;
    }
  }
  void PutSymbol(int s) {
    std::vector<int> code;
    for (int node = parent_[s + kNodes]; node != kNodes - 1; node = parent_[node])
      code.push_back(node - child_[parent_[node]]);
    for (size_t i = code.size(); i-- > 0;) PutBit(code[i]);
    Bump(s);
  }
  void PutPositionUpper(uint32_t upper) {
    // Lengths 3, 4, 5, 6, 7, 8 for the upper values from 0, 1, 4, 12, 24, 48.
    static const uint32_t firstUpper[] = {0, 1, 4, 12, 24, 48, 64};
    static const uint32_t firstCode[] = {0x00, 0x20, 0x50, 0x90, 0xC0, 0xF0};
    for (int run = 0; run < 6; ++run) {
      if (upper < firstUpper[run + 1]) {
        int length = run + 3;
        uint32_t index = firstCode[run] + (upper - firstUpper[run]) * (256 >> length);
        Bits(index >> (8 - length), length);
        return;
      }
    }
  }
  void Rebuild() {
    ++rebuilds_;
    int j = 0;
    for (int k = 0; k < kNodes; ++k)
      if (child_[k] >= kNodes) {
        weight_[j] = (weight_[k] + 1) / 2;
        child_[j] = child_[k];
        ++j;
      }
    for (int i = 0, n = kSymbols; n < kNodes; i += 2, ++n) {
      uint32_t f = weight_[i] + weight_[i + 1];
      int k = n;
      while (k > 0 && f < weight_[k - 1]) --k;
      for (int m = n; m > k; --m) {
        weight_[m] = weight_[m - 1];
        child_[m] = child_[m - 1];
      }
      weight_[k] = f;
      child_[k] = i;
    }
    for (int k = 0; k < kNodes; ++k) {
      parent_[child_[k]] = k;
      if (child_[k] < kNodes) parent_[child_[k] + 1] = k;
    }
  }
  void Bump(int s) {
    if (weight_[kNodes - 1] == 0x8000) Rebuild();
    int c = parent_[s + kNodes];
    do {
      uint32_t w = ++weight_[c];
      if (w > weight_[c + 1]) {
        int l = c + 1;
        while (w > weight_[l + 1]) ++l;
        std::swap(weight_[c], weight_[l]);
        std::swap(child_[c], child_[l]);
        for (int node : {c, l}) {
          parent_[child_[node]] = node;
          if (child_[node] < kNodes) parent_[child_[node] + 1] = node;
        }
        c = l;
      }
      c = parent_[c];
    } while (c != 0);
  }

  uint32_t weight_[kNodes + 1];
  int child_[kNodes];
  int parent_[kNodes + kSymbols];
  Bytes bytes_;
  uint32_t pending_ = 0;
  int bitCount_ = 0;
  uint8_t ring_[4096];
  uint32_t ringPos_ = 4036;
  Bytes decoded_;
  int rebuilds_ = 0;
};

// An -lh1- member whose CRC covers what the encoder says the decoder writes,
// up to the original size.
inline Member Lh1Member(const std::string& name, const Lh1Encoder& encoder, uint32_t originalSize,
                        int level = 0) {
  Member m;
  m.method = "-lh1-";
  m.level = level;
  m.name = name;
  m.packed = encoder.Finish();
  m.originalSize = originalSize;
  Bytes decoded = encoder.Decoded();
  if (decoded.size() > originalSize) decoded.resize(originalSize);
  m.crc = BitwiseCrc16(decoded);
  m.crcGiven = true;
  if (level == 2) m.extended = {NameHeader(name)};
  return m;
}

}  // namespace lzhtest
