#include "commands/editor_all.h"

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "commands/all_circuits.h"
#include "commands/editor_picture.h"
#include "commands/picture_book.h"
#include "commands/snapshot_target.h"
#include "commands/view_command.h"
#include "platform/output_file.h"

namespace {

// A picture that fails does not stop the others; the run then ends with 1.
// Every name is taken before the first picture is drawn, so that an SVG
// links to the pictures of circuits that come after it.
RunOutcome writeEveryPicture(const Options& options, const ModelFile& file, std::FILE* console) {
  PictureNames names{options.snapshotPath, options.positional[0], {}, {}, {}};
  std::vector<PictureName> taken;
  std::unordered_map<std::string, std::string> pathOfCircuit;  // the first circuit of each name
  for (const ModelCircuit& circuit : file.circuits) {
    taken.push_back(takePictureName(names, circuit.name, circuit.position));
    pathOfCircuit.try_emplace(circuit.name, taken.back().path);
  }
  RunOutcome outcome = RunOutcome::Done;
  for (std::size_t i = 0; i < file.circuits.size(); ++i) {
    const ModelCircuit& circuit = file.circuits[i];
    const PictureName& name = taken[i];
    const RunOutcome written =
        writeEditorPicture(options, file, circuit, name.path.c_str(), options.keys, nullptr, &pathOfCircuit);
    if (written == RunOutcome::Done) {
      std::fprintf(console, "%d\t%s\t%s\n", circuit.position, lineField(name.path).c_str(),
                   lineField(circuit.name).c_str());
      std::fflush(console);
    } else {
      outcome = RunOutcome::PictureFailed;
    }
  }
  return outcome;
}

}  // namespace

RunOutcome runEditorAllCommand(Options& options, CommandContext& context) {
  if (options.positionalCount < 1) return runViewCommand(options, context);  // the usage text
  if (options.watch) {
    std::fputs("velvis: --style editor does not work with --all --watch yet; use --style classic\n", stderr);
    return RunOutcome::BadOption;
  }
  const char* path = options.positional[0];
  if (refuseSnapshotOverCircuit(options.snapshotPath, path)) return RunOutcome::SnapshotRefused;
  std::FILE* console = namesStandardOutput(options.snapshotPath) ? stderr : stdout;
  context.console = console;
  auto file = std::make_unique<ModelFile>();
  ModelRequest request;
  request.detail = ModelDetail::AllCircuits;
  if (!readEditorFile(path, request, *file, console)) return RunOutcome::FileUnreadable;
  if (isBookPattern(options.snapshotPath)) return writeEditorBook(options, *file, console);
  if (!pictureFolderIsThere(options.snapshotPath, path)) return RunOutcome::PictureFailed;
  return writeEveryPicture(options, *file, console);
}
