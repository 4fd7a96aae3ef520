/*
 * Searches a stretch of text for a marker, for any of three characters, or for a NUL, a Ctrl-Z or
 * a CR without its newline. The three functions at the end ask searchPath at each call and pass
 * the work to a bytewise, 16-byte or 32-byte version; the versions must agree in their answers, so
 * a change to one belongs in the others too. Some vector loops load past `length`, so the caller
 * must keep up to 32 bytes readable there; what those bytes hold does not affect the result.
 */
#include "circuitfile/text_search.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "circuitfile/processor.h"

#if defined(VELVIS_HAS_AVX2_PATHS)
#include <immintrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__) || defined(VELVIS_HAS_AVX2_PATHS)
// Candidates are the bits of `hits`, offsets from `at`; a whole match must end before `length`.
std::size_t firstMatch(const char* text, std::size_t length, const char* marker, std::size_t markerLength,
                       std::size_t at, unsigned hits) {
  // Each round clears the lowest set bit, so candidates come in text order and the first match is
  // the leftmost.
  for (; hits != 0; hits &= hits - 1) {
    const std::size_t candidate = at + static_cast<std::size_t>(__builtin_ctz(hits));
    // Later candidates lie further on and cannot fit either. `length` stands for "not found"
    // throughout.
    if (candidate + markerLength > length) return length;
    // The caller has compared the first and last characters already, which leaves markerLength - 2
    // between them; for a two-character marker that is zero bytes and the candidate matches.
    if (std::memcmp(text + candidate + 1, marker + 1, markerLength - 2) == 0) return candidate;
  }
  return length;
}
#endif

std::size_t findBytewise(const char* text, std::size_t length, const char* marker, std::size_t markerLength,
                         std::size_t from) {
  // Written as a sum because length - markerLength would wrap round for a text shorter than the
  // marker.
  for (std::size_t at = from; at + markerLength <= length; ++at) {
    if (std::memcmp(text + at, marker, markerLength) == 0) return at;
  }
  return length;
}

#if defined(__SSE2__)
// Tests 16 starting places at once: bit i is set when text[at + i] is the marker's first character
// and the byte markerLength - 1 further on is its last. For "<circuit" that is a '<' with a 't' 7
// bytes later; firstMatch then checks the 6 characters between.
std::size_t findNarrow(const char* text, std::size_t length, const char* marker, std::size_t markerLength) {
  const __m128i first = _mm_set1_epi8(marker[0]);
  const __m128i last = _mm_set1_epi8(marker[markerLength - 1]);
  std::size_t at = 0;
  for (; at + markerLength <= length; at += 16) {
    const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    // At the last possible step, at = length - markerLength, this load begins at the text's last
    // byte and reads 15 bytes past `length`.
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + markerLength - 1));
    const unsigned hits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(head, first), _mm_cmpeq_epi8(tail, last))));
    if (hits == 0) continue;
    const std::size_t found = firstMatch(text, length, marker, markerLength, at, hits);
    // `length` here may only mean that these 16 places held false candidates, so the search goes
    // on.
    if (found != length) return found;
  }
  return length;
}
#endif

#if defined(VELVIS_HAS_AVX2_PATHS)
// The same search as findNarrow with 32 places a step; its tail load may read 31 bytes past
// `length`. The target attribute lets the compiler use AVX2 in this function alone, so it may be
// called only where the processor has it.
__attribute__((target("avx2"))) std::size_t findWide(const char* text, std::size_t length, const char* marker,
                                                     std::size_t markerLength) {
  const __m256i first = _mm256_set1_epi8(marker[0]);
  const __m256i last = _mm256_set1_epi8(marker[markerLength - 1]);
  std::size_t at = 0;
  for (; at + markerLength <= length; at += 32) {
    const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at));
    const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at + markerLength - 1));
    const unsigned hits = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(head, first), _mm256_cmpeq_epi8(tail, last))));
    if (hits == 0) continue;
    const std::size_t found = firstMatch(text, length, marker, markerLength, at, hits);
    if (found != length) return found;
  }
  return length;
}
#endif

bool holdsAnyBytewise(const char* text, std::size_t length, char first, char second, char third) {
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] == first || text[i] == second || text[i] == third) return true;
  }
  return false;
}

