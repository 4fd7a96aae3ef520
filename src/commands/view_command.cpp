#include "commands/view_command.h"

#include <cstdio>
#include <string>

#include "commands/circuit_suggestion.h"
#include "commands/snapshot_target.h"
#include "platform/file_watch.h"
#include "platform/frontend_choice.h"
#include "platform/quit_signals.h"
#include "viewer/viewer.h"

namespace {

// The snapshot must never take the place of the circuit file it is drawn
// from; the refusal is said on stderr.
bool snapshotIsRefused(const Options& options) {
  return options.snapshotPath && options.positionalCount >= 1 &&
         refuseSnapshotOverCircuit(options.snapshotPath, options.positional[0]);
}

// A run that ends without the circuit it was asked for says so. Only a
// snapshot fails then: a script must not take "nothing written" for success.
RunOutcome reportCircuitFate(const Options& options, ViewerState& state, RunOutcome outcome) {
  if (outcome != RunOutcome::Done) return outcome;
  const CircuitFate fate = circuitFate(state);
  std::fflush(state.console);  // the Load line first where both streams meet
  if (fate == CircuitFate::NotInFile) {
    const std::string suggestion = suggestCircuitName(state);
    std::fprintf(stderr, "velvis: no circuit '%s' in '%s'%s%s%s%s\n", state.requestedCircuit, state.fileName,
                 options.snapshotPath ? "; nothing written" : "", suggestion.empty() ? "" : "; did you mean '",
                 suggestion.c_str(), suggestion.empty() ? "" : "'?");
    return options.snapshotPath ? RunOutcome::PictureFailed : RunOutcome::Done;
  }
  if (fate == CircuitFate::NoLongerInFile) {
    std::fprintf(stderr, "velvis: circuit '%s' is no longer in '%s'\n", state.requestedCircuit, state.fileName);
  }
  return RunOutcome::Done;
}

// Writes the picture(s) of the screen that --snapshot asks for: the one place
// that does, for a run that ends and for every change of a watched one. With
// a console, one line there for each picture written.
RunOutcome writePictures(const Options& options, const CommandContext& context, const Surface& screen,
                         std::FILE* console) {
  // Checked again: the file may have been replaced while the run read it.
  if (snapshotIsRefused(options)) return RunOutcome::SnapshotRefused;
  char error[512];
  const bool written = writeSnapshotAs(screen, context.record, context.state.requestedCircuit, options.snapshotPath,
                                       error, sizeof error);
  return reportSnapshotWrite(written, error, options.snapshotPath, console) ? RunOutcome::Done
                                                                              : RunOutcome::PictureFailed;
}

struct WatchedWrite {
  const Options* options;
  const CommandContext* context;
  RunOutcome outcome;
};

bool writeWatchedPictures(const Surface& screen, void* context) {
  auto& write = *static_cast<WatchedWrite*>(context);
  write.outcome = writePictures(*write.options, *write.context, screen, write.context->state.console);
  return write.outcome == RunOutcome::Done;
}

// After the passes: a snapshot is written when the run ends, unless a
// watched one wrote it at its waits already (then the last write counts).
RunOutcome finishView(const Options& options, const CommandContext& context, FrontendKind kind,
                      RunOutcome outcome, int watchedWrites, RunOutcome lastWrite) {
  if (kind == FrontendKind::Window) return outcome;
  if (kind == FrontendKind::WatchedHeadless) {
    // A run that ended before its first wait (Esc in the script) writes as without --watch.
    if (watchedWrites == 0 && context.state.graphicsReady) {
      lastWrite = writePictures(options, context, context.screen, nullptr);
    }
    return lastWrite != RunOutcome::Done ? lastWrite : outcome;
  }
  // The short usage stays on the console as it always was; the hint is a message.
  if (options.positionalCount < 1) std::fputs("Try 'velvis --help'.\n", stderr);
  // A listing asked for a picture: the script that asked must not take it for one.
  if (options.snapshotPath && options.positionalCount >= 1 && !namesCircuit(options) &&
      outcome == RunOutcome::Done) {
    std::fflush(context.state.console);
    std::fputs("velvis: no circuit named; nothing written\n", stderr);
    return RunOutcome::PictureFailed;
  }
  if (options.snapshotPath && context.state.graphicsReady) {
    const RunOutcome written = writePictures(options, context, context.screen, nullptr);
    if (written != RunOutcome::Done) return written;
  }
  return outcome;
}

// The run with the front end of its kind. Watched, the file's watch starts
// first, and only a regular file is read once it runs.
RunOutcome runView(Options& options, CommandContext& context, FrontendKind kind) {
  ViewerState& state = context.state;
  const bool watched = kind == FrontendKind::WatchedHeadless;
  FileWatch watch;
  if ((watched || (kind == FrontendKind::Window && options.watch)) && !startWatch(watch, options.positional[0])) {
    return RunOutcome::WatchFailed;
  }
  const bool watching = watched || watch.fd >= 0;
  if (watching) readOnlyRegularFiles(state, options.positional[0]);
  if (watched) holdQuitSignals();
  WatchedWrite write{&options, &context, RunOutcome::Done};
  MadeFrontend made({kind, &options.keys, watching ? &watch : nullptr, options.positional[0], options.positional[1],
                     writeWatchedPictures, &write});
  state.frontend = &made.frontend();
  if (watching) state.lastPicture = &context.lastPicture;
  // A circuit's view can be explored; what its passes draw is noted where a
  // pointer can point at it.
  context.exploration.notesDrawn = kind == FrontendKind::Window || !options.keys.pointer.empty();
  if (namesCircuit(options)) state.exploration = &context.exploration;
  const RunOutcome outcome =
      reportCircuitFate(options, state, runViewer(state, options.positionalCount, options.positional));
  stopFileWatch(watch);
  return finishView(options, context, kind, outcome, made.writes(), write.outcome);
}

}  // namespace

RunOutcome runViewCommand(Options& options, CommandContext& context) {
  if (snapshotIsRefused(options)) return RunOutcome::SnapshotRefused;
  holdInputs(options, 1);
  startViewerRun(context, options);
  const FrontendKind kind = frontendKindFor(namesCircuit(options), options.snapshotPath != nullptr, options.watch);
  const RunOutcome outcome = runView(options, context, kind);
  context.console = context.state.console;
  return outcome;
}
