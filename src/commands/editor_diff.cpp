#include "commands/editor_diff.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "commands/all_circuits.h"
#include "commands/circuit_suggestion.h"
#include "commands/diff_command.h"
#include "commands/diff_json.h"
#include "commands/diff_report.h"
#include "commands/diff_run.h"
#include "commands/editor_picture.h"
#include "commands/picture_book.h"
#include "commands/snapshot_target.h"
#include "graphics/overlay.h"
#include "model/model_reader.h"
#include "platform/circuit_input.h"
#include "platform/output_file.h"
#include "platform/window_module.h"
#include "render/overlay.h"
#include "viewer/viewer.h"

namespace {

// One file of the comparison, read as XML.
struct DiffSide {
  const char* path = nullptr;
  std::unique_ptr<ModelFile> file = std::make_unique<ModelFile>();
  LibraryFiles libraries;
};

struct DiffSides {
  DiffSide older;
  DiffSide newer;
  std::FILE* console = stdout;
  DiffModels models;  // for the summaries
  bool json = false;  // the listing as one JSON document
  OverlayColours colours;  // --diff-colours
  DiffReport* report = nullptr;  // --report
  const char* onlyCircuit = nullptr;  // the listing narrowed to this circuit (a named circuit as JSON)
  struct EditorDiffBook* book = nullptr;  // --all with one PDF
  bool watched = false;  // --watch: a line for every picture written; with --all, one that did not change kept
};

bool readSide(DiffSide& side, const ModelRequest& request) {
  side.libraries.folder = folderOfFile(side.path);
  int fileErrno = 0;
  const ModelReadOutcome outcome = readDiffModel(side.path, request, *side.file, fileErrno);
  if (outcome == ModelReadOutcome::Unreadable) {
    std::fprintf(stderr, "velvis: cannot read '%s': %s\n", side.path, std::strerror(fileErrno));
    return false;
  }
  if (outcome == ModelReadOutcome::BadXml) {
    const ReadProblem& problem = side.file->problem;
    std::fprintf(stderr, "velvis: '%s' line %lld column %lld: %s; drawn as far as it is XML\n", side.path,
                 static_cast<long long>(problem.line), static_cast<long long>(problem.column),
                 problem.message.c_str());
  }
  return true;
}

// What one circuit of both files drew, and their overlay.
struct CircuitComparison {
  CircuitPicture older;
  CircuitPicture newer;
  RenderView view;
  Surface overlay;
  OverlayCounts counts;
  bool differs = false;
};

Box unitedBoxes(Box a, Box b) {
  if (a.x0 > a.x1) return b;
  if (b.x0 > b.x1) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// A picture's ink, every pixel that is not the background, on a surface
// of its own for the overlay's rule.
bool inkSurfaceOf(const std::uint32_t* argb, const RenderView& view, Surface& surface) {
  if (!initgraph(surface, {view.width, view.height})) return false;
  const Colour paper = view.background;
  const std::uint32_t background = 0xff000000u | paper.r << 16 | paper.g << 8 | paper.b;
  const std::size_t count = static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height);
  for (std::size_t i = 0; i < count; ++i) {
    surface.pixels[i] = argb[i] == background ? kBackgroundColour : kInkInBothColour;
  }
  return true;
}

using Pixels = std::unique_ptr<std::uint32_t[]>;

bool rendered(const Drawing& drawing, const RenderView& view, Pixels& pixels, std::size_t count) {
  pixels.reset(new (std::nothrow) std::uint32_t[count]);
  return pixels && renderPixels(drawing, view, pixels.get(), view.width);
}

// Both drawings rasterised at the view and laid over each other.
bool overlayPictures(CircuitComparison& comparison) {
  const RenderView& view = comparison.view;
  const std::size_t count = static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height);
  Pixels older, newer;
  Surface olderInk, newerInk;
  if (!rendered(comparison.older.drawing, view, older, count) ||
      !rendered(comparison.newer.drawing, view, newer, count) || !inkSurfaceOf(older.get(), view, olderInk) ||
      !inkSurfaceOf(newer.get(), view, newerInk) ||
      !overlaySurfaces(olderInk, newerInk, comparison.overlay, comparison.counts)) {
    return false;
  }
  // A colour changed under ink in both differs as well, as the classic
  // screens' colours do.
  std::size_t differing = 0;
  for (std::size_t i = 0; i < count; ++i) differing += older[i] != newer[i];
  comparison.counts.differing = differing;
  return true;
}

