#pragma once

#include "commands/command_run.h"
#include "commands/options.h"
#include "viewer/run_outcome.h"

// `velvis --style editor --diff OLD.circ NEW.circ [circuit]`: the circuit of
// both files drawn in the editor's style on one view (--screen's, or with
// --screen fit the union of both editor exports), rasterised, and shown over
// each other by the overlay's rule, as a PNG, SVG or PDF; without a circuit
// the listing of both files, with --all a picture of each circuit that
// differs. Listing, summaries and outcomes are those of the classic --diff,
// with the pictures of the editor's style deciding what differs.
RunOutcome runEditorDiffCommand(Options& options, CommandContext& context);
