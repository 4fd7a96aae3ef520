#include <cerrno>
#include <cstdio>
#include <cstring>

#include "graphics/surface.h"
#include "platform/headless_frontend.h"
#include "platform/output_file.h"
#include "platform/window_module.h"
#include "viewer/diff_command.h"
#include "viewer/options.h"
#include "viewer/snapshot_target.h"
#include "viewer/viewer.h"
#include "viewer/viewer_state.h"

namespace {

constexpr int kNoDisplayStatus = 253;
constexpr int kSnapshotFailedStatus = 1;
constexpr int kSnapshotRefusedStatus = 2;
constexpr int kConsoleFailedStatus = 1;

// Large records live here, not on the stack.
Surface gScreen;
ViewerState gState;

// The snapshot must never take the place of the circuit file it is drawn from.
bool snapshotIsSafe(const Options& options) {
  return !options.snapshotPath || options.positionalCount < 1 ||
         !snapshotWouldReplaceCircuit(options.snapshotPath, options.positional[0]);
}

int refuseSnapshot(const Options& options) {
  std::fprintf(stderr, "velvis: refusing to write the snapshot '%s' over the circuit file '%s'\n",
               options.snapshotPath, options.positional[0]);
  return kSnapshotRefusedStatus;
}

// A run that ends without the circuit it was asked for says so. Only a
// snapshot fails then: a script must not take "nothing written" for success.
int reportCircuitFate(const Options& options, int result) {
  if (result != 0) return result;
  const CircuitFate fate = circuitFate(gState);
  std::fflush(gState.console);  // the Load line first where both streams meet
  if (fate == CircuitFate::NotInFile) {
    std::fprintf(stderr, "velvis: no circuit '%s' in '%s'%s\n", gState.requestedCircuit, gState.fileName,
                 options.snapshotPath ? "; nothing written" : "");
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

int runHeadless(Options& options) {
  HeadlessFrontend frontend(options.keys);
  gState.frontend = &frontend;
  const int result = reportCircuitFate(options, runViewer(gState, options.positionalCount, options.positional));
  // The short usage stays on the console as it always was; the hint is a message.
  if (options.positionalCount < 1) std::fputs("Try 'velvis --help'.\n", stderr);
  if (options.snapshotPath && gState.graphicsReady) {
    // Checked again: the file may have been replaced while the run read it.
    if (!snapshotIsSafe(options)) return refuseSnapshot(options);
    char error[512];
    if (!writeSnapshot(gScreen, options.snapshotPath, error, sizeof error)) {
      std::fprintf(stderr, "velvis: %s\n", error);
      return kSnapshotFailedStatus;
    }
  }
  return result & 0xFF;
}

int runInWindow(Options& options) {
  WindowModule window;
  char error[512];
  if (!openWindow(window, options.keys, options.positional[0], options.positional[1], error, sizeof error)) {
    std::fprintf(stderr, "velvis: %s\n", error);
    return kNoDisplayStatus;
  }
  gState.frontend = window.frontend;
  const int result = runViewer(gState, options.positionalCount, options.positional);
  closeWindow(window);
  return reportCircuitFate(options, result) & 0xFF;
}

// A window is needed only when a circuit will be drawn and no snapshot is asked for.
bool needsWindow(const Options& options) {
  return !options.snapshotPath && options.positionalCount >= 2 && options.positional[1][0] != '\0';
}

}  // namespace

int main(int argc, char** argv) {
  static Options options;
  int exitStatus = 0;
  if (parseOptions(argc, argv, options, exitStatus, stdout, stderr) == OptionsOutcome::Exit) {
    return finishConsole(stdout, exitStatus);
  }
  if (options.diff) return runDiffCommand(options);
  if (!snapshotIsSafe(options)) return refuseSnapshot(options);
  gState.schematic.screen = &gScreen;
  gState.screenSize = options.screenSize;
  // A picture streamed to standard output keeps it to itself: the console moves aside.
  if (options.snapshotPath && namesStandardOutput(options.snapshotPath)) gState.console = stderr;
  return finishConsole(gState.console, needsWindow(options) ? runInWindow(options) : runHeadless(options));
}
