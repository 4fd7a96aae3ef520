/*
 * Holds the steps that commands share around a run: holding the inputs, setting up the viewer
 * state, starting the watch and reporting a written picture. Failures are said on stderr, and the
 * line for a picture goes to the console passed in.
 */
#include "commands/command_run.h"

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

#include "commands/snapshot_target.h"
#include "platform/circuit_input.h"
#include "platform/output_file.h"

bool namesCircuit(const Options& options) {
  return options.positionalCount >= 2 && options.positional[1][0] != '\0';
}

void holdInputs(const Options& options, int files) {
  // `files` may be more than the arguments given; the second bound stops at those that are there.
  for (int i = 0; i < files && i < options.positionalCount; ++i) holdCircuitInput(options.positional[i]);
}

void startViewerRun(CommandContext& context, const Options& options) {
  ViewerState& state = context.state;
  state.schematic.screen = &context.screen;
  state.screenSize = options.screenSize;
  state.fitScreen = options.fitScreen;
  if (options.snapshotPath && snapshotFormatOf(options.snapshotPath) == SnapshotFormat::Svg) {
    context.screen.record = &context.record;
  }
  // A picture streamed to standard output keeps it to itself: the console moves aside.
  if (options.snapshotPath && namesStandardOutput(options.snapshotPath)) state.console = stderr;
}

bool startWatch(FileWatch& watch, const char* fileName) {
  char error[512];
  if (startFileWatch(watch, fileName, error, sizeof error)) return true;
  // errno must still be the one startFileWatch left, so no other call may come between.
  if (errno == ENOENT || errno == ENOTDIR) return true;
  std::fprintf(stderr, "velvis: %s\n", error);
  return false;
}

void readOnlyRegularFiles(ViewerState& state, const char* fileName) {
  struct stat info = {};
  // A name that stat cannot resolve counts as regular, so a file missing for the moment still gets
  // the guarded opener.
  const bool isRegular = stat(fileName, &info) != 0 || S_ISREG(info.st_mode);
  // An opener that is already set stays in place.
  if (isRegular && state.openCircuit == nullptr) state.openCircuit = openWatchedFile;
}

bool reportSnapshotWrite(bool written, const char* error, const char* path, std::FILE* console) {
  if (!written) {
    std::fprintf(stderr, "velvis: %s\n", error);
    return false;
  }
  if (console != nullptr) {
    std::fprintf(console, "Wrote \"%s\"\n", path);
    std::fflush(console);
  }
  return true;
}
