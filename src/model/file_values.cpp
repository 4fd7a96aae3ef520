/*
 * Turns attribute texts into points, widths and decimal numbers without throwing on malformed
 * text. A point is tried first in its tight spelling and, if that fails, read again from the start
 * by rules that allow spaces and a plus sign. The public functions write their result only on
 * success, so a caller's default survives a bad text.
 */
#include "model/file_values.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void skipSpaces(std::string_view text, std::size_t& at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
}

// Unsigned arithmetic, so that a number past 32 bits wraps without overflow.
bool parseWrapped(std::string_view text, std::size_t& at, std::int32_t& value) {
  skipSpaces(text, at);
  bool negative = false;
  // The sign must touch its digits: "-5" is read, "- 5" is refused because no spaces are skipped
  // after the sign.
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  const std::size_t digitsStart = at;
  std::uint32_t magnitude = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    magnitude = magnitude * 10u + static_cast<std::uint32_t>(text[at++] - '0');
  }
  if (at == digitsStart) return false;
  // Negation modulo 2^32: for "-5" the bits are 4294967291, which convert back to -5. Likewise
  // 4294967297 wraps to 1.
  const std::uint32_t bits = negative ? 0u - magnitude : magnitude;
  value = static_cast<std::int32_t>(bits);  // modular since C++20
  skipSpaces(text, at);
  return true;
}

bool skipCharacter(std::string_view text, std::size_t& at, char wanted) {
  skipSpaces(text, at);
  if (at >= text.size() || text[at] != wanted) return false;
  ++at;
  return true;
}

// A number as the editor writes it, an optional minus and digits, up to `stop`.
bool parseTightNumber(const char*& p, const char* end, char stop, std::int32_t& value) {
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  const char* digits = p;
  std::uint32_t magnitude = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) magnitude = magnitude * 10u + static_cast<std::uint32_t>(*p - '0');
  // Refuses a number with no digits, one cut off by the end, and one followed by anything but
  // `stop`. `p` has moved by then, so the caller must start over.
  if (p == digits || p == end || *p != stop) return false;
  ++p;
  value = static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
  return true;
}

// "(x,y)" with no spaces or signs but minus, as the editor writes it: the
// common case, read without the general rules' checks at every step.
bool parseTightPoint(std::string_view text, FilePoint& point) {
  const char* p = text.data();
  const char* end = p + text.size();
  FilePoint read;
  if (p == end || *p++ != '(' || !parseTightNumber(p, end, ',', read.x) || !parseTightNumber(p, end, ')', read.y) ||
      p != end) {
    return false;
  }
  point = read;
  return true;
}

}  // namespace

bool parseFilePoint(std::string_view text, FilePoint& point) {
  if (parseTightPoint(text, point)) return true;
  std::size_t at = 0;
  FilePoint read;
  if (!skipCharacter(text, at, '(') || !parseWrapped(text, at, read.x) || !skipCharacter(text, at, ',') ||
      !parseWrapped(text, at, read.y) || !skipCharacter(text, at, ')')) {
    return false;
  }
  skipSpaces(text, at);
  // Anything left after the closing parenthesis, as in "(10,20)x", makes the whole text invalid.
  if (at != text.size()) return false;
  point = read;
  return true;
}

bool parseWidth(std::string_view text, int& width) {
  std::size_t at = 0;
  skipSpaces(text, at);
  const std::size_t digitsStart = at;
  long long value = 0;
  // The bound in the loop stops it soon after the value leaves the int range, so `value` stays
  // below 21474836480 and cannot overflow however many digits follow. Those digits then fail the
  // end-of-text check below.
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && value <= 0x7fffffff) {
    value = value * 10 + (text[at++] - '0');
  }
  const bool digits = at > digitsStart;
  skipSpaces(text, at);
  if (!digits || at != text.size() || value < 1 || value > 0x7fffffff) return false;
  width = static_cast<int>(value);
  return true;
}

namespace {

// Returns `at` itself when no digit stands there, which the caller uses to detect an empty run.
const char* digitsFrom(const char* at, const char* end) {
  while (at < end && *at >= '0' && *at <= '9') ++at;
  return at;
}

}  // namespace

const char* readDecimal(const char* at, const char* end, double& value) {
  const char* p = at < end && *at == '-' ? at + 1 : at;
  const char* whole = digitsFrom(p, end);
  const char* fraction = whole;
  if (fraction < end && *fraction == '.') fraction = digitsFrom(fraction + 1, end);
  // ".5" passes because a digit follows the point, and "5." because one precedes it; "." and "-"
  // give null.
  if (whole == p && fraction <= whole + 1) return nullptr;  // no digit at all
  const char* stop = fraction;
  if (stop < end && (*stop == 'e' || *stop == 'E')) {
    const char* sign = stop + 1 < end && (stop[1] == '-' || stop[1] == '+') ? stop + 2 : stop + 1;
    const char* exponent = digitsFrom(sign, end);
    // An exponent counts only if it has digits: "2e" is read as 2 and the result points at the
    // "e".
    if (exponent > sign) stop = exponent;
  }
  // strtod needs a terminated string and must not read past `stop`, hence the copy.
  const std::string text(at, stop);
  value = std::strtod(text.c_str(), nullptr);
  return stop;
}
