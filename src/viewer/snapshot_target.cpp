#include "viewer/snapshot_target.h"

#include <sys/stat.h>

bool snapshotWouldReplaceCircuit(const char* snapshotPath, const char* circuitPath) {
  // stat follows symbolic links, so a link to the circuit counts as the circuit;
  // device and inode name the file, whatever path reaches it.
  struct stat circuit = {};
  struct stat target = {};
  if (stat(circuitPath, &circuit) != 0 || stat(snapshotPath, &target) != 0) return false;
  return circuit.st_dev == target.st_dev && circuit.st_ino == target.st_ino;
}
