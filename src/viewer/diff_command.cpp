#include "viewer/diff_command.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/headless_frontend.h"
#include "platform/window_module.h"
#include "viewer/diff_all.h"
#include "viewer/diff_fit.h"
#include "viewer/diff_run.h"
#include "viewer/snapshot_target.h"

namespace {

const char* baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// The overlay is a raster of its own, with no drawing record behind it to
// write as vectors: a path that asks for SVG is refused, not given a PNG.
bool asksForSvg(const char* path) {
  const std::size_t length = std::strlen(path);
  return length >= 4 && strcasecmp(path + length - 4, ".svg") == 0;
}

// The picture must never take the place of either file it is drawn from.
bool snapshotIsSafe(const Options& options) {
  for (int i = 0; i < 2; ++i) {
    if (!snapshotWouldReplaceCircuit(options.snapshotPath, options.positional[i])) continue;
    std::fprintf(stderr, "velvis: refusing to write the snapshot '%s' over the circuit file '%s'\n",
                 options.snapshotPath, options.positional[i]);
    return false;
  }
  return true;
}

int drawHeadless(DiffRun& run, Options& options, const char* circuit) {
  HeadlessFrontend frontend(options.keys);
  run.frontend = &frontend;
  const int status = runDiffViewer(run, circuit);
  if (status == kDiffTroubleStatus || !run.shown) return status;
  // Checked again: a file may have been replaced while the run read it.
  if (!snapshotIsSafe(options)) return kDiffTroubleStatus;
  char error[512];
  if (!writeSnapshot(run.overlay, options.snapshotPath, error, sizeof error)) {
    std::fprintf(stderr, "velvis: %s\n", error);
    return kDiffTroubleStatus;
  }
  return status;
}

// A report about the files comes before any about the display: one pass each
// is drawn before the window is asked for. The window's title names both
// files: "velvis - old.circ vs new.circ - circuit".
int drawInWindow(DiffRun& run, Options& options, const char* circuit) {
  const DiffDrawOutcome first = drawDiff(run, circuit);
  if (first == DiffDrawOutcome::NoCircuit) reportNoCircuit(run, circuit);
  if (first != DiffDrawOutcome::Drawn) return kDiffTroubleStatus;
  char files[512];
  std::snprintf(files, sizeof files, "%s vs %s", baseName(options.positional[0]), baseName(options.positional[1]));
  WindowModule window;
  char error[512];
  if (!openWindow(window, options.keys, files, circuit, nullptr, error, sizeof error)) {
    std::fprintf(stderr, "velvis: %s\n", error);
    return kDiffTroubleStatus;
  }
  run.frontend = window.frontend;
  if (run.fitScreen) run.frontend->useSquarePixels();
  const int status = runDiffViewer(run, circuit);
  closeWindow(window);
  return status;
}

}  // namespace

int runDiffCommand(Options& options) {
  if (options.positionalCount < 2) {
    std::fputs("velvis: --diff needs two circuit files: --diff OLD.circ NEW.circ [circuit]\n", stderr);
    std::fputs("Try 'velvis --help'.\n", stderr);
    return kDiffTroubleStatus;
  }
  auto run = std::make_unique<DiffRun>();
  startDiffRun(*run, options.positional[0], options.positional[1], options.screenSize);
  const char* circuit = options.positionalCount >= 3 ? options.positional[2] : "";
  run->fitScreen = options.fitScreen;
  if (options.allCircuits) return runDiffAll(*run, options.snapshotPath);
  if (circuit[0] == '\0') return listDiffCircuits(*run);
  if (options.fitScreen && fitDiffView(*run, circuit) != DiffFitOutcome::Placed) return kDiffTroubleStatus;
  if (!options.snapshotPath) return drawInWindow(*run, options, circuit);
  if (asksForSvg(options.snapshotPath)) {
    std::fprintf(stderr, "velvis: --diff writes its picture as PNG, not as SVG: '%s'\n", options.snapshotPath);
    return kDiffTroubleStatus;
  }
  if (!snapshotIsSafe(options)) return kDiffTroubleStatus;
  return drawHeadless(*run, options, circuit);
}
