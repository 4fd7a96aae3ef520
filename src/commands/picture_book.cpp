#include "commands/picture_book.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <strings.h>
#include <sys/stat.h>

#include "commands/all_circuits.h"
#include "commands/circuit_tree.h"
#include "commands/classic_screens.h"
#include "commands/editor_picture.h"
#include "commands/snapshot_target.h"
#include "model/model_reader.h"
#include "platform/file_watch.h"
#include "platform/output_file.h"
#include "platform/quit_signals.h"
#include "render/render.h"
#include "viewer/viewer.h"

namespace {

// The outline: the circuits' tree, each entry leading to its circuit's page
// (`pageOf`, by the circuit's index; 0 for one without a page, whose entry is
// left out and whose entries below go under its parent).
std::vector<PdfOutlineEntry> outlineOf(const ModelFile& file, const std::vector<int>& pageOf) {
  std::vector<PdfOutlineEntry> outline;
  std::vector<int> outlineIndex;  // per tree entry, its entry of the outline, or its parent's
  for (const CircuitTreeEntry& entry : circuitTree(file)) {
    const int parent = entry.parent >= 0 ? outlineIndex[entry.parent] : -1;
    const int page = static_cast<std::size_t>(entry.circuit) < pageOf.size() ? pageOf[entry.circuit] : 0;
    if (page == 0) {
      outlineIndex.push_back(parent);
      continue;
    }
    outlineIndex.push_back(static_cast<int>(outline.size()));
    outline.push_back({file.circuits[entry.circuit].name, page, parent});
  }
  return outline;
}

// The book's one line per page, as --all gives a line per picture.
void writeBookLines(std::FILE* console, const char* path, const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::fprintf(console, "%zu\t%s\t%s\n", i + 1, lineField(path).c_str(), lineField(names[i]).c_str());
  }
  std::fflush(console);
}

bool writeBook(std::span<const PdfPage> pages, std::span<const PdfOutlineEntry> outline, const char* path,
               const char* circuitFile) {
  std::string bytes, problem;
  char error[512];
  if (!renderPdfBook(pages, outline, bytes, problem)) {
    std::fprintf(stderr, "velvis: cannot draw %s: %s\n", path, problem.c_str());
    return false;
  }
  if (refuseSnapshotOverCircuit(path, circuitFile)) return false;
  if (writeBytesAs(bytes, path, error, sizeof error)) return true;
  std::fprintf(stderr, "velvis: %s\n", error);
  return false;
}

// The page of the first circuit of each name.
std::unordered_map<std::string, int> pageOfCircuit(const ModelFile& file) {
  std::unordered_map<std::string, int> pages;
  for (std::size_t i = 0; i < file.circuits.size(); ++i) pages.try_emplace(file.circuits[i].name, i + 1);
  return pages;
}

std::vector<int> linkPagesOf(std::span<const DrawLink> links, const std::unordered_map<std::string, int>& pages) {
  std::vector<int> linkPages;
  for (const DrawLink& link : links) {
    const auto found = pages.find(link.circuit);
    linkPages.push_back(found == pages.end() ? 0 : found->second);
  }
  return linkPages;
}

// The 640 x 350 screen is shown at 640 x 480, its 4:3 look, as its SVG is.
std::vector<PdfPage> classicPdfPages(const ClassicScreens& pages, const std::vector<std::vector<DrawLink>>& links,
                                     const std::unordered_map<std::string, int>& pageNumbers) {
  std::vector<PdfPage> out(pages.pixels.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i].view.width = pages.sizes[i].width;
    out[i].view.height = pages.sizes[i].height;
    out[i].view.originX = pages.origins[i].x;
    out[i].view.originY = pages.origins[i].y;
    out[i].pixels = pages.pixels[i];
    const bool classicScreen = pages.sizes[i].width == 640 && pages.sizes[i].height == 350;
    out[i].pageHeight = classicScreen ? 480 : 0;
    out[i].links = links[i];
    out[i].linkPages = linkPagesOf(links[i], pageNumbers);
  }
  return out;
}

// The outline of the classic book comes from the file read as XML.
// Only a regular file is read again: a pipe was read whole by the run.
bool readTree(const char* path, ModelFile& file) {
  struct stat info = {};
  if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  int fileErrno = 0;
  ModelRequest request;
  request.detail = ModelDetail::AllCircuits;
  return readModelFromFile(path, request, file, fileErrno) != ModelReadOutcome::Unreadable;
}

// The book of the classic screens of the file as it stands.
RunOutcome writeClassicBook(Options& options, CommandContext& context, const std::string& path, std::FILE* console) {
  const char* circuitFile = options.positional[0];
  // The lines wait until the book is written.
  ClassicScreens gathered;
  const RunOutcome outcome = drawClassicScreens(options, context, circuitFile, false, gathered);
  if (outcome == RunOutcome::FileUnreadable || gathered.names.empty()) return outcome;
  auto file = std::make_unique<ModelFile>();
  if (!readTree(circuitFile, *file)) file->circuits.clear();
  // A circuit is at its position in the file read as XML too; one whose
  // picture failed has no page.
  std::vector<int> pageOf(file->circuits.size());
  for (std::size_t page = 0; page < gathered.positions.size(); ++page) {
    const std::size_t index = static_cast<std::size_t>(gathered.positions[page]) - 1;
    if (index < pageOf.size()) pageOf[index] = static_cast<int>(page) + 1;
  }
  // Links lead to the page of the first circuit of each name that has one.
  std::unordered_map<std::string, int> pageNumbers;
  for (std::size_t page = 0; page < gathered.names.size(); ++page) pageNumbers.try_emplace(gathered.names[page], page + 1);
  const std::vector<std::vector<DrawLink>> links = classicLinks(*file, gathered);
  const std::vector<PdfPage> pages = classicPdfPages(gathered, links, pageNumbers);
  if (!writeBook(pages, outlineOf(*file, pageOf), path.c_str(), circuitFile)) return RunOutcome::PictureFailed;
  writeBookLines(console, path.c_str(), gathered.names);
  return outcome;
}

