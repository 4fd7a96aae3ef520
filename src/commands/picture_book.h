#pragma once

// `velvis --all --snapshot book.pdf FILE`: every circuit of the file as a page
// of one PDF document, in file order, in either style; each instance of a
// circuit links to that circuit's page, and the outline lists the circuits as
// the tree of what places what.

#include "commands/command_run.h"
#include "model/model.h"
#include "viewer/run_outcome.h"

// Whether a --all pattern asks for one document: a .pdf path (in any case)
// without %c or %n.
bool isBookPattern(const char* pattern);

// The run in the classic style: the screens of --all, each a page.
RunOutcome runClassicBook(Options& options, CommandContext& context);

// The editor style's book of `file`, read with every circuit in detail.
RunOutcome writeEditorBook(const Options& options, const ModelFile& file, std::FILE* console);
