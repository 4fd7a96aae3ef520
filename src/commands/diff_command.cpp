#include "commands/diff_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "commands/all_circuits.h"
#include "commands/command_run.h"
#include "commands/diff_all.h"
#include "commands/diff_fit.h"
#include "commands/diff_run.h"
#include "commands/snapshot_target.h"
#include "platform/file_watch.h"
#include "platform/frontend_choice.h"
#include "platform/output_file.h"
#include "platform/quit_signals.h"
#include "platform/window_module.h"

namespace {

const char* baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// The picture must never take the place of either file it is drawn from.
bool snapshotIsRefused(const Options& options) {
  return refuseSnapshotOverCircuit(options.snapshotPath, options.positional[0]) ||
         refuseSnapshotOverCircuit(options.snapshotPath, options.positional[1]);
}

// The overlay as it stands, to the snapshot path; with a console, a line
// there for the picture written. Done, or trouble.
RunOutcome writeOverlay(const DiffRun& run, const Options& options, const char* circuit, std::FILE* console) {
  // Checked again: a file may have been replaced while the run read it.
  if (snapshotIsRefused(options)) return RunOutcome::DiffTrouble;
  char error[512];
  const bool written = writeMarkedOverlay(run, run.marks, circuit, options.snapshotPath, error, sizeof error);
  return reportSnapshotWrite(written, error, options.snapshotPath, console) ? RunOutcome::Done
                                                                              : RunOutcome::DiffTrouble;
}

struct WatchedDiffWrite {
  const DiffRun* run;
  const Options* options;
  const char* circuit;
  RunOutcome status;
};

bool writeWatchedOverlay(const Surface&, void* context) {
  auto& write = *static_cast<WatchedDiffWrite*>(context);
  write.status = writeOverlay(*write.run, *write.options, write.circuit, write.run->console);
  return write.status == RunOutcome::Done;
}

// Writes the overlay when the run ends; watched, after the keys and again
// after every change of either file, until SIGINT or SIGTERM, which end with
// Done, or trouble when the last write failed. A watched run that ends before
// its first wait (Esc in the script) ends as without --watch.
RunOutcome drawSnapshot(DiffRun& run, Options& options, const char* circuit, FrontendKind kind) {
  const bool watched = kind == FrontendKind::WatchedHeadless;
  FileWatch watch;
  if (watched && !startDiffWatch(watch, options)) return RunOutcome::DiffTrouble;
  if (watched) holdQuitSignals();
  WatchedDiffWrite write{&run, &options, circuit, RunOutcome::Done};
  const std::string files = std::string(options.positional[0]) + " vs " + options.positional[1];
  MadeFrontend made({kind, &options.keys, &watch, files.c_str(), circuit, writeWatchedOverlay, &write});
  run.frontend = &made.frontend();
  run.watched = watched;
  const RunOutcome status = runDiffViewer(run, circuit);
  stopFileWatch(watch);
  if (status == RunOutcome::DiffTrouble || !run.shown) return status;
  if (made.writes() > 0) return write.status;
  const RunOutcome written = writeOverlay(run, options, circuit, nullptr);
  return written != RunOutcome::Done ? written : status;
}

// A report about the files comes before any about the display: one pass each
// is drawn before the window is asked for, so the window is opened here, not
// when the first picture is shown. The window's title names both
// files: "velvis - old.circ vs new.circ - circuit".
// With --watch, a change of either file redraws both, as a key does.
RunOutcome drawInWindow(DiffRun& run, Options& options, const char* circuit) {
  FileWatch watch;
  if (options.watch && !startDiffWatch(watch, options)) return RunOutcome::DiffTrouble;
  run.watched = watch.fd >= 0;
  const DiffDrawOutcome first = drawDiff(run, circuit);
  if (first == DiffDrawOutcome::NoCircuit) reportNoCircuit(run, circuit);
  if (first != DiffDrawOutcome::Drawn) return RunOutcome::DiffTrouble;
  char files[512];
  std::snprintf(files, sizeof files, "%s vs %s", baseName(options.positional[0]), baseName(options.positional[1]));
  WindowModule window;
  char error[512];
  if (!openWindow(window, options.keys, files, circuit, run.watched ? &watch : nullptr, error, sizeof error)) {
    std::fprintf(stderr, "velvis: %s\n", error);
    return RunOutcome::DiffTrouble;
  }
  run.frontend = window.frontend;
  if (run.fitScreen) run.frontend->useSquarePixels();
  const RunOutcome status = runDiffViewer(run, circuit);
  closeWindow(window);
  stopFileWatch(watch);
  return status;
}

// A listing; asked for a picture as well, it says that none was written and
// ends in trouble, which a script cannot take for a comparison.
RunOutcome listAsked(DiffRun& run, const Options& options) {
  const RunOutcome status = listDiffCircuits(run);
  if (!options.snapshotPath || status == RunOutcome::DiffTrouble) return status;
  std::fputs("velvis: no circuit named; nothing written\n", stderr);
  return RunOutcome::DiffTrouble;
}

// Whether both files can be read as a watched run reads them.
bool bothFilesReadable(const Options& options) {
  for (int i = 0; i < 2; ++i) {
    std::FILE* file = openWatchedFile(options.positional[i]);
    if (!file) return false;
    std::fclose(file);
  }
  return true;
}

// The comparison as the options ask for it.
void setUpDiffRun(DiffRun& run, const Options& options, const char* circuit) {
  startDiffRun(run, options.positional[0], options.positional[1], options.screenSize);
  run.json = (options.format != nullptr && std::strcmp(options.format, "json") == 0);
  // Without a circuit every circuit is compared whole, unless --screen says
  // otherwise; so is a named one as JSON, the listing's document narrowed to it.
  run.fitScreen = options.fitScreen || ((circuit[0] == '\0' || run.json) && !options.screenGiven);
  run.colours = options.diffColours;
}

// A round of --all --watch: the comparison made anew from the files as they
// are now, and its pictures written again.
RunOutcome rewriteDiffPictures(void* context) {
  const Options& options = *static_cast<const Options*>(context);
  auto run = std::make_unique<DiffRun>();
  setUpDiffRun(*run, options, "");
  run->heldPictures = HeldBytes::Keep;
  return runDiffAll(*run, options.snapshotPath);
}

// A round of a watched listing: both files compared anew, every circuit listed again.
RunOutcome listDiffAgain(void* context) {
  const Options& options = *static_cast<const Options*>(context);
  auto run = std::make_unique<DiffRun>();
  setUpDiffRun(*run, options, "");
  return listDiffCircuits(*run);
}

}  // namespace

