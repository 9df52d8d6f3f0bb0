/*
 * Starts the shared self-extractor shell with the hooks for ARJ.
 */
#include "../../shell/sfx_windows.h"
#include "merovin_hooks.h"

extern "C" void SfxEntry() { RunSelfExtractor(&kMerovinHooks); }
