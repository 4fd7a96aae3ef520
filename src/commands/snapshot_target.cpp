/*
 * Writes snapshots and other bytes so that a path gets its new content whole or not at all. Each
 * write goes to a file from openOutputFile, which is then committed, abandoned on failure, or, in
 * stageBytesAs, handed to a batch that names it later. The path's ending chooses between SVG and
 * PNG in the functions that take drawing records. Separate checks tell beforehand whether a
 * snapshot would land on the circuit file.
 */
#include "commands/snapshot_target.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include <sys/stat.h>
#include <unistd.h>

#include "graphics/png.h"
#include "graphics/svg.h"
#include "platform/output_file.h"

bool snapshotWouldReplaceCircuit(const char* snapshotPath, const char* circuitPath) {
  // stat follows symbolic links, so a link to the circuit counts as the circuit;
  // device and inode name the file, whatever path reaches it.
  struct stat circuit = {};
  struct stat target = {};
  // For "-" descriptor 1 itself is examined, so output redirected onto the circuit file is noticed
  // as well.
  const bool isStandardOutput = std::strcmp(snapshotPath, "-") == 0;
  if (stat(circuitPath, &circuit) != 0) return false;
  // A target that does not exist yet cannot be the circuit, so a failed stat means no.
  if ((isStandardOutput ? fstat(1, &target) : stat(snapshotPath, &target)) != 0) return false;
  return circuit.st_dev == target.st_dev && circuit.st_ino == target.st_ino;
}

bool refuseSnapshotOverCircuit(const char* snapshotPath, const char* circuitPath) {
  if (!snapshotWouldReplaceCircuit(snapshotPath, circuitPath)) return false;
  std::fprintf(stderr, "velvis: refusing to write the snapshot '%s' over the circuit file '%s'\n", snapshotPath,
               circuitPath);
  return true;
}

SnapshotFormat snapshotFormatOf(const char* path) {
  // The length is checked first so that the pointer never starts before the name: "svg" has three
  // characters and gives PNG, as does "-".
  const std::size_t length = std::strlen(path);
  if (length >= 4 && strcasecmp(path + length - 4, ".svg") == 0) return SnapshotFormat::Svg;
  if (length >= 4 && strcasecmp(path + length - 4, ".pdf") == 0) return SnapshotFormat::Pdf;
  return SnapshotFormat::Png;
}

namespace {

// Whether the regular files at `a` and `b` hold the same bytes.
bool sameBytes(const char* a, const char* b) {
  // Comparing sizes first spares reading files that must differ. A missing file or one that is not
  // regular counts as different.
  struct stat first = {}, second = {};
  if (stat(a, &first) != 0 || stat(b, &second) != 0 || !S_ISREG(first.st_mode) || !S_ISREG(second.st_mode) ||
      first.st_size != second.st_size) {
    return false;
  }
  std::FILE* one = std::fopen(a, "rb");
  std::FILE* other = one ? std::fopen(b, "rb") : nullptr;
  // A file that cannot be opened counts as different too, so the caller goes on to replace it.
  bool same = other != nullptr;
  char left[4096], right[4096];
  while (same) {
    const std::size_t got = std::fread(left, 1, sizeof left, one);
    // The counts are compared first, so memcmp looks only at bytes that both reads filled. A short
    // read ends the loop: 10000 bytes take reads of 4096, 4096 and 1808.
    same = std::fread(right, 1, sizeof right, other) == got && std::memcmp(left, right, got) == 0;
    if (got < sizeof left) break;
  }
  if (other) std::fclose(other);
  if (one) std::fclose(one);
  return same;
}

// write may take only part of the bytes, so the loop goes on from where it stopped, and a call
// interrupted by a signal is repeated. A result of 0 counts as failure, or the loop might never
// end. Empty bytes succeed without a write.
bool writeAllBytes(int fd, const std::string& bytes, char* reason, std::size_t reasonSize) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t step = write(fd, bytes.data() + written, bytes.size() - written);
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) {
      std::snprintf(reason, reasonSize, "%s", step < 0 ? std::strerror(errno) : "nothing written");
      return false;
    }
    written += static_cast<std::size_t>(step);
  }
  return true;
}

