#include <cstdio>

#include "graphics/png.h"
#include "graphics/surface.h"
#include "platform/headless_display.h"
#include "viewer/options.h"
#include "viewer/viewer.h"
#include "viewer/viewer_state.h"
#ifdef VELVIS_WITH_SDL
#include "platform/sdl_display.h"
#endif

namespace {

constexpr int kNoDisplayStatus = 253;
constexpr int kSnapshotFailedStatus = 1;

// Large records live here, not on the stack.
Surface gScreen;
ViewerState gState;

int runHeadless(Options& options) {
  HeadlessDisplay display(options.keys);
  gState.display = &display;
  gScreen.display = &display;
  int result = runViewer(gState, options.positionalCount, options.positional);
  if (options.snapshotPath && gScreen.wasOpened) {
    char error[512];
    if (!writeScreenPng(gScreen, options.snapshotPath, error, sizeof error)) {
      std::fprintf(stderr, "velvis: %s\n", error);
      return kSnapshotFailedStatus;
    }
  }
  return result & 0xFF;
}

int runInWindow(Options& options) {
#ifdef VELVIS_WITH_SDL
  SdlDisplay display(options.keys, options.positional[0], options.positional[1]);
  char error[512];
  if (!display.start(error, sizeof error)) {
    std::fprintf(stderr, "velvis: %s\n", error);
    return kNoDisplayStatus;
  }
  gState.display = &display;
  gScreen.display = &display;
  return runViewer(gState, options.positionalCount, options.positional) & 0xFF;
#else
  (void)options;
  std::fputs("velvis: built without a window; use --snapshot FILE.png\n", stderr);
  return kNoDisplayStatus;
#endif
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
  gState.screen = &gScreen;
  return needsWindow(options) ? runInWindow(options) : runHeadless(options);
}
