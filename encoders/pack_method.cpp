/*
 * Looks up methods and levels by name and compresses a member with them. EncodeMember cuts the
 * member into chunks and gives EncodeChunk each one with up to a window of the bytes before it.
 * EncodeChunk turns level and method into parser settings, and passes a sink that writes each
 * batch of commands in the method's stream. The chunks' streams are appended bit for bit, so
 * Finish is called once, after the last of them.
 */
#include "pack_method.h"

#include <string.h>

#include "method4_writer.h"

namespace {

// A method's position alphabet needs a code for its farthest distance, since counts past the
// alphabet do not reach the table: 8192 for lh5 has position code 13, the last of 14.
const PackMethod kPackMethods[] = {
    {"store", PackLzh, StreamStored, '0', 0, {0, 0, 0}},
    {"lh5", PackLzh, StreamStaticHuffman, '5', 8192, {14, 4, 14}},
    {"lh6", PackLzh, StreamStaticHuffman, '6', 32768, {16, 5, 16}},
    {"lh7", PackLzh, StreamStaticHuffman, '7', 65536, {17, 5, 17}},
    {"lhx", PackLzh, StreamStaticHuffman, 'x', 524288, {20, 5, 20}},
    {"store", PackArj, StreamStored, 0, 0, {0, 0, 0}},
    {"arj1", PackArj, StreamStaticHuffman, 1, 26624, {17, 5, 17}},
    {"arj4", PackArj, StreamMethod4, 4, kMethod4FarthestDistance, {0, 0, 0}},
};

struct LevelSettings {
  const char* option;
  int chainLimit;
  uint32_t niceLength;
  bool optimal;
  int passes;
};

// normal is the lazy parser with longer chains: near-optimal parsing at
// its speed would not keep up with the zip packers' default level.
const LevelSettings kLevels[] = {
    {"fast", 8, 32, false, 0},
    {"normal", 24, 96, false, 0},
    {"best", 400, 256, true, 4},
};

}  // namespace

const PackMethod* FindPackMethod(const char* option, PackFormat format) {
  for (const PackMethod& method : kPackMethods) {
    if (strcmp(method.option, option) != 0) continue;
    // Both formats have a "store", so only there does `format` decide; the other names are found
    // whatever format is passed.
    if (method.stream == StreamStored && method.format != format) continue;
    return &method;
  }
  return nullptr;
}

const PackMethod& StoredMethod(PackFormat format) { return *FindPackMethod("store", format); }

// The row number becomes the level, so kLevels must keep the order of PackLevel. An unknown name
// leaves `level` untouched.
bool FindPackLevel(const char* option, PackLevel* level) {
  for (size_t i = 0; i < sizeof kLevels / sizeof kLevels[0]; ++i) {
    if (strcmp(kLevels[i].option, option) == 0) {
      *level = static_cast<PackLevel>(i);
      return true;
    }
  }
  return false;
}

void EncodeChunk(const PackMethod& method, PackLevel level, const uint8_t* data, size_t historyBytes, size_t size,
                 BitSink* out) {
  const LevelSettings& settings = kLevels[level];
  ParseSettings parse;
  parse.limits.farthest = method.farthest;
  parse.limits.chainLimit = settings.chainLimit;
  parse.limits.niceLength = settings.niceLength;
  parse.optimal = settings.optimal;
  parse.passes = settings.passes;
  PriceModel prices;
  if (method.stream == StreamMethod4) {
    Method4Prices(&prices);
    // Its prices are fixed: one pass finds the cheapest path.
    parse.passes = 1;
    ParseChunk(data, historyBytes, size, parse, prices, Method4PricesFromCounts,
               [out](std::vector<LzCommand>& commands) { WriteMethod4Codes(commands, out); });
    return;
  }
  StartHuffmanPrices(&prices);
  // Blocks end where the commands are handed over, too.
  ParseChunk(data, historyBytes, size, parse, prices, HuffmanPricesFromCounts,
             [out, &method](std::vector<LzCommand>& commands) { WriteHuffmanBlocks(commands, method.positions, out); });
}

std::vector<uint8_t> EncodeMember(const PackMethod& method, PackLevel level, const uint8_t* data, size_t size) {
  BitSink stream;
  for (size_t from = 0; from < size; from += kChunkBytes) {
    size_t to = size - from < kChunkBytes ? size : from + kChunkBytes;
    // The first chunk has no history; with lh5 the second, at 4194304, sees the 8192 bytes before
    // it.
    size_t history = from < HistoryBytes(method) ? from : HistoryBytes(method);
    BitSink chunk;
    EncodeChunk(method, level, data + from - history, history, to - from + history, &chunk);
    stream.Append(chunk);
  }
  stream.Finish();
  return stream.Bytes();
}