// The book again after every change of the file, until SIGINT or SIGTERM, as
// --all --watch writes its pictures again: the outcome is that of the last
// round that could read the file, and while it is gone the book stays as it was.
RunOutcome rewriteClassicBook(Options& options, CommandContext& context, const std::string& path, std::FILE* console,
                              RunOutcome outcome, FileWatch& watch) {
  for (std::fflush(console); waitForChange(watch) == ChangeWait::Changed; std::fflush(console)) {
    const RunOutcome round = writeClassicBook(options, context, path, console);
    if (round != RunOutcome::FileUnreadable) outcome = round;
  }
  stopFileWatch(watch);
  return outcome;
}

}  // namespace

bool isBookPattern(const char* pattern) {
  const std::size_t length = std::strlen(pattern);
  if (length < 4 || strcasecmp(pattern + length - 4, ".pdf") != 0) return false;
  std::string problem;
  return !checkPicturePattern(pattern, problem) && problem.find("neither %c nor %n") != std::string::npos;
}

RunOutcome writeEditorBook(const Options& options, const ModelFile& file, std::FILE* console) {
  const std::string path = picturePath(options.snapshotPath, "", 0, options.positional[0]);
  const auto pageNumbers = pageOfCircuit(file);
  // Each page is the picture that the circuit's own snapshot writes.
  std::vector<std::unique_ptr<Exploration>> explored;
  std::vector<PdfPage> pages;
  std::vector<std::string> names;
  for (const ModelCircuit& circuit : file.circuits) {
    auto exploration = std::make_unique<Exploration>();
    RenderView view;
    if (!exploreEditorPicture(options, file, circuit, options.keys, *exploration, view)) return RunOutcome::DoesNotFit;
    const Drawing& drawing = exploration->picture.drawing;
    PdfPage& page = pages.emplace_back();
    page.drawing = &drawing;
    page.view = view;
    page.links = drawing.links;
    page.linkPages = linkPagesOf(drawing.links, pageNumbers);
    explored.push_back(std::move(exploration));
    names.push_back(circuit.name);
  }
  std::vector<int> pageOf(file.circuits.size());
  for (std::size_t i = 0; i < pageOf.size(); ++i) pageOf[i] = static_cast<int>(i) + 1;
  if (!writeBook(pages, outlineOf(file, pageOf), path.c_str(), options.positional[0])) return RunOutcome::PictureFailed;
  writeBookLines(console, path.c_str(), names);
  return RunOutcome::Done;
}

bool writePdfPages(std::span<const PdfPage> pages, std::span<const PdfOutlineEntry> outline, const char* path,
                   const char* circuitFile) {
  return writeBook(pages, outline, path, circuitFile);
}

bool writePixelBook(const std::vector<PixelBookPage>& pages, const char* path, const char* circuitFile) {
  std::vector<PdfPage> pdfPages(pages.size());
  std::vector<PdfOutlineEntry> outline;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const PixelBookPage& page = pages[i];
    pdfPages[i].view.width = page.size.width;
    pdfPages[i].view.height = page.size.height;
    pdfPages[i].pixels = page.pixels;
    pdfPages[i].pageHeight = page.size.width == 640 && page.size.height == 350 ? 480 : 0;
    outline.push_back({page.title, static_cast<int>(i) + 1, -1});
  }
  return writeBook(pdfPages, outline, path, circuitFile);
}

RunOutcome runClassicBook(Options& options, CommandContext& context) {
  const char* circuitFile = options.positional[0];
  const std::string path = picturePath(options.snapshotPath, "", 0, circuitFile);
  if (refuseSnapshotOverCircuit(path.c_str(), circuitFile)) return RunOutcome::SnapshotRefused;
  holdInputs(options, 1);
  startViewerRun(context, options);
  std::FILE* console = namesStandardOutput(path.c_str()) ? stderr : context.state.console;
  context.console = console;
  // The watch starts before the first read, so that no change after it is missed.
  FileWatch watch;
  if (options.watch && !startWatch(watch, circuitFile)) return RunOutcome::WatchFailed;
  if (options.watch) {
    readOnlyRegularFiles(context.state, circuitFile);
    holdQuitSignals();
  }
  std::fprintf(console, "Load \"%s\"\n", circuitFile);
  std::fflush(console);
  const RunOutcome first = writeClassicBook(options, context, path, console);
  // A file that cannot be read at the start ends the run as without --watch.
  if (!options.watch || first == RunOutcome::FileUnreadable) {
    stopFileWatch(watch);
    return first;
  }
  return rewriteClassicBook(options, context, path, console, first, watch);
}
