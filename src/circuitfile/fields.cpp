#include "circuitfile/fields.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "viewer/viewer_state.h"

namespace {

constexpr int kNotFound = -1;

bool isBlank(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// The index of the first `wanted` at or after index `from` in the line's text,
// or kNotFound when the text ends first; as strchr. With SSE2 the buffer is
// read in the same 16-byte steps the line reader wrote it in; it is 256 bytes
// long and its last byte is always NUL, so the steps stay inside it.
int findInLine(const LineBuffer& line, int from, char wanted) {
#if defined(__SSE2__)
  static_assert(sizeof line.text % 16 == 0);
  const __m128i target = _mm_set1_epi8(wanted);
  const __m128i nul = _mm_setzero_si128();
  unsigned skip = static_cast<unsigned>(from) % 16;
  for (int at = from - static_cast<int>(skip); at < static_cast<int>(sizeof line.text); at += 16, skip = 0) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.text + at));
    const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, target))) >> skip << skip;
    const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, nul))) >> skip << skip;
    const unsigned beforeEnd = hits & ((ends & (0u - ends)) - 1);
    if (beforeEnd != 0) return at + __builtin_ctz(beforeEnd);
    if (ends != 0) return kNotFound;
  }
  return kNotFound;
#else
  const char* found = std::strchr(line.text + from, wanted);
  return found ? static_cast<int>(found - line.text) : kNotFound;
#endif
}

// The value starts `skip` characters after the marker, but never beyond the
// end of the line's text: a line cut right after a marker reads as empty there.
int valueStart(const LineBuffer& line, int marker, int skip) {
  int p = marker;
  for (int i = 0; i < skip && line.text[p] != '\0'; ++i) ++p;
  return p;
}

constexpr bool endsInItsOnlyEqualsSign(const char* text) {
  std::size_t length = 0;
  while (text[length] != '\0') ++length;
  for (std::size_t i = 0; i + 1 < length; ++i) {
    if (text[i] == '=') return false;
  }
  return length > 0 && text[length - 1] == '=';
}

static_assert(endsInItsOnlyEqualsSign(kLocationField.text) && endsInItsOnlyEqualsSign(kFromField.text) &&
              endsInItsOnlyEqualsSign(kToField.text) && endsInItsOnlyEqualsSign(kNameField.text) &&
              endsInItsOnlyEqualsSign(kValueField.text));

bool sameText(const char* a, const char* b, int length) {
  for (int i = 0; i < length; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// The index of the first occurrence of the marker in the line, as strstr finds
// it. A field marker ends in its only '=', so its occurrences end at the
// line's '=' signs, in the same order: those few places are all that need a look.
int findMarker(const LineBuffer& line, const char* marker) {
  const int before = static_cast<int>(std::strlen(marker)) - 1;
  if (marker[before] != '=') {
    const char* found = std::strstr(line.text, marker);
    return found ? static_cast<int>(found - line.text) : kNotFound;
  }
  for (int equals = findInLine(line, 0, '='); equals != kNotFound; equals = findInLine(line, equals + 1, '=')) {
    if (equals >= before && sameText(line.text + equals - before, marker, before)) return equals - before;
  }
  return kNotFound;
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

PointFound readPoint(const ViewerState& state, FieldMarker marker, ViewCoord& x, ViewCoord& y) {
  const LineBuffer& line = state.line;
  const int found = findMarker(line, marker.text);
  if (found == kNotFound) return PointFound::NoMarker;
  const int start = valueStart(line, found, marker.skip);
  x = wrapSub(parseDecimal(line.text + start), state.scroll.x);
  const int comma = findInLine(line, start, ',');
  if (comma == kNotFound) return PointFound::XOnly;
  y = wrapSub(parseDecimal(line.text + comma + 1), state.scroll.y);
  return PointFound::XAndY;
}

char* readValue(ViewerState& state, FieldMarker marker) {
  LineBuffer& line = state.line;
  const int found = findMarker(line, marker.text);
  if (found == kNotFound) return nullptr;
  const int start = valueStart(line, found, marker.skip);
  const int quote = findInLine(line, start, '"');
  if (quote != kNotFound) line.text[quote] = '\0';
  return line.text + start;
}