#if defined(__SSE2__)
bool holdsAnyNarrow(const char* text, std::size_t length, char first, char second, char third) {
  const __m128i a = _mm_set1_epi8(first), b = _mm_set1_epi8(second), c = _mm_set1_epi8(third);
  std::size_t at = 0;
  // Only whole chunks are loaded, so nothing past `length` is read; the bytewise loop takes the
  // last 0 to 15 bytes.
  for (; at + 16 <= length; at += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, a), _mm_cmpeq_epi8(chunk, b)), _mm_cmpeq_epi8(chunk, c));
    if (_mm_movemask_epi8(hits) != 0) return true;
  }
  return holdsAnyBytewise(text + at, length - at, first, second, third);
}
#endif

#if defined(VELVIS_HAS_AVX2_PATHS)
// With the three characters below 0x80 and of different low halves, one
// table lookup by the low half of each byte gives the only one of them that
// byte can be, and the byte is one of them when the lookup gives it back:
// a shuffle and a compare per 32 bytes instead of three compares. (Bytes from
// 0x80 look up 0, which none of them equals; unused rows hold a character of
// another low half.)
bool tableFits(char first, char second, char third) {
  const auto a = static_cast<unsigned char>(first), b = static_cast<unsigned char>(second),
             c = static_cast<unsigned char>(third);
  return a < 0x80 && b < 0x80 && c < 0x80 && (a & 15) != (b & 15) && (a & 15) != (c & 15) && (b & 15) != (c & 15);
}

__attribute__((target("avx2"))) bool holdsAnyByTable(const char* text, std::size_t length, char first, char second,
                                                     char third) {
  alignas(32) char rows[32];
  // The shuffle looks up within each 16-byte half of the register, so the table is stored twice.
  // The filler row ^ 1 has another low half than its row: row 5 holds 4, which a byte such as 0x65
  // can never equal.
  for (int row = 0; row < 16; ++row) rows[row] = rows[row + 16] = static_cast<char>(row ^ 1);
  // For CR, Ctrl-Z and NUL this fills rows 13, 10 and 0. A byte 0x1A looks up row 10 and gets
  // itself back, while a newline, 0x0A, gets 0x1A and is no hit.
  for (char c : {first, second, third}) rows[c & 15] = rows[(c & 15) + 16] = c;
  const __m256i table = _mm256_load_si256(reinterpret_cast<const __m256i*>(rows));
  std::size_t at = 0;
  for (; at + 64 <= length; at += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at + 32));
    const __m256i hits = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, low), low),
                                         _mm256_cmpeq_epi8(_mm256_shuffle_epi8(table, high), high));
    if (!_mm256_testz_si256(hits, hits)) return true;
  }
  return holdsAnyBytewise(text + at, length - at, first, second, third);
}

__attribute__((target("avx2"))) bool holdsAnyWide(const char* text, std::size_t length, char first, char second,
                                                  char third) {
  // Two characters with the same low half, such as 0x0A and 0x1A, would need the same row; they
  // are compared one by one below.
  if (tableFits(first, second, third)) return holdsAnyByTable(text, length, first, second, third);
  const __m256i a = _mm256_set1_epi8(first), b = _mm256_set1_epi8(second), c = _mm256_set1_epi8(third);
  std::size_t at = 0;
  for (; at + 64 <= length; at += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at + 32));
    const __m256i hits = _mm256_or_si256(
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(low, a), _mm256_cmpeq_epi8(low, b)),
                        _mm256_or_si256(_mm256_cmpeq_epi8(low, c), _mm256_cmpeq_epi8(high, a))),
        _mm256_or_si256(_mm256_cmpeq_epi8(high, b), _mm256_cmpeq_epi8(high, c)));
    if (!_mm256_testz_si256(hits, hits)) return true;
  }
  return holdsAnyBytewise(text + at, length - at, first, second, third);
}
#endif

bool holdsOnlyCrLfBytewise(const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    // A CR as the last byte counts as lone, and testing i + 1 first keeps the loop from reading
    // past the text. Newlines without a CR are accepted, and so is an empty text.
    if (text[i] == '\0' || text[i] == '\x1A' || (text[i] == '\r' && (i + 1 == length || text[i + 1] != '\n')))
      return false;
  }
  return true;
}

