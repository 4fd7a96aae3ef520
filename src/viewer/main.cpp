/*
 * Turns the command line into one run. main parses the options, refuses a snapshot that would land
 * on its own circuit file, and fills the shared state before it picks a runner. The runners that
 * draw plug a frontend into that state, then pass it on with the file and circuit names. Screen
 * and state are globals, so the picture is still there for the snapshot once the run has ended.
 */
#include <cstdio>

#include "graphics/surface.h"
#include "platform/headless_frontend.h"
#include "platform/window_module.h"
#include "viewer/all_circuits.h"
#include "viewer/options.h"
#include "viewer/snapshot_target.h"
#include "viewer/viewer.h"
#include "viewer/viewer_state.h"

namespace {

constexpr int kNoDisplayStatus = 253;
constexpr int kSnapshotFailedStatus = 1;
constexpr int kSnapshotRefusedStatus = 2;

// Large records live here, not on the stack.
Surface gScreen;
ViewerState gState;

// The snapshot must never take the place of the circuit file it is drawn from.
bool snapshotIsSafe(const Options& options) {
  // Without a snapshot or a file name there is nothing to compare. The count test also keeps a
  // null positional[0] out of the call.
  return !options.snapshotPath || options.positionalCount < 1 ||
         !snapshotWouldReplaceCircuit(options.snapshotPath, options.positional[0]);
}

int refuseSnapshot(const Options& options) {
  std::fprintf(stderr, "velvis: refusing to write the snapshot '%s' over the circuit file '%s'\n",
               options.snapshotPath, options.positional[0]);
  return kSnapshotRefusedStatus;
}

int runHeadless(Options& options) {
  HeadlessFrontend frontend(options.keys);
  gState.frontend = &frontend;
  const int result = runViewer(gState, options.positionalCount, options.positional);
  // Still false after a listing or when the circuit was not found, so such runs write no snapshot.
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
  // needsWindow has checked the count, so both names are present here.
  if (!openWindow(window, options.keys, options.positional[0], options.positional[1], error, sizeof error)) {
    std::fprintf(stderr, "velvis: %s\n", error);
    return kNoDisplayStatus;
  }
  gState.frontend = window.frontend;
  const int result = runViewer(gState, options.positionalCount, options.positional);
  // Must follow runViewer, whose endRun still calls close on this frontend.
  closeWindow(window);
  return result & 0xFF;
}

int runAll(Options& options) {
  if (options.positionalCount < 1) return runViewer(gState, 0, options.positional) & 0xFF;  // the usage text
  HeadlessFrontend frontend(options.keys);
  gState.frontend = &frontend;
  const AllCircuitsRequest request = {options.positional[0], options.snapshotPath, options.screenSize,
                                      options.fitScreen, &options.keys};
  return runAllCircuits(gState, request) & 0xFF;
}

// A window is needed only when a circuit will be drawn and no snapshot is asked for.
bool needsWindow(const Options& options) {
  // An empty circuit name means a listing, which needs no window.
  return !options.snapshotPath && options.positionalCount >= 2 && options.positional[1][0] != '\0';
}

}  // namespace

int main(int argc, char** argv) {
  static Options options;
  int exitStatus = 0;
  if (parseOptions(argc, argv, options, exitStatus, stdout, stderr) == OptionsOutcome::Exit) {
    return exitStatus;
  }
  if (!snapshotIsSafe(options)) return refuseSnapshot(options);
  gState.schematic.screen = &gScreen;
  gState.screenSize = options.screenSize;
  gState.fitScreen = options.fitScreen;
  if (options.allCircuits) return runAll(options);
  return needsWindow(options) ? runInWindow(options) : runHeadless(options);
}
