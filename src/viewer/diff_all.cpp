#include "viewer/diff_all.h"

#include <cstdio>
#include <set>
#include <string>

#include "viewer/all_circuits.h"
#include "viewer/snapshot_target.h"

namespace {

struct DiffPictures {
  const char* pattern;
  std::set<std::string> taken;  // safe names of the circuits so far
  int position = 0;             // in the listing
  int failures = 0;
};

bool writesOverEitherFile(const DiffRun& run, const std::string& path) {
  return refuseSnapshotOverCircuit(path.c_str(), run.older.fileName) ||
         refuseSnapshotOverCircuit(path.c_str(), run.newer.fileName);
}

// Every circuit takes its safe name, so that a picture's path does not hang
// on which other circuits changed; only those that differ are written.
bool writeDifferingPicture(DiffRun& run, const CircuitDiff& circuit, void* context) {
  auto& pictures = *static_cast<DiffPictures*>(context);
  ++pictures.position;
  const std::string safe = unusedSafeName(circuit.name, pictures.taken);
  if (!circuit.picturesDiffer) return true;
  const std::string path = picturePath(pictures.pattern, safe, pictures.position, run.newer.fileName);
  std::fflush(run.console);
  char error[512];
  if (writesOverEitherFile(run, path)) {
    ++pictures.failures;
  } else if (!writeOverlaySnapshotAs(run.overlay, run.olderRecord, run.newerRecord, circuit.name.c_str(), path.c_str(),
                                     error, sizeof error)) {
    std::fprintf(stderr, "velvis: circuit %d \"%s\": %s\n", pictures.position, circuit.name.c_str(), error);
    ++pictures.failures;
  } else {
    std::fprintf(run.console, "%d\t%s\t%s\n", pictures.position, path.c_str(), circuit.name.c_str());
  }
  return true;
}

}  // namespace

int runDiffAll(DiffRun& run, const char* pattern) {
  // The pictures are written in the format of the pattern's path: an SVG
  // needs what each side drew.
  if (snapshotFormatOf(pattern) == SnapshotFormat::Svg) recordDiffSides(run);
  DiffPictures pictures{pattern, {}, 0, 0};
  const int status = listDiffCircuits(run, writeDifferingPicture, &pictures);
  return pictures.failures > 0 ? kDiffTroubleStatus : status;
}
