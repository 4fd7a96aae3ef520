#pragma once

#include <cstddef>
#include <cstdint>

// Bit maps of where the characters that lines are searched for stand in a
// stretch of text, one bit a byte: bit i of a map is set when byte i is its
// character. They are made once for each block the file is read in, so the
// line end, the '<' of every marker and the '=' of every field are found by
// looking at bits, not by reading the text again for each search.

inline constexpr std::size_t kMapWordBits = 64;

struct CharacterMaps {
  std::uint64_t* newlines;
  std::uint64_t* brackets;  // '<'
  std::uint64_t* equals;    // '='
};

// Maps `words` x 64 bytes from `text`; all of them must be readable.
void mapCharacters(const char* text, std::size_t words, CharacterMaps maps);

// The 64 bits of a map from bit `from` on. A map has one word more than its
// text needs, so the word after `from`'s is always there.
inline std::uint64_t bitsFrom(const std::uint64_t* map, std::size_t from) {
  const std::size_t word = from / kMapWordBits;
  const unsigned shift = static_cast<unsigned>(from % kMapWordBits);
  return (map[word] >> shift) | ((map[word + 1] << 1) << (kMapWordBits - 1 - shift));
}

// The first set bit at or after `from` and before `to`, or `to` when there is
// none. Lines are short: mostly the first 64 bits tell.
inline std::size_t nextSetBit(const std::uint64_t* map, std::size_t from, std::size_t to) {
  for (; from < to; from += kMapWordBits) {
    const std::uint64_t bits = bitsFrom(map, from);
    if (bits != 0) {
      const std::size_t found = from + static_cast<std::size_t>(__builtin_ctzll(bits));
      return found < to ? found : to;
    }
  }
  return to;
}

// The last set bit before `to` and at or after `from`, or `to` when there is none.
inline std::size_t previousSetBit(const std::uint64_t* map, std::size_t from, std::size_t to) {
  if (from >= to) return to;
  std::size_t word = (to - 1) / kMapWordBits;
  const std::size_t used = (to - 1) % kMapWordBits + 1;  // bits of the last word below `to`
  std::uint64_t bits = map[word] & (used == kMapWordBits ? ~std::uint64_t{0} : (std::uint64_t{1} << used) - 1);
  while (bits == 0) {
    if (word == 0 || --word * kMapWordBits + kMapWordBits <= from) return to;
    bits = map[word];
  }
  const std::size_t found = word * kMapWordBits + kMapWordBits - 1 - static_cast<std::size_t>(__builtin_clzll(bits));
  return found >= from ? found : to;
}
