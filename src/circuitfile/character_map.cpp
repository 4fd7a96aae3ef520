/*
 * Turns text into three bitmaps, marking where newlines, '<' and '=' stand, one bit a byte and 64
 * bytes to a word. mapCharacters asks searchPath() once, then runs one of three loops over the
 * blocks; each gathers a block's three words and hands them to storeWord. The loops must give
 * identical bits, so a change to the characters or the bit order has to be made in all of them.
 */
#include "circuitfile/character_map.h"

#include "circuitfile/processor.h"

#if defined(VELVIS_HAS_AVX2_PATHS)
#include <immintrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Assigns whole words rather than adding bits, so the maps need no clearing first.
void storeWord(CharacterMaps maps, std::size_t word, std::uint64_t newlines, std::uint64_t brackets,
               std::uint64_t equals) {
  maps.newlines[word] = newlines;
  maps.brackets[word] = brackets;
  maps.equals[word] = equals;
}

void mapWordBytewise(const char* text, CharacterMaps maps, std::size_t word) {
  std::uint64_t newlines = 0, brackets = 0, equalSigns = 0;
  for (std::size_t i = 0; i < kMapWordBits; ++i) {
    // Byte i lands in bit i, lowest first: a newline at text[3] sets 0x8.
    newlines |= std::uint64_t{text[i] == '\n'} << i;
    brackets |= std::uint64_t{text[i] == '<'} << i;
    equalSigns |= std::uint64_t{text[i] == '='} << i;
  }
  storeWord(maps, word, newlines, brackets, equalSigns);
}

#if defined(__SSE2__)
// The 16 bits of one character in 16 bytes.
std::uint64_t bitsOf(__m128i chunk, __m128i wanted) {
  return static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted)));
}

void mapWordNarrow(const char* text, CharacterMaps maps, std::size_t word) {
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i bracket = _mm_set1_epi8('<');
  const __m128i equals = _mm_set1_epi8('=');
  std::uint64_t newlines = 0, brackets = 0, equalSigns = 0;
  for (int part = 0; part < 4; ++part) {
    // The unaligned load lets the text start at any address.
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + part * 16));
    // A match at byte 5 of part 2 becomes bit 5 + 32 = 37.
    newlines |= bitsOf(chunk, newline) << (16 * part);
    brackets |= bitsOf(chunk, bracket) << (16 * part);
    equalSigns |= bitsOf(chunk, equals) << (16 * part);
  }
  storeWord(maps, word, newlines, brackets, equalSigns);
}
#endif

#if defined(VELVIS_HAS_AVX2_PATHS)
// The same in 32-byte steps, on processors that have them; chosen at run time.
__attribute__((target("avx2"))) std::uint64_t wideBitsOf(__m256i low, __m256i high, __m256i wanted) {
  // The mask comes back as a signed int; without the cast a match in byte 31 would sign-extend
  // into the upper half.
  const auto lowBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, wanted)));
  const auto highBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, wanted)));
  return lowBits | std::uint64_t{highBits} << 32;
}

__attribute__((target("avx2"))) void mapWordWide(const char* text, CharacterMaps maps, std::size_t word) {
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + 32));
  storeWord(maps, word, wideBitsOf(low, high, _mm256_set1_epi8('\n')), wideBitsOf(low, high, _mm256_set1_epi8('<')),
            wideBitsOf(low, high, _mm256_set1_epi8('=')));
}

__attribute__((target("avx2"))) void mapWide(const char* text, std::size_t words, CharacterMaps maps) {
  for (std::size_t word = 0; word < words; ++word) mapWordWide(text + word * kMapWordBits, maps, word);
}
#endif

}  // namespace

// Reads words * kMapWordBits bytes, so a shorter last block must be readable to its full length.
void mapCharacters(const char* text, std::size_t words, CharacterMaps maps) {
  switch (searchPath()) {
#if defined(VELVIS_HAS_AVX2_PATHS)
    case SearchPath::Avx2:
      mapWide(text, words, maps);
      return;
#endif
#if defined(__SSE2__)
    case SearchPath::Sse2:
      for (std::size_t word = 0; word < words; ++word) mapWordNarrow(text + word * kMapWordBits, maps, word);
      return;
#endif
    // Also takes any path whose case was not compiled in.
    default:
      for (std::size_t word = 0; word < words; ++word) mapWordBytewise(text + word * kMapWordBits, maps, word);
  }
}
