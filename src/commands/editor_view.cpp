#include "commands/editor_view.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "commands/circuit_suggestion.h"
#include "commands/editor_picture.h"
#include "commands/editor_window.h"
#include "commands/snapshot_target.h"
#include "commands/view_command.h"
#include "model/model_reader.h"
#include "platform/file_watch.h"
#include "platform/output_file.h"
#include "platform/quit_signals.h"

namespace {

void reportMissingCircuit(const ModelFile& file, const char* path, const char* circuit, bool snapshot) {
  std::vector<std::string> names;
  for (const ModelCircuit& each : file.circuits) names.push_back(each.name);
  const std::string* closest = closestCircuitName(names, circuit);
  std::fprintf(stderr, "velvis: no circuit '%s' in '%s'%s%s%s%s\n", circuit, path, snapshot ? "; nothing written" : "",
               closest ? "; did you mean '" : "", closest ? closest->c_str() : "", closest ? "'?" : "");
}

// The picture of the file as it is now, for a watched run: the file read
// again in full; while it or the circuit is gone the last picture stays.
RunOutcome rewritePicture(const Options& options, std::FILE* console) {
  const char* path = options.positional[0];
  auto file = std::make_unique<ModelFile>();
  const ModelRequest request = editorRequest(options);
  int fileErrno = 0;
  if (readModelFromFile(path, request, *file, fileErrno) == ModelReadOutcome::Unreadable) {
    std::fprintf(stderr, "velvis: cannot read '%s': %s\n", path, std::strerror(fileErrno));
    return RunOutcome::FileUnreadable;
  }
  const ModelCircuit* selected = selectedCircuit(*file);
  if (!selected) {
    std::fprintf(stderr, "velvis: circuit '%s' is no longer in '%s'\n", options.positional[1], path);
    return RunOutcome::PictureFailed;
  }
  return writeEditorPicture(options, *file, *selected, options.snapshotPath, options.keys, console);
}

// --watch: the picture after the keys, then again after every change, until
// SIGINT or SIGTERM; the outcome is that of the last picture written or not.
RunOutcome watchAndRewrite(const Options& options, std::FILE* console) {
  FileWatch watch;
  if (!startWatch(watch, options.positional[0])) return RunOutcome::WatchFailed;
  holdQuitSignals();
  RunOutcome outcome = rewritePicture(options, console);
  for (std::fflush(console); waitForChange(watch) == ChangeWait::Changed; std::fflush(console)) {
    const RunOutcome round = rewritePicture(options, console);
    if (round != RunOutcome::FileUnreadable) outcome = round;
  }
  stopFileWatch(watch);
  return outcome;
}

}  // namespace

RunOutcome runEditorViewCommand(Options& options, CommandContext& context) {
  if (!namesCircuit(options)) return runViewCommand(options, context);
  const char* path = options.positional[0];
  const char* circuit = options.positional[1];
  if (options.snapshotPath && refuseSnapshotOverCircuit(options.snapshotPath, path)) {
    return RunOutcome::SnapshotRefused;
  }
  // A picture streamed to standard output keeps it to itself: the console moves aside.
  std::FILE* console = options.snapshotPath && namesStandardOutput(options.snapshotPath) ? stderr : stdout;
  context.console = console;
  auto file = std::make_unique<ModelFile>();
  const ModelRequest request = editorRequest(options);
  if (!readEditorFile(path, request, *file, console)) return RunOutcome::FileUnreadable;
  const ModelCircuit* selected = selectedCircuit(*file);
  if (!selected) {
    std::fflush(console);
    reportMissingCircuit(*file, path, circuit, options.snapshotPath != nullptr);
    // As the classic window: a circuit that is not there is no failure of a view.
    return options.snapshotPath ? RunOutcome::PictureFailed : RunOutcome::Done;
  }
  std::fprintf(console, "Found: \"%s\"\n", selected->name.c_str());
  std::fflush(console);
  if (!options.snapshotPath) return runEditorWindow(options, std::move(file));
  if (options.watch) return watchAndRewrite(options, console);
  return writeEditorPicture(options, *file, *selected, options.snapshotPath, options.keys);
}
