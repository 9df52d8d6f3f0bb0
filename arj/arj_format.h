// The ARJ format as Merovin reads it: the header walk and method 4.
#pragma once
#include <stdint.h>

#include "../shell/sfx_shell.h"

const uint16_t kArjHeaderBufferBytes = 2002;
const uint32_t kArjMethod4WindowBytes = 26626;

// The header walk: Merovin's OpenWalk, NextMember and SkipMember.
WalkOutcome OpenArjWalk();
WalkOutcome NextArjMember();
void SkipArjMember();

// Decodes a method-4 member. The driver has put the archive input buffer in
// place and the window in SfxState::methodWindow.
bool DecodeArjMethod4();
