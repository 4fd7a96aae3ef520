#pragma once

#include <cstddef>
#include <cstdint>

#include "circuitfile/character_map.h"

inline constexpr int kLineLimit = 255;

// Bytes that stay readable after the NUL of any line's text, so that marker
// compares and 16-byte steps may read a little past the text's end.
inline constexpr std::size_t kLineSlack = 64;

// The current line of the circuit file: at most 255 characters and a NUL,
// without its line end. The text stays where it was read, in the reader's
// block, and is searched through that block's character maps; field
// extraction ends values in place inside it, through cutLine.
struct LineBuffer {
  char* text = nullptr;
  int length = 0;  // the characters before the first NUL
  const std::uint64_t* brackets = nullptr;
  const std::uint64_t* equals = nullptr;
  std::size_t origin = 0;  // the maps' bit for text[0]
};

// Ends the text at `index`, which lies inside the text or at its end.
inline void cutLine(LineBuffer& line, int index) {
  line.text[index] = '\0';
  if (index < line.length) line.length = index;
}
