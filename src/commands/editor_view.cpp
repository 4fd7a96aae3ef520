#include "commands/editor_view.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "commands/circuit_suggestion.h"
#include "commands/editor_picture.h"
#include "commands/snapshot_target.h"
#include "commands/view_command.h"
#include "model/model_reader.h"
#include "platform/output_file.h"

namespace {

// The circuit file read as XML with the asked circuit in detail; a file that
// cannot be read is said as the classic run says it.
bool readCircuitFile(const char* path, const char* circuit, ModelFile& file, std::FILE* console) {
  std::fprintf(console, "Load \"%s\"\n", path);
  std::fflush(console);
  ModelRequest request;
  request.circuitName = circuit;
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
  return true;
}

void reportMissingCircuit(const ModelFile& file, const char* path, const char* circuit) {
  std::vector<std::string> names;
  for (const ModelCircuit& each : file.circuits) names.push_back(each.name);
  const std::string* closest = closestCircuitName(names, circuit);
  std::fprintf(stderr, "velvis: no circuit '%s' in '%s'; nothing written%s%s%s\n", circuit, path,
               closest ? "; did you mean '" : "", closest ? closest->c_str() : "", closest ? "'?" : "");
}

// The folder of the circuit file, where its `file#` libraries are looked for.
std::string folderOf(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? std::string(path, static_cast<std::size_t>(slash - path + 1)) : std::string();
}

RunOutcome drawAndWrite(Options& options, const ModelFile& file, const ModelCircuit& circuit) {
  LibraryFiles libraries;
  libraries.folder = folderOf(options.positional[0]);
  CircuitPicture picture;
  drawCircuit(file, circuit, options.editor, libraries, picture);
  const RenderView view = editorView(options, picture, options.keys);
  if (!isValidScreenSize({view.width, view.height})) {
    std::fprintf(stderr, "velvis: the picture of '%s' would be %d x %d pixels, more than %d x %d or %lld in all\n",
                 circuit.name.c_str(), view.width, view.height, kMaxScreenSide, kMaxScreenSide, kMaxScreenPixels);
    return RunOutcome::DoesNotFit;
  }
  std::string bytes, problem;
  char error[512];
  if (!renderEditorPicture(picture.drawing, view, snapshotFormatOf(options.snapshotPath), bytes, problem)) {
    std::snprintf(error, sizeof error, "cannot draw %s: %s", options.snapshotPath, problem.c_str());
    return reportSnapshotWrite(false, error, options.snapshotPath, nullptr) ? RunOutcome::Done
                                                                           : RunOutcome::PictureFailed;
  }
  // Checked again: the file may have been replaced while it was read.
  if (refuseSnapshotOverCircuit(options.snapshotPath, options.positional[0])) return RunOutcome::SnapshotRefused;
  const bool written = writeBytesAs(bytes, options.snapshotPath, error, sizeof error);
  return reportSnapshotWrite(written, error, options.snapshotPath, nullptr) ? RunOutcome::Done
                                                                            : RunOutcome::PictureFailed;
}

RunOutcome refuseUnbuilt(const char* what) {
  std::fprintf(stderr, "velvis: --style editor %s yet; use --style classic\n", what);
  std::fputs("Try 'velvis --help'.\n", stderr);
  return RunOutcome::BadOption;
}

}  // namespace

RunOutcome runEditorViewCommand(Options& options, CommandContext& context) {
  if (!namesCircuit(options)) return runViewCommand(options, context);
  if (!options.snapshotPath) return refuseUnbuilt("draws no window");
  if (options.watch) return refuseUnbuilt("does not work with --watch");
  const char* path = options.positional[0];
  const char* circuit = options.positional[1];
  if (refuseSnapshotOverCircuit(options.snapshotPath, path)) return RunOutcome::SnapshotRefused;
  // A picture streamed to standard output keeps it to itself: the console moves aside.
  std::FILE* console = namesStandardOutput(options.snapshotPath) ? stderr : stdout;
  context.console = console;
  auto file = std::make_unique<ModelFile>();
  if (!readCircuitFile(path, circuit, *file, console)) return RunOutcome::FileUnreadable;
  const ModelCircuit* selected = selectedCircuit(*file);
  if (!selected) {
    std::fflush(console);
    reportMissingCircuit(*file, path, circuit);
    return RunOutcome::PictureFailed;
  }
  std::fprintf(console, "Found: \"%s\"\n", selected->name.c_str());
  std::fflush(console);
  return drawAndWrite(options, *file, *selected);
}
