#include "circuitfile/fields.h"

#include <cstring>

#include "circuitfile/line_search.h"
#include "viewer/viewer_state.h"

namespace {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kLittleEndian = true;
#else
constexpr bool kLittleEndian = false;
#endif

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
  if (kLittleEndian && equals >= 7) return (load64(line.text + equals - 7) & marker.tailMask) == marker.tail;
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
// little-endian machine), and in `count` how many there are. The lowest byte
// that is not a digit is found exactly, since the carries and borrows of the
// byte arithmetic only run towards higher bytes; the digits before it are
// combined pairwise.
std::uint32_t leadingDigits(std::uint64_t bytes, int& count) {
  const std::uint64_t digits = bytes - 0x3030303030303030u;
  const std::uint64_t notDigits = (digits | (digits + 0x7676767676767676u)) & 0x8080808080808080u;
  count = notDigits == 0 ? 8 : __builtin_ctzll(notDigits) / 8;
  if (count == 0) return 0;
  std::uint64_t v = digits << (8 * (8 - count));  // leading zeros in front of the digits
  v = v * 10 + (v >> 8);
  v = (((v & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
       (((v >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
      32;
  return static_cast<std::uint32_t>(v);
}

// Further digits from `p` on, modulo 2^32.
std::uint32_t moreDigits(const unsigned char*& p, std::uint32_t value) {
  for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<std::uint32_t>(*p - '0');
  return value;
}

// parseDecimal at index `at` of the line, where 8 bytes are always readable;
// `end` is where the number stops. The 8 bytes are read before the sign is
// known, so that the read does not wait for it: with a sign, 7 of them are digits.
std::int32_t parseInLine(const LineBuffer& line, int at, int& end) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(line.text + at);
  while (isBlank(*p)) ++p;
  std::uint32_t value = 0;
  const bool negative = *p == '-';
  const bool signed_ = *p == '-' || *p == '+';
  if (kLittleEndian) {
    const std::uint64_t bytes = load64(p);
    int count = 0;
    value = leadingDigits(signed_ ? bytes >> 8 : bytes, count);
    p += static_cast<int>(signed_) + count;
    if (count == (signed_ ? 7 : 8)) value = moreDigits(p, value);
  } else {
    p += static_cast<int>(signed_);
    value = moreDigits(p, 0);
  }
  if (negative) value = 0u - value;
  end = static_cast<int>(reinterpret_cast<const char*>(p) - line.text);
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::int32_t parseDecimal(const char* position) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(position);
  while (isBlank(*p)) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  std::uint32_t value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10u + static_cast<std::uint32_t>(*p - '0');
    ++p;
  }
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

// The first occurrences of two markers, in one walk over the '=' signs.
void findTwoMarkers(const LineBuffer& line, const FieldMarker& first, int& firstAt, const FieldMarker& second,
                    int& secondAt) {
  firstAt = kNotFound;
  secondAt = kNotFound;
  findMapped(line, line.equals, 0, [&](int index) {
    if (firstAt == kNotFound && markerEndsAt(line, first, index)) firstAt = index - (first.length - 1);
    if (secondAt == kNotFound && markerEndsAt(line, second, index)) secondAt = index - (second.length - 1);
    return firstAt != kNotFound && secondAt != kNotFound;
  });
}

// readPoint for a marker found at `found`.
PointFound readPointAt(const ViewerState& state, const FieldMarker& marker, int found, ViewCoord& x, ViewCoord& y) {
  const LineBuffer& line = state.line;
  if (found == kNotFound) return PointFound::NoMarker;
  const int start = valueStart(line, found, marker);
  int end = start;
  x = wrapSub(parseInLine(line, start, end), state.scroll.x);
  // Only blanks, a sign and digits lie between the start and the number's
  // end, so a comma there is the first one.
  const int comma = line.text[end] == ',' ? end : findCharacter(line, start, ',');
  if (comma == kNotFound) return PointFound::XOnly;
  y = wrapSub(parseInLine(line, comma + 1, end), state.scroll.y);
  return PointFound::XAndY;
}

PointFound readPoint(const ViewerState& state, const FieldMarker& marker, ViewCoord& x, ViewCoord& y) {
  return readPointAt(state, marker, findMarker(state.line, marker), x, y);
}

PointFound readTwoPoints(const ViewerState& state, const FieldMarker& first, ViewPoint& firstPoint,
                         const FieldMarker& second, ViewPoint& secondPoint) {
  int firstAt = kNotFound, secondAt = kNotFound;
  findTwoMarkers(state.line, first, firstAt, second, secondAt);
  const PointFound found = readPointAt(state, first, firstAt, firstPoint.x, firstPoint.y);
  if (found != PointFound::XAndY) return found;
  return readPointAt(state, second, secondAt, secondPoint.x, secondPoint.y);
}

char* readValue(ViewerState& state, const FieldMarker& marker) {
  LineBuffer& line = state.line;
  const int found = findMarker(line, marker);
  if (found == kNotFound) return nullptr;
  const int start = valueStart(line, found, marker);
  const int quote = findCharacter(line, start, '"');
  if (quote != kNotFound) cutLine(line, quote);
  return line.text + start;
}
