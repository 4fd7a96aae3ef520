#pragma once

#include "commands/options.h"

// `velvis --diff OLD.circ NEW.circ [circuit]`: the listing of both files'
// circuits, or one circuit of both in a window or a snapshot. Returns the exit
// status: 0 the pictures are the same, 1 they differ, 2 trouble.
int runDiffCommand(Options& options);
