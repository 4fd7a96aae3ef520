#include "commands/diff_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/keys.h"
#include "commands/circuit_suggestion.h"
#include "commands/diff_fit.h"
#include "commands/diff_json.h"
#include "commands/snapshot_target.h"
#include "graphics/svg.h"
#include "viewer/viewer.h"

namespace {

void startSide(ViewerState& side, Surface& screen, const char* path, ScreenSize size) {
  side.fileName = path;
  side.schematic.screen = &screen;
  side.screenSize = size;
  side.console = nullptr;
  side.frontend = nullptr;
}

DiffDrawOutcome reportPassTrouble(const ViewerState& side, PassOutcome pass) {
  if (pass == PassOutcome::CannotOpen) {
    std::fprintf(stderr, "velvis: cannot open '%s': %s\n", side.fileName, std::strerror(errno));
  } else if (pass == PassOutcome::ReadFailed) {
    std::fprintf(stderr, "velvis: cannot read '%s': %s\n", side.fileName, std::strerror(errno));
  }
  return DiffDrawOutcome::Trouble;
}

// The side without the circuit shows nothing: a white screen of the same size.
// An open screen was whitened before its pass; opening one leaves the drawing
// colour white, so it is never opened again over a screen its pass draws on.
bool blankUnlessFound(ViewerState& side) {
  if (side.inCircuit || side.graphicsReady) return true;
  Surface& screen = *side.schematic.screen;
  if (!initgraph(screen, side.screenSize)) return false;
  whitenScreen(screen);
  return true;
}

// One file's circuits as a collection found them, and the file, open for
// reading their lines again.
struct CollectedFile {
  FileCircuits circuits;
  std::FILE* stream = nullptr;
  CollectedFile() = default;
  CollectedFile(const CollectedFile&) = delete;
  CollectedFile& operator=(const CollectedFile&) = delete;
  ~CollectedFile() {
    if (stream) std::fclose(stream);
  }
};

void reportCollectTrouble(const char* path, const char* verb, int error) {
  std::fprintf(stderr, "velvis: cannot %s '%s': %s\n", verb, path, std::strerror(error));
}

// Only the circuit of that name with its lines, read from where the side's
// passes start, or, for null, every name alone. A side that lacks the circuit
// is not read.
bool collectFile(const ViewerState& side, CollectedFile& file, const char* onlyCircuit) {
  if (onlyCircuit && side.fileLacksCircuit) return true;
  errno = 0;
  file.stream = openCircuitStream(side);
  if (!file.stream) {
    reportCollectTrouble(side.fileName, "open", errno);
    return false;
  }
  if (onlyCircuit) collectCircuitLines(file.stream, file.circuits, onlyCircuit, side.passStart);
  else collectCircuitNames(file.stream, file.circuits);
  if (!file.circuits.readFailed) return true;
  reportCollectTrouble(side.fileName, "read", errno);
  return false;
}

CircuitLines* onlyCircuitOf(CollectedFile& file) {
  return file.circuits.circuits.empty() ? nullptr : &file.circuits.circuits.front();
}

// The lines of the circuit that are only in one file: one more pass over each,
// made only for a circuit that differs, so that no more than its lines are held.
bool compareLinesOf(const DiffRun& run, const std::string& name, LineChanges& changes) {
  CollectedFile older, newer;
  if (!collectFile(run.older, older, name.c_str()) || !collectFile(run.newer, newer, name.c_str())) return false;
  std::FILE* unreadable = nullptr;
  if (compareCircuitLines(onlyCircuitOf(older), older.stream, onlyCircuitOf(newer), newer.stream, changes, unreadable)) {
    return true;
  }
  reportCollectTrouble(unreadable == older.stream ? run.older.fileName : run.newer.fileName, "read", errno);
  return false;
}

// Watched, a file that cannot be read now leaves the last overlay up.
DiffDrawOutcome keepLastOverlay(DiffRun& run, const char* notice, const char* fileName) {
  run.status.notice = notice;
  run.status.fileName = fileName;
  return DiffDrawOutcome::Kept;
}

bool keepsLastOverlay(const DiffRun& run, PassOutcome pass) {
  return run.watched && run.shown && (pass == PassOutcome::CannotOpen || pass == PassOutcome::ReadFailed);
}

bool lastOverlayDiffers(const DiffRun& run) { return run.counts.differing != 0 || run.inOneFileOnly; }

RunOutcome statusOf(const DiffRun& run) {
  return lastOverlayDiffers(run) || run.changedSamePicture ? RunOutcome::PicturesDiffer : RunOutcome::Done;
}

RunOutcome endDiffRun(DiffRun& run, RunOutcome status) {
  if (run.shown && run.frontend) run.frontend->close();
  std::fflush(run.console);
  return status;
}

// The circuit's line summary, when the pictures differ.
// The circuit's summary, when its pictures differ or its components changed.
bool summarise(DiffRun& run, const char* circuit) {
  LineChanges lines;
  CircuitSummary summary;
  run.models = {};  // read again: a watched file may have changed since
  run.models.olderPath = run.older.fileName;
  run.models.newerPath = run.newer.fileName;
  if (!compareLinesOf(run, circuit, lines) || !summariseCircuitChanges(run.models, circuit, lines, summary)) {
    return false;
  }
  run.changedSamePicture = changedSamePicture(summary, lastOverlayDiffers(run));
  run.marks = marksOfSummary(run.models, circuit, summary);
  if (lastOverlayDiffers(run) || run.changedSamePicture) printCircuitSummary(run.console, circuit, summary);
  return true;
}

MarkView markViewOf(const DiffRun& run) {
  const ScrollOffset origin = run.older.schematic.view.scroll;
  return {static_cast<double>(origin.x), static_cast<double>(origin.y), 1};
}

// The marks of the last summary over the overlay, as the window shows it
// and a snapshot writes it.
void markOverlay(DiffRun& run) { drawDiffMarks(run.overlay, run.marks, markViewOf(run), run.colours.marks); }

bool showFirstPicture(DiffRun& run, const char* circuit) {
  if (!summarise(run, circuit)) return false;
  markOverlay(run);
  run.shown = true;
  if (run.frontend) run.frontend->open(run.overlay);
  return true;
}

// Each side's passes for the circuit start at its first header in that file
// (wherever it stands, as a pass from the start would meet it) and end with
// it; a file without any header of that name is not read for it.
void startPassesAt(DiffRun& run, const FileCircuits& older, const FileCircuits& newer, const std::string& name) {
  const std::pair<ViewerState*, const FileCircuits*> sides[] = {{&run.older, &older}, {&run.newer, &newer}};
  for (const auto& [side, file] : sides) {
    const auto header = file->headers.find(name);
    side->fileLacksCircuit = header == file->headers.end();
    side->passStart = side->fileLacksCircuit ? 0 : header->second.passStart;
  }
}

// Every circuit name of the older file in its order, then those only in the newer one.
std::vector<CircuitDiff> pairCircuits(const FileCircuits& older, const FileCircuits& newer) {
  std::vector<CircuitDiff> circuits;
  for (const CircuitLines& circuit : older.circuits) {
    const bool inBoth = findCircuit(newer, circuit.name) != nullptr;
    circuits.push_back({.name = circuit.name,
                        .presence = inBoth ? CircuitPresence::InBoth : CircuitPresence::OnlyInOld,
                        .picturesDiffer = true});
  }
  for (const CircuitLines& circuit : newer.circuits) {
    if (!findCircuit(older, circuit.name)) {
      circuits.push_back({.name = circuit.name, .presence = CircuitPresence::OnlyInNew, .picturesDiffer = true});
    }
  }
  return circuits;
}

// The lines of every circuit are compared, so that one whose components
// changed where its pictures show nothing is told from one that is the same.
bool summariseListed(DiffRun& run, CircuitDiff& circuit) {
  // Of a circuit whose pictures are the same the components say whether it
  // changed; its lines are compared only then.
  if (!circuit.picturesDiffer) {
    if (!summariseCircuitChanges(run.models, circuit.name, {}, circuit.summary)) return false;
    if (!changedSamePicture(circuit.summary, false)) return true;
  }
  LineChanges lines;
  if (!compareLinesOf(run, circuit.name, lines)) return false;
  if (!summariseCircuitChanges(run.models, circuit.name, lines, circuit.summary)) return false;
  circuit.changedSamePicture = changedSamePicture(circuit.summary, circuit.picturesDiffer);
  circuit.marks = marksOfSummary(run.models, circuit.name, circuit.summary);
  return true;
}

}  // namespace

