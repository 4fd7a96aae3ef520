#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "graphics/drawing_record.h"
#include "graphics/surface.h"
#include "graphics/svg.h"
#include "platform/output_file.h"

// Whether writing a snapshot to `snapshotPath` would put it in place of the
// circuit file at `circuitPath`: the same file under any name, relative or
// absolute, through a symbolic link or as a hard link.
bool snapshotWouldReplaceCircuit(const char* snapshotPath, const char* circuitPath);

// snapshotWouldReplaceCircuit, and when it would, the refusal said on stderr.
// True when the snapshot must not be written.
bool refuseSnapshotOverCircuit(const char* snapshotPath, const char* circuitPath);

enum class SnapshotFormat { Png, Svg, Pdf };

// The format a snapshot path asks for: SVG for a name ending in ".svg" in
// any case, PDF for one ending in ".pdf" (the editor style's only), PNG for
// every other.
SnapshotFormat snapshotFormatOf(const char* path);

// What a write does to a regular file that holds its very bytes already:
// replaces it, or keeps it as it is (its modification time, its inode), so
// that a watched run rewrites only the pictures whose content changed.
enum class HeldBytes { Replace, Keep };

// Writes the screen as a PNG to `path`, whole or not at all. False, with a
// message naming the file and the reason in `error`, when that fails.
bool writeSnapshot(const Surface& screen, const char* path, char* error, std::size_t errorSize,
                   HeldBytes held = HeldBytes::Replace);

// Writes `bytes` to `path`, whole or not at all. Failures as for writeSnapshot.
bool writeBytesAs(const std::string& bytes, const char* path, char* error, std::size_t errorSize,
                  HeldBytes held = HeldBytes::Replace);

// Writes `bytes` for `path` into `batch`: the file takes its name, whole, when
// the batch is committed. Failures as for writeSnapshot.
bool stageBytesAs(const std::string& bytes, const char* path, OutputBatch& batch, char* error, std::size_t errorSize);

// Writes the screen in the format its path asks for, whole or not at all: a
// PNG, or an SVG drawn from `record` (what the screen's record holds) with
// `title`. Failures as for writeSnapshot.
bool writeSnapshotAs(const Surface& screen, const DrawingRecord& record, const char* title, const char* path,
                     char* error, std::size_t errorSize, std::span<const SvgLink> links = {});

// Writes the overlay of a comparison in the format its path asks for, whole
// or not at all: a PNG of `overlay`, or an SVG drawn from the records of the
// two screens it was made from. Failures as for writeSnapshot.
bool writeOverlaySnapshotAs(const Surface& overlay, const DrawingRecord& older, const DrawingRecord& newer,
                            const char* title, const char* path, char* error, std::size_t errorSize);
