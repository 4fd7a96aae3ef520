#pragma once

// The values of the file's attributes that the model reads as numbers.

#include <string_view>

#include "model/model.h"

// "(x,y)" as the editor writes a location, spaces allowed around each part;
// each number wraps modulo 2^32 as the rest of the program's coordinates do.
bool parseFilePoint(std::string_view text, FilePoint& point);

// A bit width: a positive decimal number (spaces around it allowed).
bool parseWidth(std::string_view text, int& width);

// The decimal number at the start of [at, end) as std::from_chars reads a
// double (an optional minus, digits with or without a point, an exponent;
// no infinity or NaN): where it stops, or null when none starts there. The
// web page's C++ library has no std::from_chars for doubles.
const char* readDecimal(const char* at, const char* end, double& value);