bool writeMarkedOverlay(const DiffRun& run, const DiffMarks& marks, const char* title, const char* path, char* error,
                        std::size_t errorSize) {
  const MarkView view = markViewOf(run);
  if (snapshotFormatOf(path) == SnapshotFormat::Svg) {
    const std::string document = svgOverlayDocument(run.overlay, run.olderRecord, run.newerRecord, title,
                                                    run.colours.older, run.colours.newer);
    return writeBytesAs(withSvgElements(document, svgDiffMarks(marks, view, kEgaPalette[run.colours.marks])), path,
                        error, errorSize, run.heldPictures);
  }
  Surface marked;
  if (!markedOverlayOf(run, marks, marked)) {
    std::snprintf(error, errorSize, "cannot write %s: %s", path, std::strerror(ENOMEM));
    return false;
  }
  return writeSnapshot(marked, path, error, errorSize, run.heldPictures);
}

bool markedOverlayOf(const DiffRun& run, const DiffMarks& marks, Surface& marked) {
  if (!copySurface(marked, run.overlay)) return false;
  drawDiffMarks(marked, marks, markViewOf(run), run.colours.marks);
  return true;
}

char diffMarkOf(const CircuitDiff& circuit) {
  if (circuit.presence == CircuitPresence::OnlyInOld) return '-';
  if (circuit.presence == CircuitPresence::OnlyInNew) return '+';
  if (circuit.picturesDiffer) return '!';
  return circuit.changedSamePicture ? '~' : '=';
}

