/*
 * Turns a stroke's nominal width into drawn width and shift.
 */
#include "render/render.h"

#include <cmath>

StrokePlacement strokePlacement(double width, double scale, bool antialias) {
  const bool odd = std::lround(width) % 2 == 1;
  // Width 1 at scale 0.25 becomes 4.
  const double drawn = !antialias && width * scale < 1 ? 1 / scale : width;
  return {drawn, odd ? 0.5 : 0.0};
}
