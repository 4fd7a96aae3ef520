#pragma once

#include <cstdint>
#include <cstring>

#include "circuitfile/word_order.h"

// A short text (no NUL) kept as the two 8-byte words its first 16 characters
// are on a little-endian machine, with masks for its length: whether a line
// holds it at some place is then two loads and two compares, with no loop
// whose length depends on the text; characters past 16 are compared after.
// The place must have as many readable bytes as the pattern, and 16 at least,
// which every line's text has. A NUL ends every text, and a pattern holds
// none, so a match never runs past a text's end.
struct TextPattern {
  std::uint64_t words[2];
  std::uint64_t masks[2];
  const char* text;
  int length;
};

constexpr TextPattern textPattern(const char* text) {
  TextPattern pattern = {{0, 0}, {0, 0}, text, 0};
  while (text[pattern.length] != '\0') ++pattern.length;
  for (int i = 0; i < pattern.length && i < 16; ++i) {
    pattern.words[i / 8] |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * (i % 8));
    pattern.masks[i / 8] |= std::uint64_t{0xFF} << (8 * (i % 8));
  }
  return pattern;
}

inline bool startsWith(const char* place, const TextPattern& pattern) {
  if constexpr (kWordCompares) {
    std::uint64_t first, second;
    std::memcpy(&first, place, sizeof first);
    std::memcpy(&second, place + 8, sizeof second);
    const bool same =
        ((first & pattern.masks[0]) == pattern.words[0]) & ((second & pattern.masks[1]) == pattern.words[1]);
    if (pattern.length <= 16 || !same) return same;
    return std::memcmp(place + 16, pattern.text + 16, static_cast<std::size_t>(pattern.length - 16)) == 0;
  } else {
    return std::memcmp(place, pattern.text, static_cast<std::size_t>(pattern.length)) == 0;
  }
}