bool compareFileLines(const char* olderPath, const char* newerPath, const std::string& name, LineChanges& changes) {
  auto run = std::make_unique<DiffRun>();
  startDiffRun(*run, olderPath, newerPath, {});
  return compareLinesOf(*run, name, changes);
}

void startDiffRun(DiffRun& run, const char* olderPath, const char* newerPath, ScreenSize size) {
  startSide(run.older, run.olderScreen, olderPath, size);
  startSide(run.newer, run.newerScreen, newerPath, size);
  run.models.olderPath = olderPath;
  run.models.newerPath = newerPath;
}

void recordDiffSides(DiffRun& run) {
  run.olderScreen.record = &run.olderRecord;
  run.newerScreen.record = &run.newerRecord;
}

ViewRectangle uniteViewRectangles(const ViewRectangle& a, const ViewRectangle& b) {
  if (a.empty && b.empty) return {{0, 0}, {}, true};
  if (a.empty) return b;
  if (b.empty) return a;
  // In 64 bits: two far-apart rectangles may span more than a side can hold.
  const long long left = std::min(a.origin.x, b.origin.x);
  const long long top = std::min(a.origin.y, b.origin.y);
  const long long right = std::max(a.origin.x + static_cast<long long>(a.size.width),
                                   b.origin.x + static_cast<long long>(b.size.width));
  const long long bottom = std::max(a.origin.y + static_cast<long long>(a.size.height),
                                    b.origin.y + static_cast<long long>(b.size.height));
  const auto side = [](long long length) { return static_cast<int>(std::min<long long>(length, INT32_MAX)); };
  return {{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top)}, {side(right - left), side(bottom - top)}, false};
}

