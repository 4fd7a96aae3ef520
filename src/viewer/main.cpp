#include <cstdio>

#include "graphics/png.h"
#include "graphics/surface.h"
#include "platform/headless_display.h"
#include "viewer/options.h"
#include "viewer/snapshot_target.h"
#include "viewer/viewer.h"
#include "viewer/viewer_state.h"
#include "platform/window_module.h"

namespace {

constexpr int kNoDisplayStatus = 253;
constexpr int kSnapshotFailedStatus = 1;
constexpr int kSnapshotRefusedStatus = 2;

// Large records live here, not on the stack.
Surface gScreen;
ViewerState gState;

// The snapshot must never take the place of the circuit file it is drawn from.
bool snapshotIsSafe(const Options& options) {
  if (!options.snapshotPath || options.positionalCount < 1) return true;
  if (!snapshotWouldReplaceCircuit(options.snapshotPath, options.positional[0])) return true;
  std::fprintf(stderr, "velvis: refusing to write the snapshot '%s' over the circuit file '%s'\n",
               options.snapshotPath, options.positional[0]);
  return false;
}

int runHeadless(Options& options) {
  HeadlessDisplay display(options.keys);
  gState.display = &display;
  gScreen.display = &display;
  int result = runViewer(gState, options.positionalCount, options.positional);
  if (options.snapshotPath && gScreen.wasOpened) {
    // Checked again: the file may have been replaced while the run read it.
    if (!snapshotIsSafe(options)) return kSnapshotRefusedStatus;
    char error[512];
    if (!writeScreenPng(gScreen, options.snapshotPath, error, sizeof error)) {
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
  gState.display = window.display;
  gScreen.display = window.display;
  const int result = runViewer(gState, options.positionalCount, options.positional);
  closeWindow(window);
  return result & 0xFF;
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
    return exitStatus;
  }
  if (!snapshotIsSafe(options)) return kSnapshotRefusedStatus;
  gState.screen = &gScreen;
  return needsWindow(options) ? runInWindow(options) : runHeadless(options);
}
