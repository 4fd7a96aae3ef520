#include "circuitfile/fields.h"

#include <cstring>

#include "circuitfile/line_search.h"
#include "circuitfile/word_order.h"

namespace {

constexpr bool endsInItsOnlyEqualsSign(const FieldMarker& marker) {
  for (int i = 0; i + 1 < marker.length; ++i) {
    if (marker.text[i] == '=') return false;
  }
  return marker.length > 0 && marker.length <= 8 && marker.text[marker.length - 1] == '=';
}

static_assert(endsInItsOnlyEqualsSign(kLocationField) && endsInItsOnlyEqualsSign(kFromField) &&
              endsInItsOnlyEqualsSign(kToField) && endsInItsOnlyEqualsSign(kNameField) &&
              endsInItsOnlyEqualsSign(kValueField));

bool isBlank(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

std::uint64_t load64(const void* bytes) {
  std::uint64_t value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// Whether the marker ends at the '=' at `equals`.
bool markerEndsAt(const LineBuffer& line, const FieldMarker& marker, int equals) {
  const int start = equals - (marker.length - 1);
  if (start < 0) return false;
  if (kWordCompares && equals >= 7) return (load64(line.text + equals - 7) & marker.tailMask) == marker.tail;
  return std::memcmp(line.text + start, marker.text, static_cast<std::size_t>(marker.length)) == 0;
}

// The index of the first occurrence of the marker in the line, as strstr
// finds it. A field marker ends in its only '=', so its occurrences end at the
// line's '=' signs, in the same order: those few places are all that need a look.
int findMarker(const LineBuffer& line, const FieldMarker& marker) {
  const int before = marker.length - 1;
  const int equals = findMapped(line, line.equals, before, [&](int index) { return markerEndsAt(line, marker, index); });
  return equals == kNotFound ? kNotFound : equals - before;
}

// The value starts `skip` characters after the marker, but never beyond the
// end of the line's text: a line cut right after a marker reads as empty there.
int valueStart(const LineBuffer& line, int marker, const FieldMarker& field) {
  const int start = marker + field.skip;
  return start < line.length ? start : line.length;
}

// The value of the leading decimal digits of `bytes` (8 characters read on a
// little-endian machine), and how many there are. The lowest byte
// that is not a digit is found exactly, since the carries and borrows of the
// byte arithmetic only run towards higher bytes; the digits before it are
// combined pairwise.
struct Digits {
  std::uint32_t value;
  int count;
};

[[gnu::always_inline]] inline Digits leadingDigits(std::uint64_t bytes) {
  const std::uint64_t digits = bytes - 0x3030303030303030u;
  const std::uint64_t notDigits = (digits | (digits + 0x7676767676767676u)) & 0x8080808080808080u;
  const int count = notDigits == 0 ? 8 : __builtin_ctzll(notDigits) / 8;
  if (count == 0) return {0, 0};
  std::uint64_t v = digits << (8 * (8 - count));  // leading zeros in front of the digits
  v = v * 10 + (v >> 8);
  v = (((v & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
       (((v >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
      32;
  return {static_cast<std::uint32_t>(v), count};
}

// Further digits from `p` on, modulo 2^32.
std::uint32_t moreDigits(const unsigned char*& p, std::uint32_t value) {
  for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<std::uint32_t>(*p - '0');
  return value;
}

// Leading blanks, one optional sign, decimal digits modulo 2^32, a byte at a
// time; `p` is left where the number stops.
std::uint32_t readDecimal(const unsigned char*& p) {
  while (isBlank(*p)) ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  const std::uint32_t value = moreDigits(p, 0);
  return negative ? 0u - value : value;
}

// A number read from the line and the index where it stops.
struct LineNumber {
  std::int32_t value;
  int end;
};

// parseDecimal at index `at` of the line, where 8 bytes are always readable.
// The 8 bytes are read before the first character is looked at, so that the
// read does not wait for it: without blanks they are all that is needed, and
// with a sign 7 of them are digits. Results come back in registers: the
// handlers read four numbers a line, one after the other.
[[gnu::always_inline]] inline LineNumber parseInLine(const LineBuffer& line, int at) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(line.text + at);
  std::uint32_t value = 0;
  if (kWordCompares) {
    std::uint64_t bytes = load64(p);
    if (isBlank(static_cast<unsigned char>(bytes))) {
      while (isBlank(*p)) ++p;
      bytes = load64(p);
    }
    const auto first = static_cast<unsigned char>(bytes);
    const bool signed_ = first == '-' || first == '+';
    const Digits digits = leadingDigits(signed_ ? bytes >> 8 : bytes);
    value = digits.value;
    p += static_cast<int>(signed_) + digits.count;
    if (digits.count == (signed_ ? 7 : 8)) value = moreDigits(p, value);
    if (first == '-') value = 0u - value;
  } else {
    value = readDecimal(p);
  }
  return {static_cast<std::int32_t>(value), static_cast<int>(reinterpret_cast<const char*>(p) - line.text)};
}

}  // namespace

std::int32_t parseDecimal(const char* position) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(position);
  return static_cast<std::int32_t>(readDecimal(p));
}

namespace {

// Where two markers first occur, in one walk over the '=' signs.
struct TwoPlaces {
  int first;
  int second;
};

[[gnu::always_inline]] inline TwoPlaces findTwoMarkers(const LineBuffer& line, const FieldMarker& first,
                                                       const FieldMarker& second) {
  TwoPlaces places = {kNotFound, kNotFound};
  findMapped(line, line.equals, 0, [&](int index) {
    if (places.first == kNotFound && markerEndsAt(line, first, index)) places.first = index - (first.length - 1);
    if (places.second == kNotFound && markerEndsAt(line, second, index)) places.second = index - (second.length - 1);
    return places.first != kNotFound && places.second != kNotFound;
  });
  return places;
}

[[gnu::always_inline]] inline FieldPoint readPointAt(const LineBuffer& line, const FieldMarker& marker, int found) {
  if (found == kNotFound) return {PointFound::NoMarker, 0, 0};
  const int start = valueStart(line, found, marker);
  const LineNumber x = parseInLine(line, start);
  // Only blanks, a sign and digits lie between the start and the number's
  // end, so a comma there is the first one.
  const int comma = line.text[x.end] == ',' ? x.end : findCharacter(line, start, ',');
  if (comma == kNotFound) return {PointFound::XOnly, x.value, 0};
  const LineNumber y = parseInLine(line, comma + 1);
  return {PointFound::XAndY, x.value, y.value};
}

}  // namespace

FieldPoint readPoint(const LineBuffer& line, const FieldMarker& marker) {
  return readPointAt(line, marker, findMarker(line, marker));
}

FieldPointPair readPointPair(const LineBuffer& line, const FieldMarker& first, const FieldMarker& second) {
  const TwoPlaces places = findTwoMarkers(line, first, second);
  FieldPointPair pair = {readPointAt(line, first, places.first), {PointFound::NoMarker, 0, 0}};
  if (pair.first.found == PointFound::XAndY) pair.second = readPointAt(line, second, places.second);
  return pair;
}

namespace {

// The bytes of `text` as a little-endian word, for compares of up to 8 characters.
constexpr std::uint64_t wordOf(const char* text) {
  std::uint64_t word = 0;
  for (int i = 0; text[i] != '\0'; ++i) word |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
  return word;
}

// "    <wire from=\"(" as two words and a character.
constexpr std::uint64_t kEditorWireStart = wordOf("    <wir");
constexpr std::uint64_t kEditorWireStartNext = wordOf("e from=\"");
constexpr std::uint64_t kBetweenEnds = wordOf(")\" to=\"(");
constexpr std::uint64_t kEditorWireEnd = wordOf(")\"/>");

// An optional '-' and 1 to 7 digits at `p`, which is left after them: the
// value parseInLine reads there, since 7 digits cannot wrap.
[[gnu::always_inline]] inline bool readShortNumber(const char*& p, std::int32_t& value) {
  const bool negative = *p == '-';
  p += negative;
  const Digits read = leadingDigits(load64(p));
  if (read.count == 0 || read.count == 8) return false;
  p += read.count;
  const auto digits = static_cast<std::int32_t>(read.value);
  value = negative ? -digits : digits;
  return true;
}

}  // namespace

bool readEditorWire(const LineBuffer& line, FieldPointPair& ends) {
  if constexpr (!kWordCompares) return false;
  // One compare turns away every other kind of line. The text's first 16
  // bytes are readable, and a NUL before the 17th fails a compare.
  const char* p = line.text;
  if (load64(p) != kEditorWireStart || load64(p + 8) != kEditorWireStartNext || p[16] != '(') return false;
  p += 17;
  std::int32_t x1, y1, x2, y2;
  if (!readShortNumber(p, x1) || *p++ != ',' || !readShortNumber(p, y1) || load64(p) != kBetweenEnds) return false;
  p += 8;
  if (!readShortNumber(p, x2) || *p++ != ',' || !readShortNumber(p, y2)) return false;
  std::uint32_t tail;
  std::memcpy(&tail, p, sizeof tail);
  if (tail != static_cast<std::uint32_t>(kEditorWireEnd) || p + 4 != line.text + line.length) return false;
  ends = {{PointFound::XAndY, x1, y1}, {PointFound::XAndY, x2, y2}};
  return true;
}

namespace {

// "    <comp lib=\"" as a word and 7 characters, and what follows the lib.
constexpr std::uint64_t kEditorComponentStart = wordOf("    <com");
constexpr std::uint64_t kEditorComponentLib = wordOf("p lib=\"");
constexpr std::uint64_t kSevenBytes = 0x00FFFFFFFFFFFFFFu;
constexpr std::uint64_t kLibToLocation = wordOf("\" loc=\"(");
constexpr std::uint64_t kLocationToName = wordOf(")\" name=");

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The line ends at `quote` with `">` or `"/>`.
bool endsComponent(const LineBuffer& line, int quote) {
  const char* end = line.text + quote;
  if (quote + 2 == line.length) return end[1] == '>';
  return quote + 3 == line.length && end[1] == '/' && end[2] == '>';
}

}  // namespace

bool readEditorComponent(const LineBuffer& line, EditorComponent& component) {
  if constexpr (!kWordCompares) return false;
  // The text's first 16 bytes are readable, and a NUL before the 16th fails a compare.
  const char* p = line.text;
  if (load64(p) != kEditorComponentStart || (load64(p + 8) & kSevenBytes) != kEditorComponentLib) return false;
  p += 15;
  if (!isDigit(*p)) return false;
  while (isDigit(*p)) ++p;
  if (load64(p) != kLibToLocation) return false;
  p += 8;
  std::int32_t x, y;
  if (!readShortNumber(p, x) || *p++ != ',' || !readShortNumber(p, y) || load64(p) != kLocationToName || p[8] != '"')
    return false;
  const int name = static_cast<int>(p + 9 - line.text);
  const int quote = findCharacter(line, name, '"');
  if (quote == kNotFound || !endsComponent(line, quote)) return false;
  component = {{PointFound::XAndY, x, y}, name};
  return true;
}

char* readValue(LineBuffer& line, const FieldMarker& marker) {
  const int found = findMarker(line, marker);
  if (found == kNotFound) return nullptr;
  const int start = valueStart(line, found, marker);
  const int quote = findCharacter(line, start, '"');
  if (quote != kNotFound) cutLine(line, quote);
  return line.text + start;
}
