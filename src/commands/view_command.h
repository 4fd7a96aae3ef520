#pragma once

#include "commands/command_run.h"
#include "commands/options.h"
#include "viewer/run_outcome.h"

// `velvis FILE [CIRCUIT]`: the listing of the file's circuits, or one circuit
// in a window, or as a snapshot written when the run ends (with --watch,
// again after every change of the file, until SIGINT or SIGTERM).
RunOutcome runViewCommand(Options& options, CommandContext& context);
