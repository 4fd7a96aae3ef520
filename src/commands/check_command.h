#pragma once

#include "commands/command_run.h"
#include "commands/options.h"
#include "viewer/run_outcome.h"

// `velvis --check RULES.json FILE.circ...`: each file against a course's
// rules, a line per broken rule and a summary, or the same as JSON.
RunOutcome runCheckCommand(Options& options, CommandContext& context);
