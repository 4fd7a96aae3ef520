#pragma once

#include <cstdint>

// A screen coordinate: file coordinate minus the scroll offset. It is signed
// 32-bit and all arithmetic on it wraps modulo 2^32, as the old viewer's did;
// the graphics receive its low 16 bits. These helpers spell that out without
// signed overflow.
using ViewCoord = std::int32_t;

constexpr ViewCoord wrapAdd(ViewCoord a, std::int32_t b) {
  return static_cast<ViewCoord>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr ViewCoord wrapSub(ViewCoord a, std::int32_t b) {
  return static_cast<ViewCoord>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// The low 16 bits, two's complement, no saturation.
constexpr std::int16_t low16(ViewCoord v) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(v)));
}

// A figure's offset from its anchor, added in 16 bits.
constexpr std::int16_t add16(std::int16_t a, std::int32_t offset) {
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(offset)));
}

struct ViewPoint {
  ViewCoord x, y;
};
