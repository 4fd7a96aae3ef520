#pragma once

#include <cstdint>

// Texts are UTF-8. Each well-formed character that the font's code page 437
// has is drawn with that glyph, every other well-formed character as one '?',
// and every byte that is not part of a well-formed sequence as the glyph of
// its own code, as the font has always drawn bytes.

// The character each font code shows, as Unicode (code page 437, with its
// pictures for the control codes; entry 0 is unused).
extern const std::uint16_t kCodePage437[256];

// One drawn glyph and the bytes of the text it stands for.
struct TextGlyph {
  unsigned char code;      // the glyph in the font
  int length;              // bytes of the text, 1 to 4
  std::uint32_t character; // the character read, or kNotWellFormed for a lone byte
};

inline constexpr std::uint32_t kNotWellFormed = 0xFFFFFFFF;

// The glyph the non-empty text `text` (text[0] != '\0') begins with.
TextGlyph firstGlyph(const char* text);

// How many glyphs the NUL-ended text draws.
int glyphCount(const char* text);
