#include "graphics/text_glyphs.h"

namespace {

constexpr unsigned char kReplacementCode = '?';

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The well-formed sequence at `text` (Unicode's table of well-formed UTF-8:
// no overlong forms, no surrogates, nothing past U+10FFFF), as its length and
// character; length 0 when the bytes there are not one. The NUL that ends the
// text is no continuation byte, so reading never passes it.
int decodeSequence(const unsigned char* text, std::uint32_t& character) {
  const unsigned char lead = text[0];
  int length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  else return 0;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  if (text[1] < low || text[1] > high) return 0;
  character = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    if (!isContinuation(text[i])) return 0;
    character = character << 6 | (text[i] & 0x3F);
  }
  return length;
}

unsigned char codeOf(std::uint32_t character) {
  for (int code = 0x80; code < 0x100; ++code) {
    if (kCodePage437[code] == character) return static_cast<unsigned char>(code);
  }
  for (int code = 1; code < 0x20; ++code) {
    if (kCodePage437[code] == character) return static_cast<unsigned char>(code);
  }
  return character == 0x2302 ? 0x7F : kReplacementCode;
}

}  // namespace

TextGlyph firstGlyph(const char* text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  if (bytes[0] < 0x80) return {bytes[0], 1, bytes[0]};
  std::uint32_t character = 0;
  const int length = decodeSequence(bytes, character);
  if (length == 0) return {bytes[0], 1, kNotWellFormed};
  return {codeOf(character), length, character};
}

int glyphCount(const char* text) {
  int count = 0;
  for (const char* c = text; *c != '\0'; c += firstGlyph(c).length) ++count;
  return count;
}
