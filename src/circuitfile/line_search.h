#pragma once

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "viewer/viewer_state.h"

// Searches in the line buffer for one character, before the end of the text.
// The scanner looks for the '<' of markers with it, field extraction for '=',
// the comma and the quote.

inline constexpr int kNotFound = -1;

// The index of the first `wanted` at or after index `from` in the line's text
// that `accept` takes, or kNotFound when the text ends first; as a strchr
// loop. With SSE2 the buffer is read in the same 16-byte steps the line reader
// wrote it in; it is 256 bytes long and its last byte is always NUL, so the
// steps stay inside it.
template <typename Accept>
inline int findInLine(const LineBuffer& line, int from, char wanted, Accept accept) {
#if defined(__SSE2__)
  static_assert(sizeof line.text % 16 == 0);
  const __m128i target = _mm_set1_epi8(wanted);
  const __m128i nul = _mm_setzero_si128();
  unsigned skip = static_cast<unsigned>(from) % 16;
  for (int at = from - static_cast<int>(skip); at < static_cast<int>(sizeof line.text); at += 16, skip = 0) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.text + at));
    unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, target))) >> skip << skip;
    const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, nul))) >> skip << skip;
    if (ends != 0) hits &= (ends & (0u - ends)) - 1;  // only those before the first NUL
    for (; hits != 0; hits &= hits - 1) {
      const int index = at + __builtin_ctz(hits);
      if (accept(index)) return index;
    }
    if (ends != 0) return kNotFound;
  }
  return kNotFound;
#else
  for (const char* p = std::strchr(line.text + from, wanted); p; p = std::strchr(p + 1, wanted)) {
    const int index = static_cast<int>(p - line.text);
    if (accept(index)) return index;
  }
  return kNotFound;
#endif
}

inline int findInLine(const LineBuffer& line, int from, char wanted) {
  return findInLine(line, from, wanted, [](int) { return true; });
}
