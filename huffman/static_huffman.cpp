#include "static_huffman.h"

// Placeholder until the block decoder lands: every member fails.
bool DecodeStaticHuffman() { return false; }
