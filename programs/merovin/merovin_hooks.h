/*
 * Declares the hook table through which the shell handles ARJ archives.
 */
#pragma once
#include "../../shell/sfx_shell.h"

extern const FormatHooks kMerovinHooks;
