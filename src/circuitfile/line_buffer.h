#pragma once

#include <cstddef>
#include <cstdint>

#include "circuitfile/character_map.h"

inline constexpr int kLineLimit = 255;

// Bytes that stay readable after the NUL of any line's text, so that marker
// compares and 16-byte steps may read a little past the text's end.
inline constexpr std::size_t kLineSlack = 64;

// The current line of the circuit file: at most 255 characters and a NUL,
// without its line end. A line read from the file stays where it was read, in
// the read block, and is searched through that block's character maps; a line
// set directly is copied into `storage` and mapped there. Field extraction ends
// values in place inside the text, through cutLine.
struct LineBuffer {
  LineBuffer() = default;
  LineBuffer(const LineBuffer&) = delete;  // `text` may point into `storage`
  LineBuffer& operator=(const LineBuffer&) = delete;

  char* text = storage;
  int length = 0;  // the characters before the first NUL
  const std::uint64_t* brackets = storageBrackets;
  const std::uint64_t* equals = storageEquals;
  std::size_t origin = 0;  // the maps' bit for text[0]

  alignas(16) char storage[kLineLimit + 1 + kLineSlack] = {};
  static constexpr std::size_t kStorageWords = (kLineLimit + 1) / kMapWordBits;
  std::uint64_t storageNewlines[kStorageWords + 1] = {};
  std::uint64_t storageBrackets[kStorageWords + 1] = {};
  std::uint64_t storageEquals[kStorageWords + 1] = {};
};

// Makes the first `count` bytes (at most 255 are kept) the current line,
// NULs included: its text ends at the first of them.
void setLine(LineBuffer& line, const char* bytes, std::size_t count);

// Ends the text at `index`, which lies inside the text or at its end.
inline void cutLine(LineBuffer& line, int index) {
  line.text[index] = '\0';
  if (index < line.length) line.length = index;
}
