// The LZ77-plus-Huffman block decoder shared by ARJ methods 1 to 3 and LZH
// -lh4-/-lh5-, with its sliding-window loop.
#pragma once
#include <stdint.h>

#include "../shell/sfx_shell.h"

// Decodes the current member (SfxState::member) through the window its
// method row asks for; the position alphabet is chosen by the member's
// method: ARJ 1 to 3, LZH '4' to '7' and 'x'.
DecodeStatus DecodeStaticHuffman();
