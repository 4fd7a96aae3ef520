#include "commands/diff_all.h"

#include <cstdio>
#include <string>

#include "commands/all_circuits.h"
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
bool writeDifferingPicture(DiffRun& run, const CircuitDiff& circuit, void* context) {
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
  } else {
    std::fprintf(run.console, "%d\t%s\t%s\n", pictures.position, lineField(path).c_str(),
                 lineField(circuit.name).c_str());
  }
  return true;
}

}  // namespace

RunOutcome runDiffAll(DiffRun& run, const char* pattern) {
  if (!pictureFolderIsThere(pattern, run.newer.fileName)) return RunOutcome::DiffTrouble;
  // The pictures are written in the format of the pattern's path: an SVG
  // needs what each side drew.
  if (snapshotFormatOf(pattern) == SnapshotFormat::Svg) recordDiffSides(run);
  DiffPictures pictures{{pattern, run.newer.fileName, {}, {}, {}}, 0, 0};
  const RunOutcome status = listDiffCircuits(run, writeDifferingPicture, &pictures);
  return pictures.failures > 0 ? RunOutcome::DiffTrouble : status;
}
