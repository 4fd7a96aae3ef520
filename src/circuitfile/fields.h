#pragma once

#include <cstdint>

#include "schematic/view_coord.h"

struct ViewerState;

// A field marker and the number of characters from its start to the value,
// in the layout the editor writes (` loc="(` is skipped to reach x).
struct FieldMarker {
  const char* text;
  int skip;
};

inline constexpr FieldMarker kLocationField = {" loc=", 7};
inline constexpr FieldMarker kFromField = {" from=", 8};
inline constexpr FieldMarker kToField = {" to=", 6};
inline constexpr FieldMarker kNameField = {"name=", 6};
inline constexpr FieldMarker kValueField = {" val=", 6};

enum class PointFound { NoMarker, XOnly, XAndY };

// Leading white space, one optional sign, decimal digits modulo 2^32; 0 without digits.
std::int32_t parseDecimal(const char* position);

// Finds the marker in the line and reads "x,y" after it, minus the scroll
// offset. Writes only the coordinates it found.
PointFound readPoint(const ViewerState& state, FieldMarker marker, ViewCoord& x, ViewCoord& y);

// Finds the marker and returns the text after it, ended in place at the next
// double quote; null when the marker is missing.
char* readValue(ViewerState& state, FieldMarker marker);
