#pragma once

#include <cstddef>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "circuitfile/line_buffer.h"

// Searches in the current line, before the end of its text: for '<' and '='
// through the character maps, for other characters along the text.

inline constexpr int kNotFound = -1;

// The index of the first character at or after index `from` that `map` marks
// and `accept` takes, or kNotFound when the text ends first.
template <typename Accept>
inline int findMapped(const LineBuffer& line, const std::uint64_t* map, int from, Accept accept) {
  const std::size_t end = line.origin + static_cast<std::size_t>(line.length);
  for (std::size_t bit = line.origin + static_cast<std::size_t>(from); bit < end; bit += kMapWordBits) {
    std::uint64_t bits = bitsFrom(map, bit);
    if (end - bit < kMapWordBits) bits &= (std::uint64_t{1} << (end - bit)) - 1;
    for (; bits != 0; bits &= bits - 1) {
      const int index = static_cast<int>(bit - line.origin) + __builtin_ctzll(bits);
      if (accept(index)) return index;
    }
  }
  return kNotFound;
}

// Calls `visit` with each '<' of the text, in order.
template <typename Visit>
inline void forEachBracket(const LineBuffer& line, Visit visit) {
  findMapped(line, line.brackets, 0, [&](int index) {
    visit(line.text + index);
    return false;
  });
}

// The index of the first `wanted` at or after index `from`, or kNotFound. With
// SSE2 the text is read 16 bytes at a time, which the bytes kept readable
// after every text allow.
inline int findCharacter(const LineBuffer& line, int from, char wanted) {
#if defined(__SSE2__)
  static_assert(kLineSlack >= 16);
  const __m128i target = _mm_set1_epi8(wanted);
  for (int at = from; at < line.length; at += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.text + at));
    unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, target)));
    if (line.length - at < 16) hits &= (1u << (line.length - at)) - 1;
    if (hits != 0) return at + __builtin_ctz(hits);
  }
  return kNotFound;
#else
  for (int index = from; index < line.length; ++index) {
    if (line.text[index] == wanted) return index;
  }
  return kNotFound;
#endif
}
