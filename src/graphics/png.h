#pragma once

#include <cstddef>

#include "graphics/surface.h"

// Writes the screen to the open descriptor `fd` as an indexed PNG of its
// size, 4 bits a pixel, with the EGA palette. On failure returns false with
// the reason (the system's words where it has them) in `reason`.
bool writePng(const Surface& screen, int fd, char* reason, std::size_t reasonSize);
