#pragma once

#include <cstddef>

struct Surface;

// Writes the screen as a 640 x 350 indexed PNG with the EGA palette. The image
// goes to a temporary file beside `path` that is renamed into place, so a failed
// write never leaves a partial picture. On failure returns false and puts a
// message naming the file and the reason into `error`.
bool writeScreenPng(const Surface& screen, const char* path, char* error, std::size_t errorSize);

// The 16 colours of the default EGA palette as 0xRRGGBB.
extern const unsigned kEgaPalette[16];
