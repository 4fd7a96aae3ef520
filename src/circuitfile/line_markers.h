#pragma once

#include "circuitfile/line_buffer.h"
#include "circuitfile/line_search.h"
#include "circuitfile/text_pattern.h"

// The marker texts that tell what a line of a circuit file is. Each is looked
// for as a plain, case-sensitive substring anywhere in the line's text.
inline constexpr char kCircuitMarker[] = "<circuit";
inline constexpr TextPattern kCircuitPattern = textPattern(kCircuitMarker);
inline constexpr TextPattern kComponentPattern = textPattern("<comp");
inline constexpr TextPattern kWirePattern = textPattern("<wire");
inline constexpr TextPattern kAttributePattern = textPattern("<a name");
inline constexpr TextPattern kEndCircuitPattern = textPattern("</circuit");

// Which markers a line holds, as bits.
enum MarkerBit : unsigned {
  kCircuitBit = 1u << 0,
  kWireBit = 1u << 1,
  kComponentBit = 1u << 2,
  kAttributeBit = 1u << 3,
  kEndCircuitBit = 1u << 4,
};

// Every marker begins with '<', so one walk over the '<' characters finds
// them all; at each, all five are compared at once.
inline unsigned findMarkers(const LineBuffer& line) {
  unsigned markers = 0;
  forEachBracket(line, [&](const char* p) {
    markers |= (startsWith(p, kCircuitPattern) ? kCircuitBit : 0u) | (startsWith(p, kWirePattern) ? kWireBit : 0u) |
               (startsWith(p, kComponentPattern) ? kComponentBit : 0u) |
               (startsWith(p, kAttributePattern) ? kAttributeBit : 0u) |
               (startsWith(p, kEndCircuitPattern) ? kEndCircuitBit : 0u);
  });
  return markers;
}

// Whether the line holds "<circuit": the only marker that matters outside
// the selected circuit.
inline bool holdsCircuitHeader(const LineBuffer& line) {
  return findMapped(line, line.brackets, 0, [&](int index) { return startsWith(line.text + index, kCircuitPattern); }) !=
         kNotFound;
}
