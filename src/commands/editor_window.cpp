/*
 * Shows one circuit in a window and keeps it current until the user quits. WindowRun holds the
 * state shared by the whole run: the file, the exploration made from it, and the picture handed to
 * the window, whose callback draws from that state when the window asks. showInWindow is the loop:
 * an input goes to the exploration, a reread swaps in a newly read file, and then the size and the
 * title are brought up to date. With --watch a failed reread becomes a notice in the status;
 * without it the run ends.
 */
#include "commands/editor_window.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "commands/command_run.h"
#include "commands/editor_picture.h"
#include "model/model_reader.h"
#include "platform/file_watch.h"
#include "platform/window_module.h"
#include "explore/exploration.h"
#include "viewer/viewer.h"

namespace {

// `shown` carries this struct's own address as the context of drawFrame, so a run must stay where
// it is once takeShownSize has been called; runEditorWindow keeps it on the heap. The options are
// borrowed and must outlive it.
struct WindowRun {
  const Options& options;
  std::unique_ptr<ModelFile> file;
  Exploration exploration = {};
  VectorPicture shown = {};
  std::string notice = {};  // a watched view's words on the title, when it shows less than was asked
};

// The window decides the pixel size. The explored view gives the place and the scale, which is
// multiplied by the enlargement: 2 with an enlargement of 3 draws at 6.
bool drawFrame(void* context, const FrameRequest& request, std::uint32_t* argb, int stridePixels) {
  const auto& run = *static_cast<const WindowRun*>(context);
  RenderView view = exploredView(run.exploration);
  view.width = request.width;
  view.height = request.height;
  view.scale *= request.enlargement;
  return renderPixels(run.exploration.picture.drawing, view, argb, stridePixels);
}

void takeShownSize(WindowRun& run) {
  const RenderView view = exploredView(run.exploration);
  run.shown = {view.width, view.height, drawFrame, &run};
}

// The title: the path, and the part under the pointer when it is over one.
void showPlace(Frontend& window, const WindowRun& run, const ViewerInput& input) {
  const CircuitPart* part =
      input.pointerKnown ? partUnder(run.exploration, input.pointer.x, input.pointer.y) : nullptr;
  const std::string path = pathText(run.exploration.navigation);
  const std::string under = part ? partText(*part) : std::string();
  window.showPlace(path.c_str(), under.c_str());
}

enum class Reread { Drawn, FileGone, FileUnreadable, CircuitGone };

// The file read again in full; while it or the circuit is gone the last
// picture stays. A level of the path whose circuit is gone takes the view up
// to the nearest level still there, with a notice in `notice`.
Reread rereadFile(WindowRun& run, int& fileErrno) {
  const char* path = run.options.positional[0];
  auto file = std::make_unique<ModelFile>();
  const ModelRequest request = editorRequest(run.options);
  // Reading goes into a fresh ModelFile, so a failure here leaves the run's file and picture as
  // they were.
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
  // The older file lives until this function returns, so anything the exploration still refers to
  // in it stays valid while exploreAgain moves over to the new one.
  const std::unique_ptr<ModelFile> older = std::move(run.file);
  run.file = std::move(file);
  const std::vector<NavigationLevel> before = run.exploration.navigation.path;
  const int dropped = exploreAgain(run.exploration, *run.file, *selected);
  run.notice.clear();
  if (dropped > 0) {
    // Names the outermost level lost: with a path of three levels and two dropped, before[3 - 2]
    // is the second level, and the view now shows the first.
    run.notice = "'" + before[before.size() - static_cast<std::size_t>(dropped)].circuit +
                 "' is no longer in the file, showing '" + run.exploration.navigation.path.back().circuit + "'";
  }
  takeShownSize(run);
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
  if (!run.notice.empty()) std::fprintf(stderr, "velvis: %s\n", run.notice.c_str());
  return false;
}

// A failed reread changes the notice alone, so the time stays that of the last picture drawn.
// After a drawn one the notice may point into `run.notice`, whose text must stay unchanged while
// the status is in use.
void noteWatchedReread(Frontend& window, const WindowRun& run, ViewStatus& status, Reread reread) {
  if (reread == Reread::Drawn) status = {std::time(nullptr), run.notice.empty() ? nullptr : run.notice.c_str()};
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
  for (bool redraw = true;;) {
    if (redraw) window.presentVector(run.shown);
    const ViewerInput input = window.readInput();
    const ExploreOutcome explored = applyInput(run.exploration, input);
    if (explored == ExploreOutcome::Quit) break;
    if (explored == ExploreOutcome::Reread) {
      int fileErrno = 0;
      const Reread reread = rereadFile(run, fileErrno);
      if (watching) noteWatchedReread(window, run, status, reread);
      else if (endsUnwatched(run, reread, fileErrno, outcome)) break;
    }
    takeShownSize(run);
    showPlace(window, run, input);
    redraw = explored != ExploreOutcome::Unchanged;
  }
  window.close();
  return outcome;
}

}  // namespace

RunOutcome runEditorWindow(const Options& options, std::unique_ptr<ModelFile> file) {
  FileWatch watch;
  if (options.watch && !startWatch(watch, options.positional[0])) return RunOutcome::WatchFailed;
  const bool watching = watch.fd >= 0;
  auto run = std::make_unique<WindowRun>(WindowRun{options, std::move(file)});
  // The file has moved into `run`, so it is reached from there. Its circuit must exist, since the
  // pointer from selectedCircuit is followed at once.
  startExploration(run->exploration, exploreSettings(options), *run->file, *selectedCircuit(*run->file));
  takeShownSize(*run);
  KeyScript keys = options.keys;
  ModuleWindow window(keys, options.positional[0], options.positional[1], watching ? &watch : nullptr);
  const RunOutcome outcome = showInWindow(*run, window, watching);
  stopFileWatch(watch);
  return outcome;
}
