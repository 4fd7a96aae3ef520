#include <cerrno>
#include <cstdio>

#include "graphics/surface.h"
#include "platform/file_watch.h"
#include "platform/headless_frontend.h"
#include "platform/window_module.h"
#include "viewer/options.h"
#include "viewer/snapshot_target.h"
#include "viewer/viewer.h"
#include "viewer/viewer_state.h"
#include "viewer/watched_snapshot.h"

namespace {

constexpr int kSnapshotFailedStatus = 1;
constexpr int kSnapshotRefusedStatus = 2;
constexpr int kWatchFailedStatus = 1;

// Large records live here, not on the stack.
Surface gScreen;
Surface gLastPicture;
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

// Writes the picture(s) of the screen that --snapshot asks for: the one place
// that does, for a run that ends and for every change of a watched one. With
// a console, one line there for each picture written. The exit status of the
// write: 0 when every picture was written.
int writePictures(const Options& options, const Surface& screen, std::FILE* console) {
  // Checked again: the file may have been replaced while the run read it.
  if (!snapshotIsSafe(options)) return refuseSnapshot(options);
  char error[512];
  if (!writeSnapshot(screen, options.snapshotPath, error, sizeof error)) {
    std::fprintf(stderr, "velvis: %s\n", error);
    return kSnapshotFailedStatus;
  }
  if (console != nullptr) {
    std::fprintf(console, "Wrote \"%s\"\n", options.snapshotPath);
    std::fflush(console);
  }
  return 0;
}

int runHeadless(Options& options) {
  HeadlessFrontend frontend(options.keys);
  gState.frontend = &frontend;
  const int result = runViewer(gState, options.positionalCount, options.positional);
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
  holdQuitSignals();
  WatchedWrite write{&options, 0};
  WatchedSnapshot frontend(options.keys, watch, options.positional[0], writeWatchedPictures, &write);
  gState.frontend = &frontend;
  gState.lastPicture = &gLastPicture;
  const int result = runViewer(gState, options.positionalCount, options.positional);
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
  ModuleWindow window(options.keys, options.positional[0], options.positional[1], watching ? &watch : nullptr);
  gState.frontend = &window;
  if (watching) gState.lastPicture = &gLastPicture;
  const int result = runViewer(gState, options.positionalCount, options.positional);
  stopFileWatch(watch);
  return result & 0xFF;
}

bool namesCircuit(const Options& options) {
  return options.positionalCount >= 2 && options.positional[1][0] != '\0';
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
  // A window is needed only when a circuit will be drawn and no snapshot is asked for.
  if (!namesCircuit(options)) return runHeadless(options);
  if (!options.snapshotPath) return runInWindow(options);
  return options.watch ? runWatchedHeadless(options) : runHeadless(options);
}