enum class CompareOutcome { Compared, DoesNotFit, Trouble };

// The circuit of either side (null where a file lacks it) drawn on one view
// and compared: the overlay and whether the pictures differ. A circuit in
// one file only differs, also when it draws nothing.
CompareOutcome compareCircuit(DiffSides& sides, const ModelCircuit* older, const ModelCircuit* newer,
                              const Options& options, KeyScript keys, CircuitComparison& comparison) {
  if (older) drawCircuit(*sides.older.file, *older, options.editor, sides.older.libraries, comparison.older);
  if (newer) drawCircuit(*sides.newer.file, *newer, options.editor, sides.newer.libraries, comparison.newer);
  keys.next = 0;
  comparison.view = editorViewOfBounds(options, unitedBoxes(comparison.older.bounds, comparison.newer.bounds), keys);
  const RenderView& view = comparison.view;
  if (!isValidScreenSize({view.width, view.height})) {
    std::fflush(sides.console);
    std::fprintf(stderr, "velvis: the picture of '%s' would be %d x %d pixels, more than %d x %d or %lld in all\n",
                 (older ? older : newer)->name.c_str(), view.width, view.height, kMaxScreenSide, kMaxScreenSide,
                 kMaxScreenPixels);
    return CompareOutcome::DoesNotFit;
  }
  if (!overlayPictures(comparison)) {
    std::fflush(sides.console);
    std::fprintf(stderr, "velvis: cannot make a %d x %d screen: %s\n", view.width, view.height, std::strerror(ENOMEM));
    return CompareOutcome::Trouble;
  }
  recolourOverlay(comparison.overlay, sides.colours);
  comparison.differs = comparison.counts.differing != 0 || (older == nullptr) != (newer == nullptr);
  return CompareOutcome::Compared;
}

Colour paletteColour(std::uint8_t index) {
  const std::uint32_t rgb = kEgaPalette[index];
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
}

MarkView markViewOf(const CircuitComparison& comparison) {
  return {comparison.view.originX, comparison.view.originY, comparison.view.scale};
}

// The overlay's pixels with the marks over them, as its PNG and the window show it.
bool markedOverlay(const CircuitComparison& comparison, const DiffMarks& marks, const OverlayColours& colours,
                   Surface& marked) {
  if (!copySurface(marked, comparison.overlay)) return false;
  drawDiffMarks(marked, marks, markViewOf(comparison), colours.marks);
  return true;
}

// The overlay in the format its path asks for: the PNG of its pixels, or
// the SVG or PDF of both drawings in their inks, whole or not at all.
bool writeOverlayPicture(const CircuitComparison& comparison, const DiffMarks& marks, const OverlayColours& colours,
                         const char* path, char* error, std::size_t errorSize, HeldBytes held = HeldBytes::Replace) {
  const SnapshotFormat format = snapshotFormatOf(path);
  if (format == SnapshotFormat::Png) {
    Surface marked;
    if (!markedOverlay(comparison, marks, colours, marked)) {
      std::snprintf(error, errorSize, "cannot write %s: %s", path, std::strerror(ENOMEM));
      return false;
    }
    return writeSnapshot(marked, path, error, errorSize, held);
  }
  const MarkView markView = markViewOf(comparison);
  const OverlayInks inks{paletteColour(colours.older), paletteColour(colours.newer)};
  std::string bytes, problem;
  const Drawing& older = comparison.older.drawing;
  const Drawing& newer = comparison.newer.drawing;
  const bool drawn = format == SnapshotFormat::Svg
                         ? renderSvgOverlay(older, newer, comparison.view, inks, bytes, problem)
                         : renderPdfOverlay(older, newer, marksDrawing(marks, paletteColour(colours.marks)),
                                            comparison.view, inks, bytes, problem);
  if (!drawn) {
    std::snprintf(error, errorSize, "cannot draw %s: %s", path, problem.c_str());
    return false;
  }
  if (format == SnapshotFormat::Svg) bytes = withSvgElements(bytes, svgDiffMarks(marks, markView, kEgaPalette[colours.marks]));
  return writeBytesAs(bytes, path, error, errorSize, held);
}

bool writesOverEitherFile(const DiffSides& sides, const char* path) {
  return refuseSnapshotOverCircuit(path, sides.older.path) || refuseSnapshotOverCircuit(path, sides.newer.path);
}

