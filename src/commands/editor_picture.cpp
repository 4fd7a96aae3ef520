/*
 * Turns a circuit file into picture bytes in the editor's style, or into a PNG, SVG or PDF file.
 * The file is read first, then a view is settled by replaying scripted input, and the drawing is
 * rendered through that view. An Exploration holds the picture and the circuit being shown, so
 * rendering has to happen while it lives. Alternatively, a view can be computed from bounds alone,
 * with the arrow keys as its only input.
 */
#include "commands/editor_picture.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "commands/command_run.h"
#include "commands/picture_links.h"

// Needs a second positional argument. One circuit is enough only for a snapshot without pointer
// input; otherwise every circuit is requested.
ModelRequest editorRequest(const Options& options) {
  ModelRequest request;
  request.circuitName = options.positional[1];
  const bool explores = options.snapshotPath == nullptr || !options.keys.pointer.empty();
  request.detail = explores ? ModelDetail::AllCircuits : ModelDetail::SelectedCircuit;
  return request;
}

ExploreSettings exploreSettings(const Options& options) {
  ExploreSettings settings;
  settings.editor = options.editor;
  settings.screenSize = options.screenSize;
  settings.fitScreen = options.fitScreen;
  settings.scale = options.scale;
  settings.antialias = options.antialias;
  settings.folder = folderOf(options.positional[0]);
  return settings;
}

namespace {

constexpr double kScrollStep = 10;

// A step that would pass the floor is dropped whole, not shortened: with floor 0, an origin of 25
// goes to 15, then 5, and stays at 5.
double scrolled(double origin, int direction, double floor) {
  if (direction > 0) return origin + kScrollStep;
  if (direction < 0 && origin - kScrollStep >= floor) return origin - kScrollStep;
  return origin;
}

// Keys other than the arrows and Esc only redraw, which a picture need not.
void scrollByKeys(RenderView& view, KeyScript& keys) {
  // The floor is fixed before any key is taken. A view starting at -30 can scroll back to -30 but
  // no further, while one starting at 40 can go down towards 0.
  const double floorX = std::min(view.originX, 0.0), floorY = std::min(view.originY, 0.0);
  std::uint8_t code = 0, scan = 0;
  while (takeKeyCode(keys, code) && code != kEscapeCode) {
    // A zero code announces an extended key whose scan code follows, so both must be taken
    // together or the scan code would be read as a key of its own.
    if (code != 0 || !takeKeyCode(keys, scan)) continue;
    if (const KeyRow* row = extendedKeyRow(scan)) {
      view.originX = scrolled(view.originX, row->scrollX, floorX);
      view.originY = scrolled(view.originY, row->scrollY, floorY);
    }
  }
}

}  // namespace

std::string folderOfFile(const char* path) { return folderOf(path); }

RenderView editorViewOfBounds(const Options& options, Box bounds, KeyScript& keys) {
  RenderView view;
  if (options.fitScreen) {
    view = exportView(bounds, options.scale);
  } else {
    // Scale adds pixels, not content: 640 x 480 at scale 2 gives 1280 x 960 pixels that still show
    // 640 x 480 file units.
    view.width = options.screenSize.width * options.scale;
    view.height = options.screenSize.height * options.scale;
    view.scale = options.scale;
  }
  view.antialias = options.antialias;
  scrollByKeys(view, keys);
  return view;
}

bool renderEditorPicture(const Drawing& drawing, const RenderView& view, SnapshotFormat format, std::string& bytes,
                         std::string& error, std::span<const std::string> linkAddresses) {
  switch (format) {
    case SnapshotFormat::Png: return renderPng(drawing, view, bytes, error);
    case SnapshotFormat::Svg:
      if (linkAddresses.empty()) return renderSvg(drawing, view, bytes, error);
      return renderLinkedSvg(drawing, view, linkAddresses, bytes, error);
    case SnapshotFormat::Pdf: return renderPdf(drawing, view, bytes, error);
  }
  return false;
}

