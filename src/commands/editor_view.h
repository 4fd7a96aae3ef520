#pragma once

#include "commands/command_run.h"
#include "viewer/run_outcome.h"

// `velvis --style editor [--snapshot OUT] FILE CIRCUIT`: the circuit drawn as
// the editor draws it, into a PNG, SVG or PDF, or in the window; without a
// circuit, the listing as the classic style gives it.
RunOutcome runEditorViewCommand(Options& options, CommandContext& context);
