#pragma once

#include "commands/command_run.h"
#include "commands/options.h"
#include "viewer/run_outcome.h"

// `velvis --all --snapshot PATTERN FILE`: every circuit's picture (with
// --watch, all of them again after every change of the file, until SIGINT
// or SIGTERM).
RunOutcome runAllCommand(Options& options, CommandContext& context);