void placeDiffView(DiffRun& run, const ViewRectangle& view) {
  for (ViewerState* side : {&run.older, &run.newer}) {
    if (!(side->screenSize == view.size)) side->graphicsReady = false;
    side->screenSize = view.size;
    side->schematic.view.scroll = side->fitOrigin = view.origin;
  }
}

DiffDrawOutcome drawDiff(DiffRun& run, const char* circuit) {
  for (ViewerState* side : {&run.older, &run.newer}) {
    side->requestedCircuit = circuit;
    if (side->graphicsReady) whitenScreen(*side->schematic.screen);
    const PassOutcome pass = runDrawingPass(*side);
    if (pass == PassOutcome::Finished) continue;
    if (!keepsLastOverlay(run, pass)) return reportPassTrouble(*side, pass);
    return keepLastOverlay(run, pass == PassOutcome::CannotOpen ? kFileGoneNotice : kFileUnreadableNotice,
                           side->fileName);
  }
  if (!run.older.inCircuit && !run.newer.inCircuit) {
    if (run.watched && run.shown) return keepLastOverlay(run, kCircuitInNeitherNotice, nullptr);
    return DiffDrawOutcome::NoCircuit;
  }
  if (!blankUnlessFound(run.older) || !blankUnlessFound(run.newer) ||
      !overlaySurfaces(run.olderScreen, run.newerScreen, run.overlay, run.counts)) {
    const ScreenSize size = run.older.screenSize;
    std::fprintf(stderr, "velvis: cannot make a %d x %d screen: %s\n", size.width, size.height, std::strerror(ENOMEM));
    return DiffDrawOutcome::Trouble;
  }
  recolourOverlay(run.overlay, run.colours);
  run.inOneFileOnly = run.older.inCircuit != run.newer.inCircuit;
  run.status = {std::time(nullptr), nullptr, nullptr};
  return DiffDrawOutcome::Drawn;
}

RunOutcome runDiffViewer(DiffRun& run, const char* circuit) {
  bool fileChanged = false;  // the last key was a change of a watched file
  for (;;) {
    const DiffDrawOutcome outcome = drawDiff(run, circuit);
    if (outcome == DiffDrawOutcome::Trouble) return endDiffRun(run, RunOutcome::DiffTrouble);
    if (outcome == DiffDrawOutcome::NoCircuit) {
      reportNoCircuit(run, circuit);
      return endDiffRun(run, RunOutcome::DiffTrouble);
    }
    if (!run.shown) {
      if (!showFirstPicture(run, circuit)) return endDiffRun(run, RunOutcome::DiffTrouble);
    } else if (fileChanged && outcome == DiffDrawOutcome::Drawn) {
      summarise(run, circuit);  // a file gone meanwhile has been named on stderr; the view goes on
    }
    if (outcome == DiffDrawOutcome::Drawn) markOverlay(run);
    std::fflush(run.console);
    if (!run.frontend) return endDiffRun(run, statusOf(run));
    if (run.watched) run.frontend->showStatus(run.status);
    run.frontend->present(run.overlay);
    const std::uint8_t code = run.frontend->readKeyCode();
    if (code == kEscapeCode) return endDiffRun(run, statusOf(run));
    fileChanged = code == kFileChangedCode;
    if (code == 0) {
      scrollBy(run.older, run.frontend->readKeyCode());
      run.newer.schematic.view.scroll = run.older.schematic.view.scroll;
    }
  }
}

