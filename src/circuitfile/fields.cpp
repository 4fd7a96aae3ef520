#include "circuitfile/fields.h"

#include <cstring>

#include "viewer/viewer_state.h"

namespace {

bool isBlank(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// The value starts `skip` characters after the marker, but never beyond the
// end of the line's text: a line cut right after a marker reads as empty there.
template <typename Char>
Char* valueStart(Char* marker, int skip) {
  Char* p = marker;
  for (int i = 0; i < skip && *p != '\0'; ++i) ++p;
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

// The first occurrence of the marker in the text, as strstr finds it. A field
// marker ends in its only '=', so its occurrences end at the line's '=' signs,
// in the same order: those few places are all that need a look.
template <typename Char>
Char* findMarker(Char* text, const char* marker) {
  const std::size_t before = std::strlen(marker) - 1;
  if (marker[before] != '=') return std::strstr(text, marker);
  for (Char* equals = std::strchr(text, '='); equals; equals = std::strchr(equals + 1, '=')) {
    if (static_cast<std::size_t>(equals - text) >= before && std::memcmp(equals - before, marker, before) == 0) {
      return equals - before;
    }
  }
  return nullptr;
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
  const char* text = state.line.text;
  const char* found = findMarker(text, marker.text);
  if (!found) return PointFound::NoMarker;
  const char* start = valueStart(found, marker.skip);
  x = wrapSub(parseDecimal(start), state.scroll.x);
  const char* comma = std::strchr(start, ',');
  if (!comma) return PointFound::XOnly;
  y = wrapSub(parseDecimal(comma + 1), state.scroll.y);
  return PointFound::XAndY;
}

char* readValue(ViewerState& state, FieldMarker marker) {
  char* text = state.line.text;
  char* found = findMarker(text, marker.text);
  if (!found) return nullptr;
  char* start = valueStart(found, marker.skip);
  if (char* quote = std::strchr(start, '"')) *quote = '\0';
  return start;
}
