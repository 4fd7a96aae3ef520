#pragma once

#include "commands/diff_run.h"

// `--diff --screen fit`: both files' circuit on one picture. Each file's
// circuit is measured as --screen fit measures it alone, and the comparison
// is placed at the union of the two fitted rectangles.

enum class DiffFitOutcome { Placed, DoesNotFit, Trouble };

// Measures `circuit` in both files and places the next passes of both at the
// rectangle that covers their two fits. A file that cannot be read, or a
// circuit in neither, is left to the drawing passes, which say so: Placed.
// DoesNotFit when the union is larger than a screen can be, or reaches past
// what can be measured, and Trouble when the measuring screen cannot be
// made: both said on stderr.
DiffFitOutcome fitDiffView(DiffRun& run, const char* circuit);
