#include "viewer/snapshot_target.h"

#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "graphics/png.h"
#include "platform/output_file.h"

bool snapshotWouldReplaceCircuit(const char* snapshotPath, const char* circuitPath) {
  // stat follows symbolic links, so a link to the circuit counts as the circuit;
  // device and inode name the file, whatever path reaches it.
  struct stat circuit = {};
  struct stat target = {};
  const bool isStandardOutput = std::strcmp(snapshotPath, "-") == 0;
  if (stat(circuitPath, &circuit) != 0) return false;
  if ((isStandardOutput ? fstat(1, &target) : stat(snapshotPath, &target)) != 0) return false;
  return circuit.st_dev == target.st_dev && circuit.st_ino == target.st_ino;
}

bool writeSnapshot(const Surface& screen, const char* path, char* error, std::size_t errorSize) {
  OutputFile file;
  if (!openOutputFile(file, path, error, errorSize)) return false;
  char reason[160];
  if (!writePng(screen, file.fd, reason, sizeof reason)) {
    abandonOutputFile(file);
    std::snprintf(error, errorSize, "cannot write %s: %s", path, reason);
    return false;
  }
  return commitOutputFile(file, error, errorSize);
}
