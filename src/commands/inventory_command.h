#pragma once

#include "commands/command_run.h"
#include "commands/options.h"
#include "viewer/run_outcome.h"

// `velvis --inventory FILE.circ...`: what each file is made of, as one JSON
// document or as CSV, with an entry per file, also for those that cannot be read.
RunOutcome runInventoryCommand(Options& options, CommandContext& context);