std::vector<std::string> circuitNames(const ModelFile& file) {
  std::vector<std::string> names;
  for (const ModelCircuit& circuit : file.circuits) names.push_back(circuit.name);
  return names;
}

// Neither file has it: the name likely meant, from NEW first, the circuit as it now stands.
void reportNoCircuit(const DiffSides& sides, const char* circuit) {
  const std::vector<std::string> newerNames = circuitNames(*sides.newer.file);
  const std::vector<std::string> olderNames = circuitNames(*sides.older.file);
  const std::string* meant = closestCircuitName(newerNames, circuit);
  if (!meant) meant = closestCircuitName(olderNames, circuit);
  std::fflush(sides.console);
  std::fprintf(stderr, "velvis: no circuit '%s' in '%s' or '%s'%s%s%s\n", circuit, sides.older.path,
               sides.newer.path, meant ? "; did you mean '" : "", meant ? meant->c_str() : "", meant ? "'?" : "");
}

bool summarise(DiffSides& sides, const std::string& name, CircuitSummary& summary) {
  LineChanges lines;
  return compareFileLines(sides.older.path, sides.newer.path, name, lines) &&
         summariseCircuitChanges(sides.models, name, lines, summary);
}

// As the classic listing: the lines of a circuit whose pictures are the
// same are compared only when its components changed.
bool summariseListed(DiffSides& sides, CircuitDiff& circuit) {
  if (!circuit.picturesDiffer) {
    if (!summariseCircuitChanges(sides.models, circuit.name, {}, circuit.summary)) return false;
    if (!changedSamePicture(circuit.summary, false)) return true;
  }
  return summarise(sides, circuit.name, circuit.summary);
}

// One circuit: its line summary when the pictures differ, then the picture.
RunOutcome compareNamed(DiffSides& sides, const Options& options, const char* circuit) {
  const ModelCircuit* older = selectedCircuit(*sides.older.file);
  const ModelCircuit* newer = selectedCircuit(*sides.newer.file);
  if (!older && !newer) {
    reportNoCircuit(sides, circuit);
    return RunOutcome::DiffTrouble;
  }
  auto comparison = std::make_unique<CircuitComparison>();
  if (compareCircuit(sides, older, newer, options, options.keys, *comparison) != CompareOutcome::Compared) {
    return RunOutcome::DiffTrouble;
  }
  CircuitSummary summary;
  if (!summarise(sides, circuit, summary)) return RunOutcome::DiffTrouble;
  const bool changedUnseen = changedSamePicture(summary, comparison->differs);
  if (comparison->differs || changedUnseen) printCircuitSummary(sides.console, circuit, summary);
  std::fflush(sides.console);
  // Checked again: a file may have been replaced while the run read it.
  if (writesOverEitherFile(sides, options.snapshotPath)) return RunOutcome::DiffTrouble;
  char error[512];
  const DiffMarks marks = marksOfSummary(sides.models, circuit, summary);
  const bool written = writeOverlayPicture(*comparison, marks, sides.colours, options.snapshotPath, error, sizeof error);
  std::FILE* wroteLine = sides.watched ? sides.console : nullptr;
  if (!reportSnapshotWrite(written, error, options.snapshotPath, wroteLine)) return RunOutcome::DiffTrouble;
  return comparison->differs || changedUnseen ? RunOutcome::PicturesDiffer : RunOutcome::Done;
}

// A circuit of the listing, with where it stands in each file (null: not there).
struct ListedCircuit {
  CircuitDiff diff;
  const ModelCircuit* older;
  const ModelCircuit* newer;
};

const ModelCircuit* firstNamed(const ModelFile& file, const std::string& name) {
  for (const ModelCircuit& circuit : file.circuits) {
    if (circuit.name == name) return &circuit;
  }
  return nullptr;
}

// Every circuit name of the older file in its order, then those only in the
// newer one; a name that comes again is left out, as selecting it draws the first.
std::vector<ListedCircuit> pairCircuits(const ModelFile& older, const ModelFile& newer) {
  std::vector<ListedCircuit> circuits;
  std::unordered_set<std::string> seen;
  for (const ModelFile* file : {&older, &newer}) {
    for (const ModelCircuit& circuit : file->circuits) {
      if (!seen.insert(circuit.name).second) continue;
      const ModelCircuit* inOlder = file == &older ? &circuit : nullptr;
      const ModelCircuit* inNewer = firstNamed(newer, circuit.name);
      const CircuitPresence presence = !inOlder ? CircuitPresence::OnlyInNew
                                       : inNewer ? CircuitPresence::InBoth
                                                 : CircuitPresence::OnlyInOld;
      circuits.push_back({{.name = circuit.name, .presence = presence, .picturesDiffer = true}, inOlder, inNewer});
    }
  }
  return circuits;
}

