#pragma once

#include <cstdio>

// The circuit files of a run. A run may read its file many times (a redraw,
// a fitted screen, every circuit of --all, both sides of --diff), but a pipe,
// a FIFO or a terminal gives its bytes only once: such a file is one input.
// It is opened once, by the first pass, and every byte read from it is kept
// in memory; a later pass reads the kept bytes, and reads on from the file
// where it needs more than an earlier pass did. A regular file (or a folder,
// or a name that is not there) is opened anew for each pass, so that a
// changed file is seen as it is now.

// Makes `path` one input of the run if it is neither a regular file nor a
// folder. Called once, when the run starts.
void holdCircuitInput(const char* path);

// Opens `path` for a pass, read-only: for an input held, a stream over its
// kept bytes and the rest of the file, which can be sought; else the file.
// Null, with errno, when it cannot be opened. A read error of a held input
// is met again by every pass that reads up to it.
std::FILE* openCircuitInput(const char* path);