bool startDiffWatch(FileWatch& watch, const Options& options) {
  char error[512];
  if (startFileWatch(watch, options.positional[0], error, sizeof error) &&
      watchAnotherFile(watch, options.positional[1], error, sizeof error)) {
    return true;
  }
  if (errno == ENOENT || errno == ENOTDIR) return true;
  std::fprintf(stderr, "velvis: %s\n", error);
  return false;
}

RunOutcome watchDiffRounds(const Options& options, DiffRound round, void* context) {
  FileWatch watch;
  // The watch starts before the first read, so that no change after it is missed.
  if (!startDiffWatch(watch, options)) return RunOutcome::DiffTrouble;
  holdQuitSignals();
  RunOutcome last = round(context);
  if (last == RunOutcome::DiffTrouble && !bothFilesReadable(options)) {
    stopFileWatch(watch);
    return last;
  }
  for (std::fflush(nullptr); waitForChange(watch) == ChangeWait::Changed; std::fflush(nullptr)) {
    const RunOutcome outcome = round(context);
    if (outcome != RunOutcome::DiffTrouble || bothFilesReadable(options)) last = outcome;
  }
  stopFileWatch(watch);
  return last == RunOutcome::DiffTrouble ? last : RunOutcome::Done;
}

bool hasBothDiffFiles(const Options& options) {
  if (options.positionalCount >= 2) return true;
  std::fputs("velvis: --diff needs two circuit files: --diff OLD.circ NEW.circ [circuit]\n", stderr);
  std::fputs("Try 'velvis --help'.\n", stderr);
  return false;
}

RunOutcome runDiffCommand(Options& options) {
  if (!hasBothDiffFiles(options)) return RunOutcome::DiffTrouble;
  const char* circuit = options.positionalCount >= 3 ? options.positional[2] : "";
  if (options.allCircuits && options.watch) {
    if (!pictureFolderIsThere(options.snapshotPath, options.positional[1])) return RunOutcome::DiffTrouble;
    return watchDiffRounds(options, rewriteDiffPictures, &options);
  }
  if (options.watch && circuit[0] == '\0' && !options.snapshotPath) {
    return watchDiffRounds(options, listDiffAgain, &options);
  }
  auto run = std::make_unique<DiffRun>();
  setUpDiffRun(*run, options, circuit);
  if (options.allCircuits) return runDiffAll(*run, options.snapshotPath);
  if (options.reportPath) return runDiffReport(*run, options.reportPath);
  if (circuit[0] == '\0') return listAsked(*run, options);
  if (run->json) {  // one circuit's changes as data, as the listing writes them
    run->onlyCircuit = circuit;
    return listDiffCircuits(*run);
  }
  if (options.fitScreen && fitDiffView(*run, circuit) != DiffFitOutcome::Placed) return RunOutcome::DiffTrouble;
  const FrontendKind kind = frontendKindFor(true, options.snapshotPath != nullptr, options.watch);
  if (kind == FrontendKind::Window) return drawInWindow(*run, options, circuit);
  if (snapshotFormatOf(options.snapshotPath) == SnapshotFormat::Svg) recordDiffSides(*run);
  // A picture streamed to standard output keeps it to itself: the summary moves aside.
  if (namesStandardOutput(options.snapshotPath)) run->console = stderr;
  if (snapshotIsRefused(options)) return RunOutcome::DiffTrouble;
  return drawSnapshot(*run, options, circuit, kind);
}