// The picture, written by `write` into a temporary file that takes the path's name.
template <typename Writer>
bool writeAtomically(const char* path, char* error, std::size_t errorSize, HeldBytes held, Writer write) {
  OutputFile file;
  if (!openOutputFile(file, path, error, errorSize)) return false;
  char reason[160];
  if (!write(file.fd, reason, sizeof reason)) {
    abandonOutputFile(file);
    std::snprintf(error, errorSize, "cannot write %s: %s", path, reason);
    return false;
  }
  // sameBytes reads the temporary file by its path, so the writer must have passed all its bytes
  // to the descriptor before it returns.
  if (held == HeldBytes::Keep && file.target == OutputTarget::File && sameBytes(file.temporaryPath, file.finalPath)) {
    // Dropping the new file is a success here: the path holds these bytes already and keeps its
    // modification time.
    abandonOutputFile(file);
    return true;
  }
  return commitOutputFile(file, error, errorSize);
}

}  // namespace

// Writes PNG whatever the path's ending; writeSnapshotAs is the one that looks at it.
bool writeSnapshot(const Surface& screen, const char* path, char* error, std::size_t errorSize, HeldBytes held) {
  return writeAtomically(path, error, errorSize, held, [&](int fd, char* reason, std::size_t reasonSize) {
    return writePng(screen, fd, reason, reasonSize);
  });
}

bool writeBytesAs(const std::string& bytes, const char* path, char* error, std::size_t errorSize, HeldBytes held) {
  return writeAtomically(path, error, errorSize, held, [&](int fd, char* reason, std::size_t reasonSize) {
    return writeAllBytes(fd, bytes, reason, reasonSize);
  });
}

bool stageBytesAs(const std::string& bytes, const char* path, OutputBatch& batch, char* error, std::size_t errorSize) {
  OutputFile file;
  if (!openOutputFile(file, path, error, errorSize)) return false;
  char reason[160];
  if (!writeAllBytes(file.fd, bytes, reason, sizeof reason)) {
    abandonOutputFile(file);
    std::snprintf(error, errorSize, "cannot write %s: %s", path, reason);
    return false;
  }
  // True means staged, not yet in place: the path keeps its old content until the batch is
  // committed. Bytes already held are not checked for here.
  return stageOutputFile(batch, file, error, errorSize);
}

// The classic screen has no PDF writer: the options refuse one before the run.
bool writeSnapshotAs(const Surface& screen, const DrawingRecord& record, const char* title, const char* path,
                     char* error, std::size_t errorSize, std::span<const SvgLink> links) {
  // The record, title and links serve the SVG only; a PNG comes from the screen's pixels.
  if (snapshotFormatOf(path) != SnapshotFormat::Svg) return writeSnapshot(screen, path, error, errorSize);
  return writeAtomically(path, error, errorSize, HeldBytes::Replace, [&](int fd, char* reason, std::size_t reasonSize) {
    return writeSvg(screen, record, title, fd, reason, reasonSize, links);
  });
}

bool writeOverlaySnapshotAs(const Surface& overlay, const DrawingRecord& older, const DrawingRecord& newer,
                            const char* title, const char* path, char* error, std::size_t errorSize) {
  // Likewise the two records matter only for SVG; a PNG needs just the finished overlay.
  if (snapshotFormatOf(path) != SnapshotFormat::Svg) return writeSnapshot(overlay, path, error, errorSize);
  return writeAtomically(path, error, errorSize, HeldBytes::Replace, [&](int fd, char* reason, std::size_t reasonSize) {
    return writeSvgOverlay(overlay, older, newer, title, fd, reason, reasonSize);
  });
}
