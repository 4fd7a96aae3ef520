// Writes the program's measure of a font's texts for the web page, whose
// canvas measures glyphs unhinted: for the sizes 1 to 72 units, the font's
// ascent and descent and the advance of each character U+0020 to U+00FF,
// hinted as the program lays texts out (render/font.h), one byte each.
//   velvis_font_metrics OUT FAMILY BOLD ITALIC      (BOLD, ITALIC: 0 or 1)
// A value that is no whole number from 0 to 254 is written as 255: the page
// then measures that character (or size) itself.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/font.h"

namespace {

constexpr int kLargestSize = 72;
constexpr unsigned kFirstCharacter = 0x20, kLastCharacter = 0xFF;

// cairo's whole advances come back through its scale with an error in the last bits.
unsigned char byteOf(double value) {
  const double whole = std::round(value);
  return whole >= 0 && whole <= 254 && std::fabs(value - whole) < 1e-6 ? static_cast<unsigned char>(whole) : 255;
}

std::string utf8Of(unsigned character) {
  if (character < 0x80) return std::string(1, static_cast<char>(character));
  return {static_cast<char>(0xC0 | character >> 6), static_cast<char>(0x80 | (character & 0x3F))};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: velvis_font_metrics OUT FAMILY BOLD ITALIC\n");
    return 2;
  }
  FontSpec font;
  font.family = argv[2];
  font.bold = std::atoi(argv[3]) != 0;
  font.italic = std::atoi(argv[4]) != 0;
  std::vector<unsigned char> table;
  for (int size = 1; size <= kLargestSize; ++size) {
    font.size = size;
    const TextExtent metrics = measureText(font, "");
    table.push_back(byteOf(metrics.ascent));
    table.push_back(byteOf(metrics.descent));
    for (unsigned character = kFirstCharacter; character <= kLastCharacter; ++character) {
      table.push_back(byteOf(measureText(font, utf8Of(character)).advance));
    }
  }
  releaseFontCaches();
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out || std::fwrite(table.data(), 1, table.size(), out) != table.size() || std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
