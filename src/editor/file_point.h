#pragma once

// A point of a drawing back to the file's coordinates (a port of a turned
// shape): rounded, and wrapped modulo 2^32 as the file's coordinates are,
// without undefined behaviour for points just past the 32-bit range.

#include <cmath>
#include <cstdint>

#include "model/model.h"
#include "render/drawing.h"

inline std::int32_t wrappedCoordinate(double value) {
  // Points lie within a few thousand units of a 32-bit location: 64 bits hold them.
  const auto whole = static_cast<std::uint64_t>(std::llround(value));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(whole));
}

inline FilePoint wrappedFilePoint(Point p) { return {wrappedCoordinate(p.x), wrappedCoordinate(p.y)}; }
