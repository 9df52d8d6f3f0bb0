// The methods and levels the packer offers, one record each, and the
// compression of one chunk of a member: a parse of its bytes (the bytes
// before it as history) written as the method's stream.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "bit_sink.h"
#include "lz_parse.h"
#include "static_huffman_writer.h"

enum PackFormat : uint8_t { PackLzh, PackArj };
enum PackStream : uint8_t { StreamStored, StreamStaticHuffman, StreamMethod4 };

struct PackMethod {
  const char* option;   // "lh7", as --method names it
  PackFormat format;
  PackStream stream;
  uint8_t methodCode;   // LZH method letter ('7') or ARJ method byte (1)
  uint32_t farthest;    // the longest distance: the window the decoders keep
  PositionAlphabet positions;
};

enum PackLevel : uint8_t { LevelFast, LevelNormal, LevelBest };

// The method --method names (null when none); "store" is the stored method
// of `format`.
const PackMethod* FindPackMethod(const char* option, PackFormat format);
// The stored method of a format (-lh0- or ARJ method 0).
const PackMethod& StoredMethod(PackFormat format);
bool FindPackLevel(const char* option, PackLevel* level);

// A member is cut into chunks of this many bytes, whatever the thread
// count; each chunk sees the method's window of the chunk before it.
const size_t kChunkBytes = 4u << 20;
inline size_t HistoryBytes(const PackMethod& method) { return method.farthest; }

// Compresses data[historyBytes, size) into `out`, matches reaching into
// data[0, historyBytes). The streams of consecutive chunks, joined bit for
// bit, are the member's stream.
void EncodeChunk(const PackMethod& method, PackLevel level, const uint8_t* data, size_t historyBytes, size_t size,
                 BitSink* out);

// The member's whole stream, its chunks encoded one after another: the
// bytes the parallel packer joins its chunks into.
std::vector<uint8_t> EncodeMember(const PackMethod& method, PackLevel level, const uint8_t* data, size_t size);
