#pragma once

#include "commands/options.h"
#include "viewer/run_outcome.h"

// `velvis --diff OLD.circ NEW.circ [circuit]`: the listing of both files'
// circuits, or one circuit of both in a window or a snapshot. Done when the
// pictures are the same, PicturesDiffer, or DiffTrouble.
RunOutcome runDiffCommand(Options& options);

// Whether both files are named; when not, said on stderr with the usage.
bool hasBothDiffFiles(const Options& options);