// With --all: the paths of the pictures, and how many failed.
struct DiffPictures {
  PictureNames names;
  int position = 0;
  int failures = 0;
};

// Every circuit takes its safe name and path, so that a picture's path does
// not hang on which other circuits changed; only those that differ are written.
void writeListedPicture(DiffSides& sides, DiffPictures& pictures, ListedCircuit& circuit,
                        const CircuitComparison& comparison) {
  ++pictures.position;
  const std::string path = takePictureName(pictures.names, circuit.diff.name, pictures.position).path;
  if (!circuitDiffers(circuit.diff)) return;
  std::fflush(sides.console);
  char error[512];
  if (writesOverEitherFile(sides, path.c_str())) {
    ++pictures.failures;
  } else if (!writeOverlayPicture(comparison, circuit.diff.marks, sides.colours, path.c_str(), error, sizeof error,
                                  sides.watched ? HeldBytes::Keep : HeldBytes::Replace)) {
    std::fprintf(stderr, "velvis: circuit %d \"%s\": %s\n", pictures.position, circuit.diff.name.c_str(), error);
    ++pictures.failures;
  } else if (sides.json) {
    circuit.diff.picture = path;
  } else {
    std::fprintf(sides.console, "%d\t%s\t%s\n", pictures.position, lineField(path).c_str(),
                 lineField(circuit.diff.name).c_str());
  }
}

bool writeSidePicture(const CircuitPicture& picture, const RenderView& view, const std::string& path, const char* name) {
  std::string bytes, problem;
  char error[512];
  if (!renderPng(picture.drawing, view, bytes, problem)) {
    std::fprintf(stderr, "velvis: circuit \"%s\": cannot draw %s: %s\n", name, path.c_str(), problem.c_str());
    return false;
  }
  if (writeBytesAs(bytes, path.c_str(), error, sizeof error)) return true;
  std::fprintf(stderr, "velvis: circuit \"%s\": %s\n", name, error);
  return false;
}

// For --report: a circuit that differs gets its three pictures and its place in the report.
void addToReport(DiffSides& sides, const ListedCircuit& circuit, const CircuitComparison& comparison) {
  DiffReport& report = *sides.report;
  const ReportPictureBase base = nextReportPictures(report, circuit.diff.name);
  if (!circuitDiffers(circuit.diff)) return;
  std::fflush(sides.console);
  const char* name = circuit.diff.name.c_str();
  const std::string overlay = base.path + "-overlay.png";
  char error[512];
  bool written = !writesOverEitherFile(sides, overlay.c_str()) &&
                 writeSidePicture(comparison.older, comparison.view, base.path + "-before.png", name) &&
                 writeSidePicture(comparison.newer, comparison.view, base.path + "-after.png", name);
  if (written && !writeOverlayPicture(comparison, circuit.diff.marks, sides.colours, overlay.c_str(), error, sizeof error)) {
    std::fprintf(stderr, "velvis: circuit \"%s\": %s\n", name, error);
    written = false;
  }
  if (!written) ++report.failures;
  report.circuits.push_back({circuit.diff, base.name + "-before.png", base.name + "-after.png",
                             base.name + "-overlay.png", comparison.view.width, comparison.view.height});
}

// With --all and one PDF: each circuit's overlay as its page will draw it,
// both sides in their inks and the marks over them, in the listing's order.
struct EditorDiffBook {
  struct Page {
    Drawing older, newer, marks;
    RenderView view;
    std::string title;  // its mark in the listing, then its name
    std::string name;
  };
  std::vector<Page> pages;
};

// Every circuit of the listing is a page, as in the classic style's book.
void keepBookPage(DiffSides& sides, const ListedCircuit& circuit, const CircuitComparison& comparison) {
  const Colour background = comparison.view.background;
  sides.book->pages.push_back({inkedDrawing(comparison.older.drawing, paletteColour(sides.colours.older), background),
                               inkedDrawing(comparison.newer.drawing, paletteColour(sides.colours.newer), background),
                               marksDrawing(circuit.diff.marks, paletteColour(sides.colours.marks)), comparison.view,
                               std::string(1, diffMarkOf(circuit.diff)) + " " + circuit.diff.name, circuit.diff.name});
}

