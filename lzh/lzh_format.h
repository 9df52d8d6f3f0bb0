// The LZH format as Poradex reads it: the header walk and -lh1-.
#pragma once
#include <stdint.h>

#include "../shell/sfx_shell.h"

const uint16_t kLzhHeaderBufferBytes = 258;

// The header walk: Poradex's NextMember and SkipMember (it has no OpenWalk).
WalkOutcome NextLzhMember();
void SkipLzhMember();

bool DecodeLh1();
