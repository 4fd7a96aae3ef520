#pragma once

#include "commands/command_run.h"
#include "viewer/run_outcome.h"

// `velvis --site DIR [--style editor|classic] FILE.circ...`: a static site of
// the files' circuits in DIR (made when missing): index.html, a page per
// file and per circuit, and each circuit's picture as SVG, PNG and PDF. A
// file of the site whose bytes are already there is not written again.
RunOutcome runSiteCommand(Options& options, CommandContext& context);
