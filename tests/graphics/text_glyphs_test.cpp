#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "graphics/font.h"
#include "graphics/surface.h"
#include "graphics/text_glyphs.h"
#include "support/picture.h"

namespace {

// The font codes a text draws, one a glyph.
std::string codesOf(const char* text) {
  std::string codes;
  for (const char* c = text; *c != '\0'; c += firstGlyph(c).length) codes += static_cast<char>(firstGlyph(c).code);
  return codes;
}

std::string utf8Of(std::uint32_t character) {
  std::string bytes;
  if (character < 0x80) {
    bytes += static_cast<char>(character);
  } else if (character < 0x800) {
    bytes += static_cast<char>(0xC0 | character >> 6);
    bytes += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    bytes += static_cast<char>(0xE0 | character >> 12);
    bytes += static_cast<char>(0x80 | (character >> 6 & 0x3F));
    bytes += static_cast<char>(0x80 | (character & 0x3F));
  }
  return bytes;
}

// Catches a character drawn byte by byte, one the code page has drawn as '?',
// a foreign one not replaced, or a malformed sequence taken as a character.
TEST(TextGlyphs, DecodesUtf8ToTheCodePageOrOneQuestionMark) {
  struct Case {
    const char* name;
    const char* text;
    const char* codes;
  };
  const Case kCases[] = {
      {"ASCII as it stands", "Hello, 1+1", "Hello, 1+1"},
      {"French", "caf\xc3\xa9", "caf\x82"},
      {"German", "Gr\xc3\xb6\xc3\x9f" "e \xc3\x84", "Gr\x94\xe1" "e \x8e"},
      {"Spanish", "a\xc3\xb1o", "a\xa4o"},
      {"Greek the code page has", "\xce\xb1\xce\xa3\xcf\x80", "\xe0\xe4\xe3"},
      {"Greek it lacks", "\xce\xb2", "?"},
      {"box drawing", "\xe2\x94\x80\xe2\x94\x82\xe2\x94\xbc", "\xc4\xb3\xc5"},
      {"Turkish letters it lacks", "\xc4\x9f\xc5\x9f\xc4\xb1", "???"},
      {"Chinese", "\xe4\xb8\xad\xe6\x96\x87", "??"},
      {"an emoji, four bytes", "a\xf0\x9f\x98\x80" "b", "a?b"},
      {"the pictures of the control codes", "\xe2\x98\xba\xe2\x8c\x82", "\x01\x7f"},
      {"a control byte as today", "\x01", "\x01"},
      {"a byte that is never UTF-8", "a\xff" "b", "a\xff" "b"},
      {"a lone continuation byte", "\x82", "\x82"},
      {"a sequence cut by the end", "ab\xc3", "ab\xc3"},
      {"a sequence cut by an ASCII byte", "\xe2\x94" "x", "\xe2\x94" "x"},
      {"an overlong form", "\xc0\xaf\xe0\x80\xaf", "\xc0\xaf\xe0\x80\xaf"},
      {"a surrogate", "\xed\xa0\x80", "\xed\xa0\x80"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "\xf4\x90\x80\x80"},
      {"the last character", "\xf4\x8f\xbf\xbf", "?"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(codesOf(c.text), c.codes);
    EXPECT_EQ(glyphCount(c.text), static_cast<int>(std::string(c.codes).size()));
  }
}

// Catches a wrong or doubled entry of the code page's table: every character
// it has, written as UTF-8, comes back as its own code.
TEST(TextGlyphs, EveryCharacterOfTheCodePageComesBackAsItsCode) {
  for (int code = 1; code < 256; ++code) {
    SCOPED_TRACE(code);
    const std::string text = utf8Of(kCodePage437[code]);
    const TextGlyph glyph = firstGlyph(text.c_str());
    EXPECT_EQ(glyph.length, static_cast<int>(text.size()));
    EXPECT_EQ(glyph.character, kCodePage437[code]);
    EXPECT_EQ(int{glyph.code}, code);
  }
}

// Catches outtextxy drawing the bytes of a character instead of its one glyph.
TEST(SurfaceText, DrawsACharacterOfSeveralBytesAsOneGlyph) {
  auto drawn = picture::openScreen({64, 8});
  auto expected = picture::openScreen({64, 8});
  setcolor(*drawn, 15);
  setcolor(*expected, 15);
  outtextxy(*drawn, 0, 0, "\xc3\xa9\xe4\xb8\xad\xff" "a");
  outtextxy(*expected, 0, 0, "\x82?\xff" "a");
  EXPECT_TRUE(picture::samePixels(*drawn, *expected));
}

}  // namespace
