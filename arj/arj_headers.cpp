#include "arj_format.h"

// Placeholder until the header walk lands.
WalkOutcome OpenArjWalk() { return WalkEnd; }
WalkOutcome NextArjMember() { return WalkEnd; }
void SkipArjMember() {}
