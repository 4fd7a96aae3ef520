#pragma once

#include "commands/options.h"
#include "platform/file_watch.h"
#include "viewer/run_outcome.h"

// `velvis --diff OLD.circ NEW.circ [circuit]`: the listing of both files'
// circuits, or one circuit of both in a window or a snapshot. Done when the
// pictures are the same, PicturesDiffer, or DiffTrouble.
RunOutcome runDiffCommand(Options& options);

// Whether both files are named; when not, said on stderr with the usage.
bool hasBothDiffFiles(const Options& options);

// Starts the watch of both files. A folder that is not there is no failure:
// the file cannot be read either, and the run says so as without --watch.
// False, said on stderr, when the watch cannot start.
bool startDiffWatch(FileWatch& watch, const Options& options);

// One round of a watched comparison: both files read as they are now and
// what the run writes written again.
using DiffRound = RunOutcome (*)(void* context);

// --diff --watch without a window: `round` now, then again after every change
// of either file, until SIGINT or SIGTERM, which end the run with Done, or
// DiffTrouble when the last round that could read both files failed. A file
// that cannot be read at the start ends the run as without --watch; later,
// the pictures of the last round stay.
RunOutcome watchDiffRounds(const Options& options, DiffRound round, void* context);
