#pragma once

#include <cstddef>

#include "graphics/surface.h"

// Whether writing a snapshot to `snapshotPath` would put it in place of the
// circuit file at `circuitPath`: the same file under any name, relative or
// absolute, through a symbolic link or as a hard link.
bool snapshotWouldReplaceCircuit(const char* snapshotPath, const char* circuitPath);

// Writes the screen as a PNG to `path`, whole or not at all. False, with a
// message naming the file and the reason in `error`, when that fails.
bool writeSnapshot(const Surface& screen, const char* path, char* error, std::size_t errorSize);
