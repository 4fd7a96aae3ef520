#include "circuitfile/fields.h"

#include <cstring>

#include "circuitfile/line_search.h"
#include "viewer/viewer_state.h"

namespace {

bool isBlank(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

int lengthOf(const char* text) {
  int length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

// The value starts `skip` characters after the marker, but never beyond the
// end of the line's text: a line cut right after a marker reads as empty
// there. The marker's own characters are not NUL; only those after it need a look.
int valueStart(const LineBuffer& line, int marker, int markerLength, int skip) {
  int p = marker + (skip < markerLength ? skip : markerLength);
  for (int i = markerLength; i < skip && line.text[p] != '\0'; ++i) ++p;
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

// Compared from the end: the letter right before the '=' tells most fields apart.
bool sameText(const char* a, const char* b, int length) {
  for (int i = length - 1; i >= 0; --i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// The index of the first occurrence of the marker (`length` characters) in the
// line, as strstr finds it. A field marker ends in its only '=', so its
// occurrences end at the line's '=' signs, in the same order: those few places
// are all that need a look.
int findMarker(const LineBuffer& line, const char* marker, int length) {
  if (length == 0 || marker[length - 1] != '=') {
    const char* found = std::strstr(line.text, marker);
    return found ? static_cast<int>(found - line.text) : kNotFound;
  }
  const int before = length - 1;
  const int equals = findInLine(line, 0, '=', [&](int index) {
    return index >= before && sameText(line.text + index - before, marker, before);
  });
  return equals == kNotFound ? kNotFound : equals - before;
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
  const int length = lengthOf(marker.text);
  const int found = findMarker(line, marker.text, length);
  if (found == kNotFound) return PointFound::NoMarker;
  const int start = valueStart(line, found, length, marker.skip);
  x = wrapSub(parseDecimal(line.text + start), state.scroll.x);
  const int comma = findInLine(line, start, ',');
  if (comma == kNotFound) return PointFound::XOnly;
  y = wrapSub(parseDecimal(line.text + comma + 1), state.scroll.y);
  return PointFound::XAndY;
}

char* readValue(ViewerState& state, FieldMarker marker) {
  LineBuffer& line = state.line;
  const int length = lengthOf(marker.text);
  const int found = findMarker(line, marker.text, length);
  if (found == kNotFound) return nullptr;
  const int start = valueStart(line, found, length, marker.skip);
  const int quote = findInLine(line, start, '"');
  if (quote != kNotFound) line.text[quote] = '\0';
  return line.text + start;
}
