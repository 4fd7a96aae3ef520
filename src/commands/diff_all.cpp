#include "commands/diff_all.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "commands/all_circuits.h"
#include "commands/diff_report.h"
#include "commands/picture_book.h"
#include "commands/snapshot_target.h"

namespace {

struct DiffPictures {
  PictureNames names;  // of the circuits so far
  int position = 0;    // in the listing
  int failures = 0;
};

bool writesOverEitherFile(const DiffRun& run, const std::string& path) {
  return refuseSnapshotOverCircuit(path.c_str(), run.older.fileName) ||
         refuseSnapshotOverCircuit(path.c_str(), run.newer.fileName);
}

// Every circuit takes its safe name and path, so that a picture's path does not hang
// on which other circuits changed; only those that differ are written.
bool writeDifferingPicture(DiffRun& run, CircuitDiff& circuit, void* context) {
  auto& pictures = *static_cast<DiffPictures*>(context);
  ++pictures.position;
  const std::string path = takePictureName(pictures.names, circuit.name, pictures.position).path;
  if (!circuitDiffers(circuit)) return true;
  std::fflush(run.console);
  char error[512];
  if (writesOverEitherFile(run, path)) {
    ++pictures.failures;
  } else if (!writeMarkedOverlay(run, circuit.marks, circuit.name.c_str(), path.c_str(), error, sizeof error)) {
    std::fprintf(stderr, "velvis: circuit %d \"%s\": %s\n", pictures.position, circuit.name.c_str(), error);
    ++pictures.failures;
  } else if (run.json) {
    circuit.picture = path;
  } else {
    std::fprintf(run.console, "%d\t%s\t%s\n", pictures.position, lineField(path).c_str(),
                 lineField(circuit.name).c_str());
  }
  return true;
}

bool writeReportPicture(const Surface& screen, const std::string& path, const char* circuit) {
  char error[512];
  if (writeSnapshot(screen, path.c_str(), error, sizeof error)) return true;
  std::fprintf(stderr, "velvis: circuit \"%s\": %s\n", circuit, error);
  return false;
}

// The listing's line, and for a circuit that differs its three pictures and its place in the report.
bool addToReport(DiffRun& run, CircuitDiff& circuit, void* context) {
  auto& report = *static_cast<DiffReport*>(context);
  std::fprintf(run.console, "%c\t%s\n", diffMarkOf(circuit), circuit.name.c_str());
  const ReportPictureBase base = nextReportPictures(report, circuit.name);
  if (!circuitDiffers(circuit)) return true;
  std::fflush(run.console);
  const char* name = circuit.name.c_str();
  const std::string overlay = base.path + "-overlay.png";
  char error[512];
  bool written = !writesOverEitherFile(run, overlay) && writeReportPicture(run.olderScreen, base.path + "-before.png", name) &&
                 writeReportPicture(run.newerScreen, base.path + "-after.png", name);
  if (written && !writeMarkedOverlay(run, circuit.marks, name, overlay.c_str(), error, sizeof error)) {
    std::fprintf(stderr, "velvis: circuit \"%s\": %s\n", name, error);
    written = false;
  }
  if (!written) ++report.failures;
  report.circuits.push_back({circuit, base.name + "-before.png", base.name + "-after.png", base.name + "-overlay.png",
                             run.overlay.width, run.overlay.height});
  return true;
}

struct DiffBook {
  std::vector<PixelBookPage> pages;
  std::vector<std::string> names;
  int failures = 0;
};

// Every circuit of the listing is a page, so that the book shows the whole
// design and each change where it sits; the outline names each page after
// its mark in the listing ("! alu", "+ adder"), so that a reviewer finds the
// changes at a glance.
bool addBookPage(DiffRun& run, CircuitDiff& circuit, void* context) {
  auto& book = *static_cast<DiffBook*>(context);
  Surface marked;
  if (!markedOverlayOf(run, circuit.marks, marked)) {
    std::fprintf(stderr, "velvis: circuit \"%s\": no memory for its page\n", circuit.name.c_str());
    ++book.failures;
    return true;
  }
  PixelBookPage page{std::string(1, diffMarkOf(circuit)) + " " + circuit.name, {marked.width, marked.height}, {}};
  page.pixels.resize(static_cast<std::size_t>(marked.width) * static_cast<std::size_t>(marked.height));
  for (int y = 0; y < marked.height; ++y) {
    for (int x = 0; x < marked.width; ++x) {
      page.pixels[static_cast<std::size_t>(y) * marked.width + x] = kEgaPalette[pixelAt(marked, x, y) & 15];
    }
  }
  book.pages.push_back(std::move(page));
  book.names.push_back(circuit.name);
  return true;
}

// One PDF of the overlays, a page per circuit of the listing in its order;
// the lines (a page's number, the path, the name) once it is written.
RunOutcome runDiffBook(DiffRun& run, const char* pattern) {
  const std::string path = picturePath(pattern, "", 0, run.newer.fileName);
  if (writesOverEitherFile(run, path)) return RunOutcome::DiffTrouble;
  auto book = std::make_unique<DiffBook>();
  const RunOutcome status = listDiffCircuits(run, addBookPage, book.get());
  if (book->pages.empty()) {
    std::fprintf(stderr, "velvis: neither file has a circuit that can be drawn: %s not written\n", path.c_str());
    return RunOutcome::DiffTrouble;
  }
  std::fflush(run.console);
  if (!writePixelBook(book->pages, path.c_str(), run.newer.fileName)) return RunOutcome::DiffTrouble;
  for (std::size_t i = 0; i < book->names.size(); ++i) {
    std::fprintf(run.console, "%zu\t%s\t%s\n", i + 1, lineField(path).c_str(), lineField(book->names[i]).c_str());
  }
  return book->failures > 0 ? RunOutcome::DiffTrouble : status;
}

}  // namespace

RunOutcome runDiffReport(DiffRun& run, const char* reportPath) {
  auto report = std::make_unique<DiffReport>();
  startDiffReport(*report, reportPath);
  if (refuseSnapshotOverCircuit(reportPath, run.older.fileName) ||
      refuseSnapshotOverCircuit(reportPath, run.newer.fileName)) {
    return RunOutcome::DiffTrouble;
  }
  std::FILE* console = run.console;
  const RunOutcome status = listDiffCircuits(run, addToReport, report.get());
  if (status == RunOutcome::DiffTrouble || report->failures > 0) return RunOutcome::DiffTrouble;
  return writeDiffReport(*report, run.older.fileName, run.newer.fileName, console) ? status : RunOutcome::DiffTrouble;
}

RunOutcome runDiffAll(DiffRun& run, const char* pattern) {
  if (isBookPattern(pattern)) return runDiffBook(run, pattern);
  if (!pictureFolderIsThere(pattern, run.newer.fileName)) return RunOutcome::DiffTrouble;
  // The pictures are written in the format of the pattern's path: an SVG
  // needs what each side drew.
  if (snapshotFormatOf(pattern) == SnapshotFormat::Svg) recordDiffSides(run);
  DiffPictures pictures{{pattern, run.newer.fileName, {}, {}, {}}, 0, 0};
  run.jsonPictures = run.json;
  const RunOutcome status = listDiffCircuits(run, writeDifferingPicture, &pictures);
  return pictures.failures > 0 ? RunOutcome::DiffTrouble : status;
}
