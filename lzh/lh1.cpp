#include "lzh_format.h"

// Placeholder until the -lh1- decoder lands: every member fails.
bool DecodeLh1() { return false; }