// The book written, then its lines (a page's number, the path, the name).
bool writeEditorDiffBook(const DiffSides& sides, const char* pattern) {
  const std::string path = picturePath(pattern, "", 0, sides.newer.path);
  const EditorDiffBook& book = *sides.book;
  if (book.pages.empty()) {
    std::fprintf(stderr, "velvis: neither file has a circuit that can be drawn: %s not written\n", path.c_str());
    return false;
  }
  if (writesOverEitherFile(sides, path.c_str())) return false;
  std::vector<PdfPage> pages;
  std::vector<PdfOutlineEntry> outline;
  for (const EditorDiffBook::Page& page : book.pages) {
    PdfPage& pdfPage = pages.emplace_back();
    pdfPage.drawing = &page.older;
    pdfPage.overlaid = &page.newer;
    pdfPage.marks = &page.marks;
    pdfPage.view = page.view;
    outline.push_back({page.title, static_cast<int>(pages.size()), -1});
  }
  std::fflush(sides.console);
  if (!writePdfPages(pages, outline, path.c_str(), sides.newer.path)) return false;
  for (std::size_t i = 0; i < book.pages.size(); ++i) {
    std::fprintf(sides.console, "%zu\t%s\t%s\n", i + 1, lineField(path).c_str(), lineField(book.pages[i].name).c_str());
  }
  return true;
}

// The summary line of every circuit that differs, or the listing as JSON
// (with --all, with the path of each circuit's picture).
void printSummaries(const DiffSides& sides, const std::vector<ListedCircuit>& circuits, bool withPictures) {
  if (sides.json) {
    std::vector<CircuitDiff> diffs;
    for (const ListedCircuit& circuit : circuits) diffs.push_back(circuit.diff);
    std::fputs(diffListingJson(sides.older.path, sides.newer.path, diffs, withPictures).c_str(), sides.console);
    return;
  }
  for (const ListedCircuit& circuit : circuits) {
    if (circuitDiffers(circuit.diff)) printCircuitSummary(sides.console, circuit.diff.name, circuit.diff.summary);
  }
}

// The listing, or with `pictures` the pictures of --all, then the line
// summary of every circuit that differs. Each circuit is drawn from the
// file's origin (or fitted), unscrolled, as the classic listing draws it.
RunOutcome listCircuits(DiffSides& sides, const Options& options, DiffPictures* pictures) {
  std::vector<ListedCircuit> circuits = pairCircuits(*sides.older.file, *sides.newer.file);
  if (sides.onlyCircuit) {
    std::erase_if(circuits, [&](const ListedCircuit& circuit) { return circuit.diff.name != sides.onlyCircuit; });
    if (circuits.empty()) {
      reportNoCircuit(sides, sides.onlyCircuit);
      return RunOutcome::DiffTrouble;
    }
  }
  RunOutcome status = RunOutcome::Done;
  bool unfitted = false;  // a circuit too large for its picture is left out, the others go on
  for (ListedCircuit& circuit : circuits) {
    if (circuit.diff.name.empty()) continue;
    auto comparison = std::make_unique<CircuitComparison>();
    const CompareOutcome compared = compareCircuit(sides, circuit.older, circuit.newer, options, {}, *comparison);
    if (compared == CompareOutcome::Trouble) return RunOutcome::DiffTrouble;
    circuit.diff.picturesDiffer = compared == CompareOutcome::Compared && comparison->differs;
    if (compared == CompareOutcome::DoesNotFit) {
      unfitted = circuit.diff.leftOut = true;
      continue;
    }
    if (!summariseListed(sides, circuit.diff)) return RunOutcome::DiffTrouble;
    circuit.diff.changedSamePicture = changedSamePicture(circuit.diff.summary, circuit.diff.picturesDiffer);
    circuit.diff.marks = marksOfSummary(sides.models, circuit.diff.name, circuit.diff.summary);
    if (circuitDiffers(circuit.diff)) status = RunOutcome::PicturesDiffer;
    if (sides.report) addToReport(sides, circuit, *comparison);
    if (sides.book) keepBookPage(sides, circuit, *comparison);
    else if (pictures) writeListedPicture(sides, *pictures, circuit, *comparison);
    else if (!sides.json) std::fprintf(sides.console, "%c\t%s\n", diffMarkOf(circuit.diff), circuit.diff.name.c_str());
  }
  printSummaries(sides, circuits, pictures != nullptr);
  if (pictures && pictures->failures > 0) return RunOutcome::DiffTrouble;
  return unfitted ? RunOutcome::DiffTrouble : status;
}

