#include "commands/all_command.h"

#include <cstdio>

#include "commands/all_circuits.h"
#include "commands/picture_book.h"
#include "commands/snapshot_target.h"
#include "platform/file_watch.h"
#include "platform/frontend_choice.h"
#include "platform/quit_signals.h"
#include "viewer/viewer.h"

namespace {

// Every picture, then all of them again after every change of the file, until
// SIGINT or SIGTERM. The outcome is that of the last round that could read the
// file: while it is gone the pictures stay as they were.
RunOutcome runWatchedAll(const Options& options, ViewerState& state, const AllCircuitsRequest& request) {
  FileWatch watch;
  if (!startWatch(watch, options.positional[0])) return RunOutcome::WatchFailed;
  readOnlyRegularFiles(state, options.positional[0]);
  holdQuitSignals();
  RunOutcome outcome = runAllCircuits(state, request);
  if (outcome == RunOutcome::FileUnreadable) {  // at the start: as without --watch
    stopFileWatch(watch);
    return outcome;
  }
  // Each round's lines reach a script that reads along as soon as they are written.
  for (std::fflush(state.console); waitForChange(watch) == ChangeWait::Changed; std::fflush(state.console)) {
    const RunOutcome round = redrawAllCircuits(state, request);
    if (round != RunOutcome::FileUnreadable) outcome = round;
  }
  stopFileWatch(watch);
  return outcome;
}

RunOutcome runAll(Options& options, CommandContext& context) {
  ViewerState& state = context.state;
  if (options.positionalCount < 1) return runViewer(state, 0, options.positional);  // the usage text
  MadeFrontend made({FrontendKind::Headless, &options.keys});
  state.frontend = &made.frontend();
  // The SVG pictures link to each other as the editor style's do.
  PictureLinking linking;
  const bool linked = snapshotFormatOf(options.snapshotPath) == SnapshotFormat::Svg;
  const AllCircuitsRequest request = {options.positional[0], options.snapshotPath, options.screenSize,
                                      options.fitScreen, &options.keys, &context.record, nullptr,
                                      linked ? &linking : nullptr};
  if (options.watch) return runWatchedAll(options, state, request);
  return runAllCircuits(state, request);
}

}  // namespace

RunOutcome runAllCommand(Options& options, CommandContext& context) {
  if (options.positionalCount >= 1 && isBookPattern(options.snapshotPath)) return runClassicBook(options, context);
  // The pattern must never name the circuit file itself.
  if (options.positionalCount >= 1 && refuseSnapshotOverCircuit(options.snapshotPath, options.positional[0])) {
    return RunOutcome::SnapshotRefused;
  }
  holdInputs(options, 1);
  startViewerRun(context, options);
  const RunOutcome outcome = runAll(options, context);
  context.console = context.state.console;
  return outcome;
}