#if defined(__SSE2__)
// Each byte against the next one: a CR must have a newline after it.
bool holdsOnlyCrLfNarrow(const char* text, std::size_t length) {
  if (length > 0 && text[length - 1] == '\r') return false;  // its newline, if any, is not read yet
  const __m128i nul = _mm_setzero_si128(), ctrlZ = _mm_set1_epi8('\x1A');
  const __m128i cr = _mm_set1_epi8('\r'), newline = _mm_set1_epi8('\n');
  for (std::size_t at = 0; at < length; at += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    // Shifted by one byte, so each position holds its successor; in the last step this can read 16
    // bytes past `length`.
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + 1));
    // andnot inverts its first operand: what remains are the CRs whose next byte is not a newline.
    const __m128i loneCr = _mm_andnot_si128(_mm_cmpeq_epi8(next, newline), _mm_cmpeq_epi8(chunk, cr));
    const __m128i bad = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, nul), _mm_cmpeq_epi8(chunk, ctrlZ)), loneCr);
    unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(bad));
    // Drops hits from bytes past the text. With a length of 20 the second step has 4 bytes left,
    // and the mask is 0xF.
    if (length - at < 16) hits &= (1u << (length - at)) - 1;
    if (hits != 0) return false;
  }
  return true;
}
#endif

#if defined(VELVIS_HAS_AVX2_PATHS)
__attribute__((target("avx2"))) bool holdsOnlyCrLfWide(const char* text, std::size_t length) {
  // The byte after a final CR lies outside the text and might happen to be a newline, which would
  // make the compare below accept the CR.
  if (length > 0 && text[length - 1] == '\r') return false;
  const __m256i nul = _mm256_setzero_si256(), ctrlZ = _mm256_set1_epi8('\x1A');
  const __m256i cr = _mm256_set1_epi8('\r'), newline = _mm256_set1_epi8('\n');
  for (std::size_t at = 0; at < length; at += 32) {
    const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at + 1));
    const __m256i loneCr = _mm256_andnot_si256(_mm256_cmpeq_epi8(next, newline), _mm256_cmpeq_epi8(chunk, cr));
    const __m256i bad =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(chunk, nul), _mm256_cmpeq_epi8(chunk, ctrlZ)), loneCr);
    auto hits = static_cast<std::uint32_t>(_mm256_movemask_epi8(bad));
    // Masks only a short last step: shifting a 32-bit value by 32 or more is undefined.
    if (length - at < 32) hits &= (std::uint32_t{1} << (length - at)) - 1;
    if (hits != 0) return false;
  }
  return true;
}
#endif

}  // namespace

// True lets refill leave the CRs in the block, where readLine takes each one off with its newline;
// false sends the new bytes through filterText if they hold a rare character.
bool holdsOnlyCrLf(const char* text, std::size_t length) {
  switch (searchPath()) {
#if defined(VELVIS_HAS_AVX2_PATHS)
    case SearchPath::Avx2:
      return holdsOnlyCrLfWide(text, length);
#endif
#if defined(__SSE2__)
    case SearchPath::Sse2:
      return holdsOnlyCrLfNarrow(text, length);
#endif
    // Takes the plain path, and also any path whose case is not in this build.
    default:
      return holdsOnlyCrLfBytewise(text, length);
  }
}

bool holdsAnyOf(const char* text, std::size_t length, char first, char second, char third) {
  switch (searchPath()) {
#if defined(VELVIS_HAS_AVX2_PATHS)
    case SearchPath::Avx2:
      return holdsAnyWide(text, length, first, second, third);
#endif
#if defined(__SSE2__)
    case SearchPath::Sse2:
      return holdsAnyNarrow(text, length, first, second, third);
#endif
    default:
      return holdsAnyBytewise(text, length, first, second, third);
  }
}

// Returns the offset of the first match, or `length` without one; skipLinesWithout relies on this,
// as it then looks for the last newline in the whole rest of the block.
std::size_t findText(const char* text, std::size_t length, const char* marker, std::size_t markerLength) {
  // The vector versions need two characters at least: with one, markerLength - 2 in firstMatch
  // would wrap to a huge count. An empty marker is found at 0.
  if (markerLength < 2 || markerLength > 32) return findBytewise(text, length, marker, markerLength, 0);
  switch (searchPath()) {
#if defined(VELVIS_HAS_AVX2_PATHS)
    case SearchPath::Avx2:
      return findWide(text, length, marker, markerLength);
#endif
#if defined(__SSE2__)
    case SearchPath::Sse2:
      return findNarrow(text, length, marker, markerLength);
#endif
    default:
      return findBytewise(text, length, marker, markerLength, 0);
  }
}
