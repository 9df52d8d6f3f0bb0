/*
 * Gives the shell's shared state its storage.
 */
#include "sfx_shell.h"

// Static storage starts zeroed, so memberSink begins null.
SfxState gSfx;
