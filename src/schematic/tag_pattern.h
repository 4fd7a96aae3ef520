#pragma once

#include <cstdint>
#include <cstring>

#include "circuitfile/word_order.h"
#include "schematic/schematic_state.h"

// A tag to compare the current component's tag with, as strcmp does (the
// whole tag) or as strncmp over the pattern's length does (its leading
// characters). A tag is at most 7 characters and a NUL, so on a little-endian
// machine the compare is one masked 8-byte word: the pattern's characters,
// and for a whole tag its NUL too; bytes after the NUL are never looked at.
struct TagPattern {
  std::uint64_t word;
  std::uint64_t mask;
  const char* text;
  bool whole;
};

constexpr TagPattern tagPattern(const char* text, bool whole) {
  TagPattern pattern = {0, 0, text, whole};
  int length = 0;
  while (text[length] != '\0') ++length;
  const int compared = whole ? length + 1 : length;
  for (int i = 0; i < compared && i < 8; ++i) {
    pattern.word |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    pattern.mask |= std::uint64_t{0xFF} << (8 * i);
  }
  return pattern;
}

inline bool tagMatches(const ComponentTag& tag, const TagPattern& pattern) {
  static_assert(sizeof tag.text == 8);
  if constexpr (kWordCompares) {
    std::uint64_t word;
    std::memcpy(&word, tag.text, sizeof word);
    return (word & pattern.mask) == pattern.word;
  } else {
    if (pattern.whole) return std::strcmp(tag.text, pattern.text) == 0;
    return std::strncmp(tag.text, pattern.text, std::strlen(pattern.text)) == 0;
  }
}
