#pragma once

#include "commands/command_run.h"
#include "viewer/run_outcome.h"

// `velvis --style editor --all --snapshot PATTERN FILE`: every circuit in the
// editor's style, the file read once for all, with the paths and lines of
// the classic --all; with --watch all of them again after every change.
RunOutcome runEditorAllCommand(Options& options, CommandContext& context);
