#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "graphics/drawing_record.h"
#include "graphics/surface.h"
#include "platform/circuit_input.h"
#include "platform/file_watch.h"
#include "platform/headless_frontend.h"
#include "platform/output_file.h"
#include "platform/terminal_output.h"
#include "platform/window_module.h"
#include "commands/all_circuits.h"
#include "commands/circuit_suggestion.h"
#include "commands/diff_command.h"
#include "commands/options.h"
#include "commands/snapshot_target.h"
#include "viewer/viewer.h"
#include "viewer/viewer_state.h"
#include "platform/watched_snapshot.h"

namespace {

constexpr int kSnapshotFailedStatus = 1;
constexpr int kSnapshotRefusedStatus = 2;
constexpr int kConsoleFailedStatus = 1;
constexpr int kWatchFailedStatus = 1;

// Large records live here, not on the stack.
Surface gScreen;
Surface gLastPicture;
ViewerState gState;
DrawingRecord gRecord;  // kept only for an SVG snapshot

// The snapshot must never take the place of the circuit file it is drawn
// from; the refusal is said on stderr.
bool snapshotIsRefused(const Options& options) {
  return options.snapshotPath && options.positionalCount >= 1 &&
         refuseSnapshotOverCircuit(options.snapshotPath, options.positional[0]);
}

// A run that ends without the circuit it was asked for says so. Only a
// snapshot fails then: a script must not take "nothing written" for success.
int reportCircuitFate(const Options& options, int result) {
  if (result != 0) return result;
  const CircuitFate fate = circuitFate(gState);
  std::fflush(gState.console);  // the Load line first where both streams meet
  if (fate == CircuitFate::NotInFile) {
    const std::string suggestion = suggestCircuitName(gState);
    std::fprintf(stderr, "velvis: no circuit '%s' in '%s'%s%s%s%s\n", gState.requestedCircuit, gState.fileName,
                 options.snapshotPath ? "; nothing written" : "", suggestion.empty() ? "" : "; did you mean '",
                 suggestion.c_str(), suggestion.empty() ? "" : "'?");
    return options.snapshotPath ? kSnapshotFailedStatus : 0;
  }
  if (fate == CircuitFate::NoLongerInFile) {
    std::fprintf(stderr, "velvis: circuit '%s' is no longer in '%s'\n", gState.requestedCircuit, gState.fileName);
  }
  return 0;
}

// The console is checked once, at the end: a listing or a help text that
// never reached standard output is a failure, not a silent success.
int finishConsole(std::FILE* console, int status) {
  errno = 0;
  const bool outputFailed = std::fflush(stdout) != 0 || std::ferror(stdout);
  if (outputFailed) {
    const int reason = errno;
    std::fprintf(stderr, "velvis: cannot write to standard output%s%s\n", reason != 0 ? ": " : "",
                 reason != 0 ? std::strerror(reason) : "");
  }
  const bool consoleFailed = outputFailed || (console == stderr && std::ferror(stderr));
  return consoleFailed && status == 0 ? kConsoleFailedStatus : status;
}

// Writes the picture(s) of the screen that --snapshot asks for: the one place
// that does, for a run that ends and for every change of a watched one. With
// a console, one line there for each picture written. The exit status of the
// write: 0 when every picture was written.
int writePictures(const Options& options, const Surface& screen, std::FILE* console) {
  // Checked again: the file may have been replaced while the run read it.
  if (snapshotIsRefused(options)) return kSnapshotRefusedStatus;
  char error[512];
  if (!writeSnapshotAs(screen, gRecord, gState.requestedCircuit, options.snapshotPath, error, sizeof error)) {
    std::fprintf(stderr, "velvis: %s\n", error);
    return kSnapshotFailedStatus;
  }
  if (console != nullptr) {
    std::fprintf(console, "Wrote \"%s\"\n", options.snapshotPath);
    std::fflush(console);
  }
  return 0;
}

bool namesCircuit(const Options& options) {
  return options.positionalCount >= 2 && options.positional[1][0] != '\0';
}

int runHeadless(Options& options) {
  HeadlessFrontend frontend(options.keys);
  gState.frontend = &frontend;
  const int result = reportCircuitFate(options, runViewer(gState, options.positionalCount, options.positional));
  // The short usage stays on the console as it always was; the hint is a message.
  if (options.positionalCount < 1) std::fputs("Try 'velvis --help'.\n", stderr);
  // A listing asked for a picture: the script that asked must not take it for one.
  if (options.snapshotPath && options.positionalCount >= 1 && !namesCircuit(options) && result == 0) {
    std::fflush(gState.console);
    std::fputs("velvis: no circuit named; nothing written\n", stderr);
    return kSnapshotFailedStatus;
  }
  if (options.snapshotPath && gState.graphicsReady) {
    const int written = writePictures(options, gScreen, nullptr);
    if (written != 0) return written;
  }
  return result & 0xFF;
}

// Starts the watch of the circuit file. A folder that is not there is no
// failure: the file cannot be read either, and the run says so as without --watch.
bool startWatch(FileWatch& watch, const Options& options, int& failedStatus) {
  char error[512];
  if (startFileWatch(watch, options.positional[0], error, sizeof error)) return true;
  if (errno == ENOENT || errno == ENOTDIR) return true;
  std::fprintf(stderr, "velvis: %s\n", error);
  failedStatus = kWatchFailedStatus;
  return false;
}

// Once the watch runs, a FIFO or a device that takes the file's name must not
// hold the run in open: then only a regular file is read. A file that is none
// at the start (a pipe given on the command line) is read as without --watch.
void readOnlyRegularFiles(const Options& options) {
  struct stat info = {};
  const bool isRegular = stat(options.positional[0], &info) != 0 || S_ISREG(info.st_mode);
  if (isRegular && gState.openCircuit == nullptr) gState.openCircuit = openWatchedFile;
}

struct WatchedWrite {
  const Options* options;
  int status;
};

bool writeWatchedPictures(const Surface& screen, void* context) {
  auto& write = *static_cast<WatchedWrite*>(context);
  write.status = writePictures(*write.options, screen, gState.console);
  return write.status == 0;
}

// Writes the picture after the keys and again after every change of the file,
// until SIGINT or SIGTERM; the status is that of the last write.
int runWatchedHeadless(Options& options) {
  FileWatch watch;
  int failedStatus = 0;
  if (!startWatch(watch, options, failedStatus)) return failedStatus;
  readOnlyRegularFiles(options);
  holdQuitSignals();
  WatchedWrite write{&options, 0};
  WatchedSnapshot frontend(options.keys, watch, options.positional[0], writeWatchedPictures, &write);
  gState.frontend = &frontend;
  gState.lastPicture = &gLastPicture;
  const int result = reportCircuitFate(options, runViewer(gState, options.positionalCount, options.positional));
  stopFileWatch(watch);
  // A run that ended before its first wait (Esc in the script) writes as without --watch.
  if (frontend.writes() == 0 && gState.graphicsReady) write.status = writePictures(options, gScreen, nullptr);
  return write.status != 0 ? write.status : result & 0xFF;
}

int runInWindow(Options& options) {
  FileWatch watch;
  int failedStatus = 0;
  if (options.watch && !startWatch(watch, options, failedStatus)) return failedStatus;
  const bool watching = watch.fd >= 0;
  if (watching) readOnlyRegularFiles(options);
  ModuleWindow window(options.keys, options.positional[0], options.positional[1], watching ? &watch : nullptr);
  gState.frontend = &window;
  if (watching) gState.lastPicture = &gLastPicture;
  const int result = runViewer(gState, options.positionalCount, options.positional);
  stopFileWatch(watch);
  return reportCircuitFate(options, result) & 0xFF;
}

// The circuit files of the run: the first positional argument, and with
// --diff the second. One that can be read only once becomes one input,
// which every pass reads.
void holdInputs(const Options& options) {
  const int files = options.diff ? 2 : 1;
  for (int i = 0; i < files && i < options.positionalCount; ++i) holdCircuitInput(options.positional[i]);
}

// Every picture, then all of them again after every change of the file, until
// SIGINT or SIGTERM. The status is that of the last round that could read the
// file: while it is gone the pictures stay as they were.
int runWatchedAll(const Options& options, const AllCircuitsRequest& request) {
  FileWatch watch;
  int failedStatus = 0;
  if (!startWatch(watch, options, failedStatus)) return failedStatus;
  readOnlyRegularFiles(options);
  holdQuitSignals();
  int result = runAllCircuits(gState, request);
  if (result == -2) {  // unreadable at the start: as without --watch
    stopFileWatch(watch);
    return result & 0xFF;
  }
  // Each round's lines reach a script that reads along as soon as they are written.
  for (std::fflush(gState.console); waitForChange(watch) == ChangeWait::Changed; std::fflush(gState.console)) {
    const int round = redrawAllCircuits(gState, request);
    if (round != -2) result = round;
  }
  stopFileWatch(watch);
  return result & 0xFF;
}

int runAll(Options& options) {
  if (options.positionalCount < 1) return runViewer(gState, 0, options.positional) & 0xFF;  // the usage text
  HeadlessFrontend frontend(options.keys);
  gState.frontend = &frontend;
  const AllCircuitsRequest request = {options.positional[0], options.snapshotPath, options.screenSize,
                                      options.fitScreen, &options.keys, &gRecord};
  if (options.watch) return runWatchedAll(options, request);
  return runAllCircuits(gState, request) & 0xFF;
}

// A window is needed only when a circuit will be drawn and no snapshot is asked for.
int runAsAsked(Options& options) {
  if (options.allCircuits) return runAll(options);
  if (!namesCircuit(options)) return runHeadless(options);
  if (!options.snapshotPath) return runInWindow(options);
  return options.watch ? runWatchedHeadless(options) : runHeadless(options);
}

}  // namespace

int main(int argc, char** argv) {
  escapeControlsOnTerminals();
  gState.console = stdout;  // the stream that escapes, when standard output is a terminal
  static Options options;
  int exitStatus = 0;
  if (parseOptions(argc, argv, options, exitStatus, stdout, stderr) == OptionsOutcome::Exit) {
    return finishConsole(stdout, exitStatus);
  }
  if (options.diff) {
    holdInputs(options);
    return runDiffCommand(options);
  }
  if (snapshotIsRefused(options)) return kSnapshotRefusedStatus;
  holdInputs(options);
  gState.schematic.screen = &gScreen;
  gState.screenSize = options.screenSize;
  gState.fitScreen = options.fitScreen;
  if (options.snapshotPath && snapshotFormatOf(options.snapshotPath) == SnapshotFormat::Svg) gScreen.record = &gRecord;
  // A picture streamed to standard output keeps it to itself: the console moves aside.
  if (options.snapshotPath && namesStandardOutput(options.snapshotPath)) gState.console = stderr;
  return finishConsole(gState.console, runAsAsked(options));
}
