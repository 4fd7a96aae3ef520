/*
 * Splits the text of a font into its parts and maps logical family names to DejaVu families, by
 * string work alone. parseFontSpec peels words off the end of the text, the size first and then a
 * style, and takes what is left as the family.
 */
#include "render/font.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

// Written without std::ranges and std::from_chars of doubles, which the web
// page's C++ library lacks.
bool sameName(std::string_view a, std::string_view b) {
  // The sizes are compared first, since std::equal reads as many characters of `b` as `a` has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// A decimal number and nothing else, as std::from_chars reads one: digits, a
// point, an exponent, a minus sign but no plus in front.
bool readSize(std::string_view word, double& size) {
  // strtod alone would also take inf, nan and hexadecimal, so other characters are turned away
  // first; the check of `end` then refuses leftovers such as the minus in "12-".
  if (word.empty() || word.front() == '+' || word.find_first_not_of("0123456789.eE+-") != std::string_view::npos) {
    return false;
  }
  const std::string text(word);
  char* end = nullptr;
  size = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

struct StyleName {
  std::string_view name;
  bool bold;
  bool italic;
};
constexpr StyleName kStyles[] = {
    {"plain", false, false}, {"bold", true, false}, {"italic", false, true}, {"bolditalic", true, true}};

struct LogicalFamily {
  std::string_view name;
  std::string_view family;
};
constexpr LogicalFamily kLogicalFamilies[] = {{"SansSerif", "DejaVu Sans"},     {"Dialog", "DejaVu Sans"},
                                              {"Serif", "DejaVu Serif"},         {"Monospaced", "DejaVu Sans Mono"},
                                              {"DialogInput", "DejaVu Sans Mono"}};

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The last word of `text` cut off it.
std::string_view takeLastWord(std::string_view& text) {
  const std::size_t space = text.find_last_of(" \t");
  const std::string_view word = space == std::string_view::npos ? text : text.substr(space + 1);
  text = trimmed(text.substr(0, text.size() - word.size()));
  return word;
}

}  // namespace

bool parseFontSpec(std::string_view text, FontSpec& font) {
  std::string_view rest = trimmed(text);
  const std::string_view sizeWord = takeLastWord(rest);
  double size = 0;
  if (!readSize(sizeWord, size) || !(size > 0 && size <= 1000)) return false;
  FontSpec parsed;
  parsed.size = size;
  std::string_view family = rest;
  // In "Sans Serif bold 12" this word is bold and the family Sans Serif; in "Dialog 12" it is
  // Dialog, no style, so the family goes back to the whole rest.
  const std::string_view styleWord = takeLastWord(family);
  const auto style =
      std::find_if(std::begin(kStyles), std::end(kStyles), [&](const StyleName& s) { return sameName(s.name, styleWord); });
  if (style != std::end(kStyles)) {
    parsed.bold = style->bold;
    parsed.italic = style->italic;
  } else {
    family = rest;
  }
  // A text such as "bold 12" ends here: its only other word went to the style.
  if (family.empty()) return false;
  parsed.family = std::string(family);
  font = std::move(parsed);
  return true;
}

const char* logicalFontFamily(std::string_view family) {
  for (const LogicalFamily& logical : kLogicalFamilies) {
    // The view covers a whole string literal, so data() ends in a null and stays valid as long as
    // the program runs.
    if (sameName(logical.name, family)) return logical.family.data();
  }
  return nullptr;
}
