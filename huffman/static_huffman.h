// The LZ77-plus-Huffman block decoder shared by ARJ methods 1 to 3 and LZH
// -lh4- to -lh7- and -lhx-, with its sliding-window loop.
#pragma once
#include <stdint.h>

#include "../shell/sfx_shell.h"

// Decodes the member through the window and the position alphabet of its
// method row.
DecodeStatus DecodeStaticHuffman(MemberContext& member);
