#include "commands/editor_window.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "commands/command_run.h"
#include "commands/editor_picture.h"
#include "model/model_reader.h"
#include "platform/file_watch.h"
#include "platform/window_module.h"
#include "viewer/viewer.h"

namespace {

constexpr double kScrollStep = 10;

struct WindowRun {
  const Options& options;
  std::unique_ptr<ModelFile> file;
  const ModelCircuit* circuit = nullptr;
  CircuitPicture picture = {};
  RenderView start = {};            // the view before any arrow
  double scrollX = 0, scrollY = 0;  // the arrows' offset from it, kept across redraws
  VectorPicture shown = {};
};

RenderView currentView(const WindowRun& run) {
  RenderView view = run.start;
  view.originX += run.scrollX;
  view.originY += run.scrollY;
  return view;
}

bool drawFrame(void* context, const FrameRequest& request, std::uint32_t* argb, int stridePixels) {
  const auto& run = *static_cast<const WindowRun*>(context);
  RenderView view = currentView(run);
  view.width = request.width;
  view.height = request.height;
  view.scale *= request.enlargement;
  return renderPixels(run.picture.drawing, view, argb, stridePixels);
}

void drawPicture(WindowRun& run) {
  LibraryFiles libraries;
  libraries.folder = folderOf(run.options.positional[0]);
  run.picture = {};
  drawCircuit(*run.file, *run.circuit, run.options.editor, libraries, run.picture);
  KeyScript none;
  run.start = editorView(run.options, run.picture, none);
  run.shown = {run.start.width, run.start.height, drawFrame, &run};
}

// As the snapshot's arrows: Up and Left stop where a step would pass the
// origin, or where the view starts when that is less.
void scrollBy(WindowRun& run, const KeyRow& row) {
  const RenderView view = currentView(run);
  const double floorX = std::min(run.start.originX, 0.0), floorY = std::min(run.start.originY, 0.0);
  if (row.scrollX > 0 || (row.scrollX < 0 && view.originX - kScrollStep >= floorX)) run.scrollX += row.scrollX * kScrollStep;
  if (row.scrollY > 0 || (row.scrollY < 0 && view.originY - kScrollStep >= floorY)) run.scrollY += row.scrollY * kScrollStep;
}

enum class Reread { Drawn, FileGone, FileUnreadable, CircuitGone };

// The file read again in full; while it or the circuit is gone the last picture stays.
Reread rereadFile(WindowRun& run, int& fileErrno) {
  const char* path = run.options.positional[0];
  auto file = std::make_unique<ModelFile>();
  ModelRequest request;
  request.circuitName = run.options.positional[1];
  if (readModelFromFile(path, request, *file, fileErrno) == ModelReadOutcome::Unreadable) {
    return fileErrno == ENOENT || fileErrno == ENOTDIR ? Reread::FileGone : Reread::FileUnreadable;
  }
  const ModelCircuit* selected = selectedCircuit(*file);
  if (!selected) return Reread::CircuitGone;
  if (!file->problem.message.empty()) {
    std::fprintf(stderr, "velvis: '%s' line %lld column %lld: %s; drawn as far as it is XML\n", path,
                 static_cast<long long>(file->problem.line), static_cast<long long>(file->problem.column),
                 file->problem.message.c_str());
  }
  run.file = std::move(file);
  run.circuit = selected;
  drawPicture(run);
  return Reread::Drawn;
}

// Without --watch a file that cannot be read ends the run, as the classic
// window's does; a circuit gone from it ends it with a word.
bool endsUnwatched(const WindowRun& run, Reread reread, int fileErrno, RunOutcome& outcome) {
  const char* path = run.options.positional[0];
  if (reread == Reread::FileGone || reread == Reread::FileUnreadable) {
    std::fprintf(stderr, "velvis: cannot read '%s': %s\n", path, std::strerror(fileErrno));
    outcome = RunOutcome::FileUnreadable;
    return true;
  }
  if (reread == Reread::CircuitGone) {
    std::fprintf(stderr, "velvis: circuit '%s' is no longer in '%s'\n", run.options.positional[1], path);
    outcome = RunOutcome::Done;
    return true;
  }
  return false;
}

void noteWatchedReread(Frontend& window, ViewStatus& status, Reread reread) {
  if (reread == Reread::Drawn) status = {std::time(nullptr), nullptr};
  else if (reread == Reread::FileGone) status.notice = kFileGoneNotice;
  else if (reread == Reread::FileUnreadable) status.notice = kFileUnreadableNotice;
  else status.notice = kCircuitGoneNotice;
  window.showStatus(status);
}

RunOutcome showInWindow(WindowRun& run, Frontend& window, bool watching) {
  window.useSquarePixels();
  if (!window.openVector(run.shown)) return RunOutcome::NoDisplay;
  ViewStatus status{std::time(nullptr), nullptr};
  if (watching) window.showStatus(status);
  RunOutcome outcome = RunOutcome::Done;
  for (;;) {
    window.presentVector(run.shown);
    const std::uint8_t code = window.readKeyCode();
    if (code == kEscapeCode) break;
    const KeyRow* row = code == 0 ? extendedKeyRow(window.readKeyCode()) : nullptr;
    if (row && (row->scrollX != 0 || row->scrollY != 0)) {
      scrollBy(run, *row);
      continue;
    }
    int fileErrno = 0;
    const Reread reread = rereadFile(run, fileErrno);
    if (watching) noteWatchedReread(window, status, reread);
    else if (endsUnwatched(run, reread, fileErrno, outcome)) break;
  }
  window.close();
  return outcome;
}

}  // namespace

RunOutcome runEditorWindow(const Options& options, std::unique_ptr<ModelFile> file) {
  FileWatch watch;
  if (options.watch && !startWatch(watch, options.positional[0])) return RunOutcome::WatchFailed;
  const bool watching = watch.fd >= 0;
  WindowRun run{options, std::move(file)};
  run.circuit = selectedCircuit(*run.file);
  drawPicture(run);
  KeyScript keys = options.keys;
  ModuleWindow window(keys, options.positional[0], options.positional[1], watching ? &watch : nullptr);
  const RunOutcome outcome = showInWindow(run, window, watching);
  stopFileWatch(watch);
  return outcome;
}
