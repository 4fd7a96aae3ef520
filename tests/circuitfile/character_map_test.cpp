// The bit maps of line ends, '<' and '=' and the searches over them, against
// plain loops over the same text.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "circuitfile/character_map.h"
#include "circuitfile/line_buffer.h"
#include "circuitfile/line_search.h"
#include "support/stored_line.h"
#include "support/search_paths.h"

namespace {

struct MappedText {
  std::string text;  // a whole number of map words long
  std::vector<std::uint64_t> newlines, brackets, equals;
};

// Rounds the length up to whole words, so with 64-bit words 65 characters become 128. The padding
// 'x' is none of the mapped characters and sets no bit. The spare zero word gives a query that
// starts or ends at the text's very end a valid word to index.
MappedText mapped(std::string text) {
  const std::size_t words = (text.size() + kMapWordBits - 1) / kMapWordBits;
  text.resize(words * kMapWordBits, 'x');
  MappedText result{text, std::vector<std::uint64_t>(words + 1), std::vector<std::uint64_t>(words + 1),
                    std::vector<std::uint64_t>(words + 1)};
  mapCharacters(result.text.data(), words, {result.newlines.data(), result.brackets.data(), result.equals.data()});
  return result;
}

// Line ends, '<' and '=' each stand twice among the nine characters, so about two thirds of the
// text sets a bit in some map. The size less one leaves out the literal's closing null.
std::string randomText(std::mt19937& random, std::size_t size) {
  const char kAlphabet[] = "\n<=a=<\n b";
  std::string text;
  for (std::size_t i = 0; i < size; ++i) text += kAlphabet[random() % (sizeof kAlphabet - 1)];
  return text;
}

// A bit set for the wrong character, a word boundary off by one, or a
// search that looks before `from` or at `to`.
TEST(CharacterMap, MapsAndSearchesAsAPlainLoop) {
  onEverySearchPath([&] {
    // Seeded inside the callback, so every search path gets the same texts and queries.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
      const std::string text = randomText(random, random() % 700);
      const MappedText maps = mapped(text);
      const std::size_t size = text.size();
      for (std::size_t i = 0; i < size; ++i) {
        ASSERT_EQ((maps.newlines[i / 64] >> (i % 64)) & 1, std::uint64_t{text[i] == '\n'}) << i;
        ASSERT_EQ((maps.brackets[i / 64] >> (i % 64)) & 1, std::uint64_t{text[i] == '<'}) << i;
        ASSERT_EQ((maps.equals[i / 64] >> (i % 64)) & 1, std::uint64_t{text[i] == '='}) << i;
      }
      for (int query = 0; query < 50; ++query) {
        // Both ends may equal the size, which brings in empty ranges and ranges that end on a word
        // boundary.
        const std::size_t from = size == 0 ? 0 : random() % (size + 1);
        const std::size_t to = from + (size == from ? 0 : random() % (size - from + 1));
        // A search that finds nothing answers `to`, so both start there. In "a<b<" the range 0..4
        // gives next 1 and previous 3, while 2..3 gives 3 for both.
        std::size_t next = to, previous = to;
        for (std::size_t i = from; i < to; ++i) {
          if (text[i] == '<') {
            if (next == to) next = i;
            previous = i;
          }
        }
        ASSERT_EQ(nextSetBit(maps.brackets.data(), from, to), next) << from << ".." << to;
        ASSERT_EQ(previousSetBit(maps.brackets.data(), from, to), previous) << from << ".." << to;
      }
    }
  });
}

// Lines set directly: every '=' in order and none after the text's end.
TEST(CharacterMap, LineSearchesStopAtTheTextEnd) {
  onEverySearchPath([&] {
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
      std::string bytes = randomText(random, random() % 300);
      // Every third round puts a null inside the bytes, as a text can end before its bytes do.
      if (round % 3 == 0 && !bytes.empty()) bytes[random() % bytes.size()] = '\0';
      StoredLine stored;
      const LineBuffer& line = setLine(stored, bytes.data(), bytes.size());
      // The expected results come from the line as stored, up to its first null, not from the raw
      // bytes, which can number up to 299 while the text may hold at most 255.
      const std::string text(line.text);
      ASSERT_EQ(static_cast<std::size_t>(line.length), text.size());
      ASSERT_LE(text.size(), 255u);
      std::vector<int> expected, found;
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '=') expected.push_back(static_cast<int>(i));
      }
      const int from = text.empty() ? 0 : static_cast<int>(random() % text.size());
      std::erase_if(expected, [&](int index) { return index < from; });
      findMapped(line, line.equals, from, [&](int index) {
        found.push_back(index);
        // False lets the search go on; the comparison below needs every '=' from `from` onwards,
        // not just the first.
        return false;
      });
      ASSERT_EQ(found, expected) << text;
      const std::size_t space = text.find(' ', static_cast<std::size_t>(from));
      ASSERT_EQ(findCharacter(line, from, ' '), space == std::string::npos ? kNotFound : static_cast<int>(space));
    }
  });
}

}  // namespace
