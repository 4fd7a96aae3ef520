#pragma once

#include "commands/diff_run.h"

// `velvis --diff --all --snapshot PATTERN OLD.circ NEW.circ`: the overlay of
// every circuit whose pictures differ, one picture each, at the paths that
// --all makes from the pattern (%c the safe name, unique over the circuits
// of the listing, %n the place in the listing, %f NEW's base name); a circuit
// only in one file is drawn alone, in red or in green. Standard output: a
// line per picture (its place, a tab, the path, a tab, the name), then the
// line summary of each circuit that differs; with --format json instead the
// listing's document with each circuit's picture. Done when no pictures
// differ, PicturesDiffer when some do, DiffTrouble, also when a picture could not be
// written (each said on stderr, the others written all the same) and when
// the pattern's folder is not there (said once).
RunOutcome runDiffAll(DiffRun& run, const char* pattern);

// `velvis --diff --report FILE OLD.circ NEW.circ`: the listing as without it,
// and the report of every circuit that differs with its before, after and
// overlay pictures (commands/diff_report.h). The outcome of the listing, or
// DiffTrouble when a picture or the report could not be written.
RunOutcome runDiffReport(DiffRun& run, const char* reportPath);