RunOutcome reportCircuits(DiffSides& sides, const Options& options) {
  auto report = std::make_unique<DiffReport>();
  startDiffReport(*report, options.reportPath);
  if (writesOverEitherFile(sides, options.reportPath)) return RunOutcome::DiffTrouble;
  sides.report = report.get();
  const RunOutcome status = listCircuits(sides, options, nullptr);
  if (status == RunOutcome::DiffTrouble || report->failures > 0) return RunOutcome::DiffTrouble;
  return writeDiffReport(*report, sides.older.path, sides.newer.path, sides.console) ? status : RunOutcome::DiffTrouble;
}

// Both files read anew, as a watched round finds them.
bool readBothSides(DiffSides& sides, const ModelRequest& request) {
  for (DiffSide* side : {&sides.older, &sides.newer}) {
    side->file = std::make_unique<ModelFile>();
    side->libraries = {};
  }
  sides.models = {};
  sides.models.olderPath = sides.older.path;
  sides.models.newerPath = sides.newer.path;
  return readSide(sides.older, request) && readSide(sides.newer, request);
}

// A round of a watched comparison (see watchDiffRounds).
struct WatchedRound {
  DiffSides* sides;
  const Options* options;
  ModelRequest request;
  const char* circuit;  // the one compared, or "" for the pictures of --all or the listing
};

RunOutcome compareNamedAgain(void* context) {
  auto& round = *static_cast<WatchedRound*>(context);
  if (!readBothSides(*round.sides, round.request)) return RunOutcome::DiffTrouble;
  return compareNamed(*round.sides, *round.options, round.circuit);
}

RunOutcome listCircuitsAgain(void* context) {
  auto& round = *static_cast<WatchedRound*>(context);
  if (!readBothSides(*round.sides, round.request)) return RunOutcome::DiffTrouble;
  return listCircuits(*round.sides, *round.options, nullptr);
}

// --all into one PDF: every circuit's overlay kept as a page, then the book written.
RunOutcome writeDiffBook(DiffSides& sides, const Options& options) {
  auto book = std::make_unique<EditorDiffBook>();
  sides.book = book.get();
  DiffPictures pictures{{options.snapshotPath, sides.newer.path, {}, {}, {}}, 0, 0};
  const RunOutcome status = listCircuits(sides, options, &pictures);
  const bool written = writeEditorDiffBook(sides, options.snapshotPath);
  sides.book = nullptr;
  return written ? status : RunOutcome::DiffTrouble;
}

RunOutcome writeDiffBookAgain(void* context) {
  auto& round = *static_cast<WatchedRound*>(context);
  if (!readBothSides(*round.sides, round.request)) return RunOutcome::DiffTrouble;
  return writeDiffBook(*round.sides, *round.options);
}

RunOutcome writeEveryPicture(DiffSides& sides, const Options& options) {
  DiffPictures pictures{{options.snapshotPath, sides.newer.path, {}, {}, {}}, 0, 0};
  return listCircuits(sides, options, &pictures);
}

RunOutcome writeEveryPictureAgain(void* context) {
  auto& round = *static_cast<WatchedRound*>(context);
  if (!readBothSides(*round.sides, round.request)) return RunOutcome::DiffTrouble;
  return writeEveryPicture(*round.sides, *round.options);
}

// The window of one circuit of both files: the marked overlay it shows, and
// every arrow pressed so far, which scroll it as they scroll a snapshot.
struct DiffWindowRun {
  DiffSides& sides;
  const Options& options;
  const char* circuit;
  ModelRequest request;
  KeyScript scroll = {};
  Surface shown = {};
  bool differs = false;
};

enum class WindowRound { Drawn, FileGone, FileUnreadable, CircuitGone, Trouble };

// The file a round could not read, and why.
struct Blame {
  const char* path = nullptr;
  int error = 0;
};

// Why a file cannot be read as it is now, and which, in `blamed`; Drawn when both can.
WindowRound unreadableSide(const DiffSides& sides, Blame& blamed) {
  for (const char* path : {sides.older.path, sides.newer.path}) {
    std::FILE* file = openWatchedFile(path);
    if (file) {
      std::fclose(file);
      continue;
    }
    blamed = {path, errno};
    return errno == ENOENT || errno == ENOTDIR ? WindowRound::FileGone : WindowRound::FileUnreadable;
  }
  return WindowRound::Drawn;
}

