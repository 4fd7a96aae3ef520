#pragma once

#include <cstdio>
#include <memory>

#include "commands/options.h"
#include "model/model.h"
#include "viewer/run_outcome.h"

// The circuit of `file` (read already, its circuit found) in the editor's
// style in the window, drawn at the window's size: the arrows scroll by 10
// units, Esc ends the run, every other key reads the file again and draws it
// anew; with --watch so does every change of the file, and a file or circuit
// that is gone keeps the last picture, with a word in the title.
RunOutcome runEditorWindow(const Options& options, std::unique_ptr<ModelFile> file);