bool readEditorFile(const char* path, const ModelRequest& request, ModelFile& file, std::FILE* console) {
  std::fprintf(console, "Load \"%s\"\n", path);
  // Flushed so that this line comes out before any message on stderr.
  std::fflush(console);
  int fileErrno = 0;
  const ModelReadOutcome outcome = readModelFromFile(path, request, file, fileErrno);
  if (outcome == ModelReadOutcome::Unreadable) {
    std::fprintf(stderr, "velvis: cannot read '%s': %s\n", path, std::strerror(fileErrno));
    return false;
  }
  // What came before the fault is drawn, as the classic screen draws what it read.
  if (outcome == ModelReadOutcome::BadXml) {
    std::fprintf(stderr, "velvis: '%s' line %lld column %lld: %s; drawn as far as it is XML\n", path,
                 static_cast<long long>(file.problem.line), static_cast<long long>(file.problem.column),
                 file.problem.message.c_str());
  }
  // True also covers broken XML, so callers needing a faultless file must look beyond this result.
  return true;
}

namespace {

// The file units a view shows.
Box shownBox(const RenderView& view) {
  // Pixels are divided by scale to get back to file units: origin 10, width 1280 and scale 2 end
  // at 650.
  return {view.originX, view.originY, view.originX + view.width / view.scale, view.originY + view.height / view.scale};
}

}  // namespace

bool exploreEditorPicture(const Options& options, const ModelFile& file, const ModelCircuit& circuit, KeyScript keys,
                          Exploration& exploration, RenderView& view) {
  // A screen onto the circuit is drawn with only what it shows: at once
  // when no input moves it, else once its place is known. A fitted screen
  // shows everything anyway.
  ExploreSettings settings = exploreSettings(options);
  const bool movesView = !keys.codes.empty() || !keys.pointer.empty();
  settings.cullsDrawing = !options.fitScreen;
  if (settings.cullsDrawing && !movesView) settings.drawnOnly = shownBox(startingView(settings, CircuitPicture{}));
  startExploration(exploration, settings, file, circuit);
  // The script is replayed from its start. Keys is a copy, so the caller's position stays as it
  // was.
  keys.next = keys.nextPointer = 0;
  ViewerInput input;
  while (takeScriptInput(keys, input) && applyInput(exploration, input) != ExploreOutcome::Quit) {
  }
  view = exploredView(exploration);
  // Checked before rendering, since a fitted or scaled view can grow past the limits.
  if (!isValidScreenSize({view.width, view.height})) {
    std::fprintf(stderr, "velvis: the picture of '%s' would be %d x %d pixels, more than %d x %d or %lld in all\n",
                 exploration.shown->name.c_str(), view.width, view.height, kMaxScreenSide, kMaxScreenSide, kMaxScreenPixels);
    return false;
  }
  // Input may have moved the view, so the picture is emptied and drawn again for the final place,
  // using the circuit the exploration ended on.
  if (settings.cullsDrawing && movesView) {
    exploration.picture = {};
    drawCircuit(file, *exploration.shown, options.editor, exploration.libraries, exploration.picture, shownBox(view));
  }
  return true;
}

RunOutcome writeEditorPicture(const Options& options, const ModelFile& file, const ModelCircuit& circuit,
                              const char* path, KeyScript keys, std::FILE* console,
                              const std::unordered_map<std::string, std::string>* linkPaths) {
  auto exploration = std::make_unique<Exploration>();
  RenderView view;
  if (!exploreEditorPicture(options, file, circuit, keys, *exploration, view)) return RunOutcome::DoesNotFit;
  std::string bytes, problem;
  char error[512];
  const Drawing& drawing = exploration->picture.drawing;
  // Without link paths the list stays empty, which selects the plain SVG renderer.
  const std::vector<std::string> addresses =
      linkPaths ? linkAddresses(drawing, *linkPaths, path) : std::vector<std::string>();
  // The whole picture is built in memory first, so a failed rendering never reaches the write to
  // path.
  if (!renderEditorPicture(drawing, view, snapshotFormatOf(path), bytes, problem, addresses)) {
    std::snprintf(error, sizeof error, "cannot draw %s: %s", path, problem.c_str());
    reportSnapshotWrite(false, error, path, console);
    return RunOutcome::PictureFailed;
  }
  // Checked again: the file may have been replaced while it was read.
  if (refuseSnapshotOverCircuit(path, options.positional[0])) return RunOutcome::SnapshotRefused;
  const bool written = writeBytesAs(bytes, path, error, sizeof error);
  return reportSnapshotWrite(written, error, path, console) ? RunOutcome::Done : RunOutcome::PictureFailed;
}
