#include "lzh_format.h"

// Placeholder until the header walk lands.
WalkOutcome NextLzhMember() { return WalkEnd; }
void SkipLzhMember() {}
