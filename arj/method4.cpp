#include "arj_format.h"

// Placeholder until the method 4 decoder lands: every member fails.
bool DecodeArjMethod4() { return false; }
