/*
 * Starts the shared self-extractor shell with the hooks for LZH.
 */
#include "../../shell/sfx_windows.h"
#include "poradex_hooks.h"

extern "C" void SfxEntry() { RunSelfExtractor(&kPoradexHooks); }