void reportNoCircuit(DiffRun& run, const char* circuit) {
  if (run.shown) {
    std::fprintf(stderr, "velvis: circuit '%s' is no longer in '%s' or '%s'\n", circuit, run.older.fileName,
                 run.newer.fileName);
    return;
  }
  // The name likely meant, from NEW first: the circuit as it now stands.
  std::string meant = suggestCircuitName(run.newer);
  if (meant.empty()) meant = suggestCircuitName(run.older);
  std::fprintf(stderr, "velvis: no circuit '%s' in '%s' or '%s'%s%s%s\n", circuit, run.older.fileName,
               run.newer.fileName, meant.empty() ? "" : "; did you mean '", meant.c_str(), meant.empty() ? "" : "'?");
}

void printLineChanges(std::FILE* out, const std::string& name, const LineChanges& lines) {
  std::fprintf(out, "%s: wires -%zu +%zu, components -%zu +%zu\n", name.c_str(), lines.wiresOnlyInOld,
               lines.wiresOnlyInNew, lines.componentsOnlyInOld, lines.componentsOnlyInNew);
}

// A circuit without a name cannot be selected, so it is not compared either.
RunOutcome listDiffCircuits(DiffRun& run, CircuitDiffVisitor visitor, void* context) {
  CollectedFile older, newer;
  if (!collectFile(run.older, older, nullptr) || !collectFile(run.newer, newer, nullptr)) {
    return endDiffRun(run, RunOutcome::DiffTrouble);
  }
  std::vector<CircuitDiff> circuits = pairCircuits(older.circuits, newer.circuits);
  if (run.onlyCircuit != nullptr) {
    std::erase_if(circuits, [&](const CircuitDiff& circuit) { return circuit.name != run.onlyCircuit; });
    if (circuits.empty()) {
      // The name likely meant is looked for as a drawing pass would ask for this one.
      run.older.requestedCircuit = run.newer.requestedCircuit = run.onlyCircuit;
      reportNoCircuit(run, run.onlyCircuit);
      return endDiffRun(run, RunOutcome::DiffTrouble);
    }
  }
  RunOutcome status = RunOutcome::Done;
  bool unfitted = false;  // a circuit that could not be fitted is left out, the others go on
  for (CircuitDiff& circuit : circuits) {
    if (circuit.name.empty()) continue;
    startPassesAt(run, older.circuits, newer.circuits, circuit.name);
    if (run.fitScreen) {
      const DiffFitOutcome fit = fitDiffView(run, circuit.name.c_str());
      if (fit == DiffFitOutcome::Trouble) return endDiffRun(run, RunOutcome::DiffTrouble);
      if (fit == DiffFitOutcome::DoesNotFit) {
        unfitted = circuit.leftOut = true;
        circuit.picturesDiffer = false;  // not known: no summary for it
        continue;
      }
    }
    if (drawDiff(run, circuit.name.c_str()) != DiffDrawOutcome::Drawn) return endDiffRun(run, RunOutcome::DiffTrouble);
    circuit.picturesDiffer = circuit.presence != CircuitPresence::InBoth || run.counts.differing != 0;
    if (!summariseListed(run, circuit)) return endDiffRun(run, RunOutcome::DiffTrouble);
    if (circuitDiffers(circuit)) status = RunOutcome::PicturesDiffer;
    if (visitor && !visitor(run, circuit, context)) return endDiffRun(run, RunOutcome::DiffTrouble);
    if (!visitor && !run.json) std::fprintf(run.console, "%c\t%s\n", diffMarkOf(circuit), circuit.name.c_str());
  }
  if (run.json) {
    std::fputs(diffListingJson(run.older.fileName, run.newer.fileName, circuits, run.jsonPictures).c_str(),
               run.console);
    return endDiffRun(run, unfitted ? RunOutcome::DiffTrouble : status);
  }
  for (const CircuitDiff& circuit : circuits) {
    if (!circuit.name.empty() && circuitDiffers(circuit)) printCircuitSummary(run.console, circuit.name, circuit.summary);
  }
  return endDiffRun(run, unfitted ? RunOutcome::DiffTrouble : status);
}
