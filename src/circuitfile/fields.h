#pragma once

#include <cstdint>

#include "circuitfile/line_buffer.h"

// A field marker and the number of characters from its start to the value,
// in the layout the editor writes (` loc="(` is skipped to reach x). Every
// marker ends in its only '=' and has at most 8 characters: it is found at
// the line's '=' signs and compared in one 8-byte step (`tail` under `tailMask`
// is the marker as the 8 bytes that end at its '=' read on a little-endian machine).
struct FieldMarker {
  const char* text;
  int length;
  int skip;
  std::uint64_t tail;
  std::uint64_t tailMask;
};

constexpr FieldMarker fieldMarker(const char* text, int skip) {
  int length = 0;
  while (text[length] != '\0') ++length;
  std::uint64_t tail = 0;
  for (int i = 0; i < length; ++i) {
    tail |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * (8 - length + i));
  }
  return {text, length, skip, tail, ~std::uint64_t{0} << (8 * (8 - length))};
}

inline constexpr FieldMarker kLocationField = fieldMarker(" loc=", 7);
inline constexpr FieldMarker kFromField = fieldMarker(" from=", 8);
inline constexpr FieldMarker kToField = fieldMarker(" to=", 6);
inline constexpr FieldMarker kNameField = fieldMarker("name=", 6);
inline constexpr FieldMarker kValueField = fieldMarker(" val=", 6);

enum class PointFound { NoMarker, XOnly, XAndY };

// A point as the file gives it: x is read unless the marker is missing, y
// only when a comma follows.
struct FieldPoint {
  PointFound found;
  std::int32_t x, y;
};

// Leading white space, one optional sign, decimal digits modulo 2^32; 0 without digits.
std::int32_t parseDecimal(const char* position);

// Finds the marker in the line and reads "x,y" after it.
FieldPoint readPoint(const LineBuffer& line, const FieldMarker& marker);

// Two points, the first then the second, as two readPoint calls would, but
// with one walk over the line's '=' signs. The second is read only when the
// first has both coordinates; otherwise it is NoMarker.
struct FieldPointPair {
  FieldPoint first, second;
};
FieldPointPair readPointPair(const LineBuffer& line, const FieldMarker& first, const FieldMarker& second);

// The two ends of a wire line exactly as the editor writes it: four
// spaces, `<wire from="(X,Y)" to="(X,Y)"/>` and nothing after, each number an
// optional '-' and 1 to 7 digits. For such a line the result is what the
// markers and readPointPair(line, kFromField, kToField) give; any other line
// returns false and goes the general way. Most lines of a real file are wires
// of this form.
bool readEditorWire(const LineBuffer& line, FieldPointPair& ends);

// A component line exactly as the editor writes it: four spaces,
// `<comp lib="L" loc="(X,Y)" name="NAME">` or the same ending in `/>`, and
// nothing after; L one or more digits, each number an optional '-' and 1 to
// 7 digits, NAME without a double quote. For such a line `location` is what
// readPoint(line, kLocationField) gives, and `name` the index of NAME: every
// other `name="` in the line can only be followed by the `>` or `/>` that
// ends it. Any other line returns false and goes the general way.
struct EditorComponent {
  FieldPoint location;
  int name;
};
bool readEditorComponent(const LineBuffer& line, EditorComponent& component);

// Finds the marker and returns the text after it, ended in place at the next
// double quote; null when the marker is missing.
char* readValue(LineBuffer& line, const FieldMarker& marker);
