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
  const char* found = std::strstr(text, marker.text);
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
  char* found = std::strstr(text, marker.text);
  if (!found) return nullptr;
  char* start = valueStart(found, marker.skip);
  if (char* quote = std::strchr(start, '"')) *quote = '\0';
  return start;
}