// Both files read and compared anew, the summary printed when they differ;
// anything but Drawn leaves the last picture in `run.shown`.
WindowRound drawWindowRound(DiffWindowRun& run, Blame& blamed) {
  DiffSides& sides = run.sides;
  const WindowRound unreadable = unreadableSide(sides, blamed);
  if (unreadable != WindowRound::Drawn) return unreadable;
  if (!readBothSides(sides, run.request)) return WindowRound::Trouble;
  const ModelCircuit* older = selectedCircuit(*sides.older.file);
  const ModelCircuit* newer = selectedCircuit(*sides.newer.file);
  if (!older && !newer) return WindowRound::CircuitGone;
  auto comparison = std::make_unique<CircuitComparison>();
  CircuitSummary summary;
  if (compareCircuit(sides, older, newer, run.options, run.scroll, *comparison) != CompareOutcome::Compared ||
      !summarise(sides, run.circuit, summary)) {
    return WindowRound::Trouble;
  }
  const bool changedUnseen = changedSamePicture(summary, comparison->differs);
  run.differs = comparison->differs || changedUnseen;
  if (run.differs) printCircuitSummary(sides.console, run.circuit, summary);
  std::fflush(sides.console);
  const DiffMarks marks = marksOfSummary(sides.models, run.circuit, summary);
  if (markedOverlay(*comparison, marks, sides.colours, run.shown)) return WindowRound::Drawn;
  std::fprintf(stderr, "velvis: cannot make a %d x %d screen: %s\n", comparison->view.width,
               comparison->view.height, std::strerror(ENOMEM));
  return WindowRound::Trouble;
}

// A round that cannot draw, at the start or unwatched, ends the run in
// trouble: why, on stderr (Trouble has said it already).
void reportWindowRound(const DiffWindowRun& run, WindowRound round, const Blame& blamed) {
  if (round == WindowRound::CircuitGone) reportNoCircuit(run.sides, run.circuit);
  if (round == WindowRound::FileGone || round == WindowRound::FileUnreadable) {
    std::fprintf(stderr, "velvis: cannot read '%s': %s\n", blamed.path, std::strerror(blamed.error));
  }
}

const char* baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// Watched, the title says why the picture is the last one, and of which file.
void noteWatchedRound(Frontend& window, ViewStatus& status, WindowRound round, const Blame& blamed) {
  if (round == WindowRound::Drawn) status = {std::time(nullptr), nullptr, nullptr};
  else if (round == WindowRound::CircuitGone) status = {status.drawnAt, kCircuitInNeitherNotice, nullptr};
  else if (round == WindowRound::FileGone) status = {status.drawnAt, kFileGoneNotice, baseName(blamed.path)};
  else status = {status.drawnAt, kFileUnreadableNotice, baseName(blamed.path)};
  window.showStatus(status);
}

// Esc ends the run; an arrow scrolls both pictures, and it, every other key
// and with --watch every change of either file read both files anew.
RunOutcome showDiffWindow(DiffWindowRun& run, Frontend& window, bool watching) {
  window.useSquarePixels();
  if (!window.open(run.shown)) return RunOutcome::DiffTrouble;
  ViewStatus status{std::time(nullptr), nullptr, nullptr};
  if (watching) window.showStatus(status);
  RunOutcome outcome = RunOutcome::Done;
  for (;;) {
    window.present(run.shown);
    const std::uint8_t code = window.readKeyCode();
    if (code == kEscapeCode) break;
    if (code == 0) pushKey(run.scroll, {0, window.readKeyCode()});
    Blame blamed;
    const WindowRound round = drawWindowRound(run, blamed);
    if (round == WindowRound::Drawn && !watching) continue;
    if (round == WindowRound::Trouble || !watching) {
      reportWindowRound(run, round, blamed);
      outcome = RunOutcome::DiffTrouble;
      break;
    }
    noteWatchedRound(window, status, round, blamed);
  }
  window.close();
  if (outcome == RunOutcome::DiffTrouble) return outcome;
  return run.differs ? RunOutcome::PicturesDiffer : RunOutcome::Done;
}

