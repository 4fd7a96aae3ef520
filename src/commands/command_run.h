#pragma once

#include <cstdio>

#include "commands/options.h"
#include "graphics/drawing_record.h"
#include "graphics/surface.h"
#include "platform/file_watch.h"
#include "viewer/classic_explore.h"
#include "viewer/viewer_state.h"

// What the commands of one program run share: the records of the run, large,
// so kept off the stack, and the console that main checks at the end.
struct CommandContext {
  Surface screen;
  Surface lastPicture;  // with --watch: the last picture drawn whole
  ViewerState state;
  DrawingRecord record;  // kept only for an SVG snapshot
  ClassicExploration exploration;  // the path into subcircuits of a view, and its zoom
  std::FILE* console = nullptr;  // what the run wrote its lines to, checked at the end; null: not checked
};

// Whether the command line names a circuit after the file.
bool namesCircuit(const Options& options);

// The circuit files of the run, the first `files` positional arguments: one
// that can be read only once becomes one input, which every pass reads.
void holdInputs(const Options& options, int files);

// Sets up the state of a plain run (not --diff) from the options: its
// screen, size and fit, the record of an SVG snapshot, and the console,
// which moves aside for a picture streamed to standard output.
void startViewerRun(CommandContext& context, const Options& options);

// Starts the watch of the circuit file. A folder that is not there is no
// failure: the file cannot be read either, and the run says so as without
// --watch. False when the watch cannot start, said on stderr.
bool startWatch(FileWatch& watch, const char* fileName);

// Once the watch runs, a FIFO or a device that takes the file's name must not
// hold the run in open: then only a regular file is read. A file that is none
// at the start (a pipe given on the command line) is read as without --watch.
void readOnlyRegularFiles(ViewerState& state, const char* fileName);

// After a snapshot was written or not: the failure, in `error`, said on
// stderr, or with a console one line there for the picture written. True
// when it was written.
bool reportSnapshotWrite(bool written, const char* error, const char* path, std::FILE* console);
