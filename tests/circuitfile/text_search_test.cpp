// The marker search over a read block and the test for rare characters,
// against plain searches.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "circuitfile/text_search.h"
#include "circuitfile/text_pattern.h"
#include "support/search_paths.h"

namespace {

// A match that runs past the length, one missed at the end or next to a
// 16- or 32-byte step, or a candidate whose middle differs taken as a match.
TEST(TextSearch, FindsTheFirstWholeMarkerAsAPlainSearch) {
  onEverySearchPath([&] {
    std::mt19937 random(3);
    const char kAlphabet[] = "<circuit<ct a\n";
    for (const std::string marker : {"<circuit", "<c", "<circut", "</circuit-with-a-long-name>"}) {
      for (int round = 0; round < 400; ++round) {
        std::string text;
        const std::size_t size = random() % 200;
        for (std::size_t i = 0; i < size; ++i) text += kAlphabet[random() % (sizeof kAlphabet - 1)];
        if (round % 2 == 0 && size >= marker.size()) text.replace(random() % (size - marker.size() + 1), marker.size(), marker);
        // Bytes after the end that would complete a cut marker.
        const std::string buffer = text + marker.substr(1) + std::string(40, '<');
        const std::size_t plain = std::string_view(text).find(marker);
        SCOPED_TRACE(marker + " in \"" + text + "\"");
        ASSERT_EQ(findText(buffer.data(), text.size(), marker.data(), marker.size()),
                  plain == std::string_view::npos ? text.size() : plain);
      }
    }
  });
}

// Each of the three missed at any place, or a byte that shares the low half
// of one of them (as a lookup by that half would see it) taken for it.
TEST(TextSearch, TellsWhetherAnyOfThreeCharactersOccurs) {
  onEverySearchPath([&] {
    for (int byte = 1; byte < 256; ++byte) {
      const char filler = static_cast<char>(byte);
      if (filler == '\r' || filler == '\x1A') continue;
      for (const char wanted : {'\0', '\r', '\x1A'}) {
        for (std::size_t size : {0, 1, 15, 16, 63, 64, 65, 130}) {
          for (std::size_t at = 0; at <= size; ++at) {
            std::string text(size, filler);
            if (at < size) text[at] = wanted;
            const std::string buffer = text + std::string(40, '\r');  // past the end: never looked at
            ASSERT_EQ(holdsAnyOf(buffer.data(), size, '\r', '\x1A', '\0'), at < size)
                << size << " " << at << " " << int{filler} << " " << int{wanted};
          }
        }
      }
    }
  });
}

// A lone CR, a CR at the end (its newline not read yet), a NUL or a Ctrl-Z
// missed next to a 16-byte step, or a CR LF pair taken for a lone CR.
TEST(TextSearch, TellsWhetherEveryCrStandsBeforeANewline) {
  onEverySearchPath([&] {
    std::mt19937 random(13);
    const char kAlphabet[] = "ab\r\n\r\n\r\n";
    for (int round = 0; round < 3000; ++round) {
      // Mostly CR LF pairs, so that a text is often found clean; or any mix.
      std::string text;
      const std::size_t size = random() % 100;
      const bool pairs = round % 3 != 0;
      while (text.size() < size) text += pairs ? (random() % 2 ? "\r\n" : "a") : std::string(1, kAlphabet[random() % 8]);
      text.resize(size);
      if (round % 5 == 0 && size > 0) text[random() % size] = "\0\x1A\r"[random() % 3];
      bool plain = true;
      for (std::size_t i = 0; i < size; ++i) {
        if (text[i] == '\0' || text[i] == '\x1A' || (text[i] == '\r' && (i + 1 == size || text[i + 1] != '\n')))
          plain = false;
      }
      // Past the end: a newline never taken for a CR's, bytes never looked at.
      const std::string buffer = text + (round % 2 == 0 ? "\n" + std::string(40, '\r') : std::string(41, '\0'));
      SCOPED_TRACE(::testing::PrintToString(text));
      ASSERT_EQ(holdsOnlyCrLf(buffer.data(), size), plain);
    }
  });
}

// Patterns compared as words: every length up to 16 and past it, and a
// difference in any place.
TEST(TextPattern, ComparesAsStrncmp) {
  const std::string long_ = "abcdefghijklmnopqrstuvwxyz";
  for (std::size_t length = 1; length <= long_.size(); ++length) {
    const std::string pattern = long_.substr(0, length);
    const TextPattern compiled = textPattern(pattern.c_str());
    std::string place = long_ + std::string(16, '\0');
    EXPECT_TRUE(startsWith(place.data(), compiled)) << length;
    for (std::size_t change = 0; change < length; ++change) {
      std::string other = place;
      other[change] = '#';
      EXPECT_FALSE(startsWith(other.data(), compiled)) << length << " " << change;
    }
    std::string cut = place;
    cut[length - 1] = '\0';
    EXPECT_FALSE(startsWith(cut.data(), compiled)) << "a text ended before the pattern, length " << length;
  }
}

}  // namespace
