// The progress bar on standard error: drawn only when standard error is a
// terminal and the work has lasted a second, and cleared at the end. The
// position is the archive file's own, so the bar follows the decoders
// through every member, a member of gigabytes too.
#pragma once
#include <stdint.h>

#include "../../shell/sfx_platform.h"

void StartProgress(SfxFile archive, uint64_t first, uint64_t end);
void NoteMemberChecked();
void StopProgress();
// Around every line printed while the bar may show: the bar is cleared
// first and drawn again on the next tick.
void BeginReportLine();
void EndReportLine();
