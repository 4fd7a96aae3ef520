#include "commands/editor_all.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "commands/all_circuits.h"
#include "commands/editor_picture.h"
#include "commands/picture_book.h"
#include "commands/snapshot_target.h"
#include "commands/view_command.h"
#include "platform/file_watch.h"
#include "platform/output_file.h"
#include "platform/quit_signals.h"

namespace {

// A picture that fails does not stop the others; the run then ends with 1.
// Every name is taken before the first picture is drawn, so that an SVG
// links to the pictures of circuits that come after it.
RunOutcome writeEveryPicture(const Options& options, const ModelFile& file, std::FILE* console) {
  PictureNames names{options.snapshotPath, options.positional[0], {}, {}, {}};
  std::vector<PictureName> taken;
  std::unordered_map<std::string, std::string> pathOfCircuit;  // the first circuit of each name
  for (const ModelCircuit& circuit : file.circuits) {
    taken.push_back(takePictureName(names, circuit.name, circuit.position));
    pathOfCircuit.try_emplace(circuit.name, taken.back().path);
  }
  RunOutcome outcome = RunOutcome::Done;
  for (std::size_t i = 0; i < file.circuits.size(); ++i) {
    const ModelCircuit& circuit = file.circuits[i];
    const PictureName& name = taken[i];
    const RunOutcome written =
        writeEditorPicture(options, file, circuit, name.path.c_str(), options.keys, nullptr, &pathOfCircuit);
    if (written == RunOutcome::Done) {
      std::fprintf(console, "%d\t%s\t%s\n", circuit.position, lineField(name.path).c_str(),
                   lineField(circuit.name).c_str());
      std::fflush(console);
    } else {
      outcome = RunOutcome::PictureFailed;
    }
  }
  return outcome;
}

// The file read again in full, then every picture (or the book) written again.
RunOutcome rewriteEveryPicture(const Options& options, std::FILE* console) {
  const char* path = options.positional[0];
  auto file = std::make_unique<ModelFile>();
  ModelRequest request;
  request.detail = ModelDetail::AllCircuits;
  int fileErrno = 0;
  if (readModelFromFile(path, request, *file, fileErrno) == ModelReadOutcome::Unreadable) {
    std::fprintf(stderr, "velvis: cannot read '%s': %s\n", path, std::strerror(fileErrno));
    return RunOutcome::FileUnreadable;
  }
  if (isBookPattern(options.snapshotPath)) return writeEditorBook(options, *file, console);
  return writeEveryPicture(options, *file, console);
}

// Every picture again after every change of the file, until SIGINT or
// SIGTERM. The outcome is that of the last round that could read the file:
// while it is gone the pictures stay as they were.
RunOutcome watchAndRewriteAll(const Options& options, RunOutcome outcome, std::FILE* console, FileWatch& watch) {
  for (std::fflush(console); waitForChange(watch) == ChangeWait::Changed; std::fflush(console)) {
    const RunOutcome round = rewriteEveryPicture(options, console);
    if (round != RunOutcome::FileUnreadable) outcome = round;
  }
  stopFileWatch(watch);
  return outcome;
}

}  // namespace

RunOutcome runEditorAllCommand(Options& options, CommandContext& context) {
  if (options.positionalCount < 1) return runViewCommand(options, context);  // the usage text
  const char* path = options.positional[0];
  if (refuseSnapshotOverCircuit(options.snapshotPath, path)) return RunOutcome::SnapshotRefused;
  std::FILE* console = namesStandardOutput(options.snapshotPath) ? stderr : stdout;
  context.console = console;
  auto file = std::make_unique<ModelFile>();
  ModelRequest request;
  request.detail = ModelDetail::AllCircuits;
  // The watch starts before the first read, so that no change after it is missed.
  FileWatch watch;
  if (options.watch && !startWatch(watch, path)) return RunOutcome::WatchFailed;
  if (options.watch) holdQuitSignals();
  const bool read = readEditorFile(path, request, *file, console);
  // One PDF of every circuit, or a picture each.
  const bool book = isBookPattern(options.snapshotPath);
  const bool ready = read && (book || pictureFolderIsThere(options.snapshotPath, path));
  const RunOutcome first = !read ? RunOutcome::FileUnreadable
                           : !ready ? RunOutcome::PictureFailed
                           : book   ? writeEditorBook(options, *file, console)
                                    : writeEveryPicture(options, *file, console);
  // A file that cannot be read at the start ends the run as without --watch.
  if (!options.watch || !ready) {
    stopFileWatch(watch);
    return first;
  }
  file.reset();
  return watchAndRewriteAll(options, first, console, watch);
}