// The window, titled "velvis - old.circ vs new.circ - circuit". A report
// about the files comes before any about the display: the first picture is
// drawn before the window is asked for.
RunOutcome runDiffWindow(DiffSides& sides, const Options& options, const char* circuit, const ModelRequest& request) {
  FileWatch watch;
  if (options.watch && !startDiffWatch(watch, options)) return RunOutcome::DiffTrouble;
  const bool watching = watch.fd >= 0;
  auto run = std::make_unique<DiffWindowRun>(DiffWindowRun{sides, options, circuit, request});
  Blame blamed;
  const WindowRound first = drawWindowRound(*run, blamed);
  if (first != WindowRound::Drawn) {
    reportWindowRound(*run, first, blamed);
    stopFileWatch(watch);
    return RunOutcome::DiffTrouble;
  }
  const std::string files = std::string(baseName(sides.older.path)) + " vs " + baseName(sides.newer.path);
  KeyScript keys = options.keys;
  RunOutcome outcome;
  {
    ModuleWindow window(keys, files.c_str(), circuit, watching ? &watch : nullptr);
    outcome = showDiffWindow(*run, window, watching);
  }
  stopFileWatch(watch);
  return outcome;
}

// The comparison of the two files the options name.
void startSides(DiffSides& sides, const Options& options, std::FILE* console, bool json) {
  sides.older.path = sides.models.olderPath = options.positional[0];
  sides.newer.path = sides.models.newerPath = options.positional[1];
  sides.console = console;
  sides.json = json;
  sides.colours = options.diffColours;
  sides.watched = options.watch;
}

}  // namespace

RunOutcome runEditorDiffCommand(Options& options, CommandContext& context) {
  if (!hasBothDiffFiles(options)) return RunOutcome::DiffTrouble;
  const char* circuit = options.positionalCount >= 3 ? options.positional[2] : "";
  const bool json = options.format != nullptr && std::strcmp(options.format, "json") == 0;
  // A named circuit as JSON is the listing narrowed to it.
  const bool named = circuit[0] != '\0' && !options.allCircuits && !json;
  // Without a circuit every circuit is compared whole, unless --screen says
  // otherwise; so is a named one as JSON, the listing's document narrowed to it.
  if ((circuit[0] == '\0' || options.allCircuits || json) && !options.screenGiven) options.fitScreen = true;
  const char* olderPath = options.positional[0];
  const char* newerPath = options.positional[1];
  if (named && options.snapshotPath && (refuseSnapshotOverCircuit(options.snapshotPath, olderPath) ||
                refuseSnapshotOverCircuit(options.snapshotPath, newerPath))) {
    return RunOutcome::DiffTrouble;
  }
  // A picture streamed to standard output keeps it to itself: the summary moves aside.
  std::FILE* console = options.snapshotPath && namesStandardOutput(options.snapshotPath) ? stderr : stdout;
  context.console = console;
  DiffSides sides;
  startSides(sides, options, console, json);
  if (json && circuit[0] != '\0' && !options.allCircuits) sides.onlyCircuit = circuit;
  ModelRequest request;
  if (named) request.circuitName = circuit;
  else request.detail = ModelDetail::AllCircuits;
  if (options.allCircuits && isBookPattern(options.snapshotPath)) {
    WatchedRound round{&sides, &options, request, ""};
    return options.watch ? watchDiffRounds(options, writeDiffBookAgain, &round) : writeDiffBookAgain(&round);
  }
  if (options.allCircuits && !pictureFolderIsThere(options.snapshotPath, newerPath)) return RunOutcome::DiffTrouble;
  if (options.watch && ((named && options.snapshotPath) || options.allCircuits)) {
    WatchedRound round{&sides, &options, request, named ? circuit : ""};
    return watchDiffRounds(options, named ? compareNamedAgain : writeEveryPictureAgain, &round);
  }
  if (options.watch && !named && !options.snapshotPath) {
    WatchedRound round{&sides, &options, request, ""};
    return watchDiffRounds(options, listCircuitsAgain, &round);
  }
  if (!readSide(sides.older, request) || !readSide(sides.newer, request)) return RunOutcome::DiffTrouble;
  if (named && !options.snapshotPath) return runDiffWindow(sides, options, circuit, request);
  if (named) return compareNamed(sides, options, circuit);
  if (options.allCircuits) return writeEveryPicture(sides, options);
  if (options.reportPath) return reportCircuits(sides, options);
  const RunOutcome status = listCircuits(sides, options, nullptr);
  if (!options.snapshotPath || status == RunOutcome::DiffTrouble) return status;
  std::fflush(console);
  std::fputs("velvis: no circuit named; nothing written\n", stderr);
  return RunOutcome::DiffTrouble;
}
