/*
 * Opens dense and sparse surfaces and draws bars, lines and rectangles on them in 16 colours. A
 * surface must be opened before it is drawn on; opening sets its size and both colours. A drawing
 * operation first enters itself in the surface's record, if there is one, and then writes its
 * pixels through onPixelStore, which picks the dense or the sparse store. Straight lines become
 * boxes, and the others become a Walk that is clipped before its first pixel.
 */
#include "graphics/surface.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "graphics/drawing_record.h"
#include "graphics/raster.h"

namespace {

// Keeps the low four bits, so any number gives a valid colour: 17 becomes 1 and -1 becomes 15.
std::uint8_t colourIndex(int colour) { return static_cast<std::uint8_t>(colour & 15); }

// floor(a / b) and ceil(a / b) for b > 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// C++ division rounds towards zero, hence the detour: ceilDiv(7, 2) is -floorDiv(-7, 2) = 4.
std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

// One axis of a line: coordinate(i) = start + step * i, kept within 0..limit.
struct Axis {
  std::int64_t start;
  int step;  // +1 or -1
  // The last coordinate on the screen, not the size.
  int limit;
};

// The values of k for which axis.start + axis.step * k lies on the screen.
void visibleSteps(const Axis& axis, std::int64_t& lo, std::int64_t& hi) {
  // Starting at -5 with step +1 and limit 639, k runs from 5 to 644; starting at 700 with step -1,
  // from 61 to 700. The range ignores the line's length, and drawWalk cuts it to that.
  if (axis.step > 0) {
    lo = -axis.start;
    hi = axis.limit - axis.start;
  } else {
    lo = axis.start - axis.limit;
    hi = axis.start;
  }
}

// A line in major/minor terms: pixel i (0..length) is at major step i and minor
// step floor((2 * i * rise + length) / (2 * length)), with rise <= length.
struct Walk {
  // For length 4 and rise 2 the minor steps are floor((4 * i + 4) / 8), which is 0, 1, 1, 2, 2.
  // The length must not be 0, as it is a divisor.
  Axis major;
  Axis minor;
  std::int64_t length;
  std::int64_t rise;
  bool yMajor;
};

// Narrows [first, last] to the pixels whose minor coordinate is on screen. The
// minor step grows monotonically with i, so the visible pixels form one range.
void clipMinor(const Walk& walk, std::int64_t& first, std::int64_t& last) {
  std::int64_t qlo = 0;
  std::int64_t qhi = 0;
  visibleSteps(walk.minor, qlo, qhi);
  // A flat line stays at minor step 0, so it is visible as a whole or not at all. It must leave
  // here, since the divisions below are by 2 * rise.
  if (walk.rise == 0) {
    if (qlo > 0 || qhi < 0) last = first - 1;
    return;
  }
  const std::int64_t twiceLength = 2 * walk.length;
  // minorStep(i) >= qlo  <=>  2*i*rise >= 2*length*qlo - length
  first = std::max(first, ceilDiv(twiceLength * qlo - walk.length, 2 * walk.rise));
  // minorStep(i) <= qhi  <=>  2*i*rise <= 2*length*(qhi + 1) - length - 1
  last = std::min(last, floorDiv(twiceLength * (qhi + 1) - walk.length - 1, 2 * walk.rise));
}

// Steps only over the visible pixels, carrying the error term the unclipped
// line has there, so the result is pixel for pixel the unclipped line.
template <typename Store>
void drawWalk(const Store& store, const Walk& walk, std::uint8_t colour) {
  std::int64_t first = 0;
  std::int64_t last = 0;
  visibleSteps(walk.major, first, last);
  // Pixels before the start or past the end of the line do not exist, even where the screen has
  // room.
  first = std::max<std::int64_t>(first, 0);
  last = std::min(last, walk.length);
  clipMinor(walk, first, last);
  if (first > last) return;
  const std::int64_t twiceLength = 2 * walk.length;
  // Quotient and remainder give the state at `first` without walking there: with length 4, rise 2
  // and first 3, 16 / 8 gives minor step 2 and error 0.
  const std::int64_t numerator = 2 * first * walk.rise + walk.length;
  std::int64_t minor = walk.minor.start + walk.minor.step * (numerator / twiceLength);
  std::int64_t error = numerator % twiceLength;
  std::int64_t major = walk.major.start + walk.major.step * first;
  for (std::int64_t i = first; i <= last; ++i) {
    if (walk.yMajor) plot(store, minor, major, colour);
    else plot(store, major, minor, colour);
    major += walk.major.step;
    error += 2 * walk.rise;
    // One subtraction is enough: the error was below twiceLength, and 2 * rise is at most
    // twiceLength.
    if (error >= twiceLength) {
      error -= twiceLength;
      minor += walk.minor.step;
    }
  }
}

void drawLine(Surface& screen, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  const std::uint8_t colour = screen.drawColor;
  // This also takes the single point, and it keeps length and rise above 0 for the walk.
  if (x1 == x2 || y1 == y2) {  // straight lines are plain boxes
    onPixelStore(screen, [&](const auto& store) { fillBox(store, x1, y1, x2, y2, colour); });
    return;
  }
  // The subtraction is done in int, so ends up to 65535 apart do not overflow.
  const int dx = std::abs(x2 - x1);
  const int dy = std::abs(y2 - y1);
  const Axis xAxis{x1, x2 > x1 ? 1 : -1, screen.width - 1};
  const Axis yAxis{y1, y2 > y1 ? 1 : -1, screen.height - 1};
  // The longer axis leads, which keeps rise <= length. The walk starts at (x1, y1), and halves
  // round away from it, so direction matters: (0,0) to (2,1) passes (1,1), but (2,1) to (0,0)
  // passes (1,0). Swapping the ends would change pictures.
  const Walk walk = dx >= dy ? Walk{xAxis, yAxis, dx, dy, false} : Walk{yAxis, xAxis, dy, dx, true};
  onPixelStore(screen, [&](const auto& store) { drawWalk(store, walk, colour); });
}

// The black of a screen just opened, as the record's first shape.
void recordOpenedScreen(Surface& screen) {
  clearRecord(*screen.record);
  screen.record->shapes.push_back({ShapeKind::Bar, 15, 0, 0, 0, screen.width - 1, screen.height - 1, 0, 0});
}

// The new memory is not initialised, so the caller must fill it. On failure the old pixels are
// gone and the size is 0 x 0, which makes the clipping reject every pixel.
bool allocatePixels(Surface& screen, ScreenSize size) {
  const std::size_t count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
  screen.memory.reset(new (std::nothrow) std::uint8_t[count]);
  screen.pixels = screen.memory.get();
  screen.width = screen.pixels ? size.width : 0;
  screen.height = screen.pixels ? size.height : 0;
  return screen.pixels != nullptr;
}

}  // namespace

bool initgraph(Surface& screen, ScreenSize size) {
  // A refused size leaves the surface as it was.
  if (!isValidScreenSize(size)) return false;
  // onPixelStore takes the tiles whenever there are any, so they must go before the dense pixels
  // count.
  screen.tiles.reset();
  // A surface that was sparse has null `pixels`, so it allocates even at an equal size.
  const bool sameSize = screen.pixels != nullptr && screen.width == size.width && screen.height == size.height;
  if (!sameSize && !allocatePixels(screen, size)) return false;
  std::memset(screen.pixels, 0, static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
  screen.drawColor = 15;
  screen.fillColor = 15;
  // Comes after the size is set, because the recorded bar takes its corners from it.
  if (screen.record != nullptr) recordOpenedScreen(screen);
  return true;
}

// The source must be dense, as its `pixels` are read directly, and must not be the target, which
// initgraph blanks before the copy.
bool copySurface(Surface& target, const Surface& source) {
  if (!initgraph(target, {source.width, source.height})) return false;
  std::memcpy(target.pixels, source.pixels,
              static_cast<std::size_t>(source.width) * static_cast<std::size_t>(source.height));
  target.drawColor = source.drawColor;
  target.fillColor = source.fillColor;
  return true;
}

// `source` must be another surface than `screen`, whose tiles are dropped before the copy. The
// window starts at (left, top) of the source and has the size of the new screen.
bool initgraphFromSparse(Surface& screen, ScreenSize size, const Surface& source, int left, int top) {
  if (!isValidScreenSize(size) || !source.tiles) return false;
  screen.tiles.reset();
  const bool sameSize = screen.pixels != nullptr && screen.width == size.width && screen.height == size.height;
  if (!sameSize && !allocatePixels(screen, size)) return false;
  // Writes every pixel of the window, so new memory needs no clearing first.
  copyTilePixels(*source.tiles, left, top, size.width, size.height, screen.pixels);
  screen.drawColor = source.drawColor;
  screen.fillColor = source.fillColor;
  // Without a record in the source the old one is emptied, so that it does not describe the former
  // picture.
  if (screen.record != nullptr) {
    if (source.record != nullptr) cropRecord(*screen.record, *source.record, screen, left, top);
    else clearRecord(*screen.record);
  }
  return true;
}

bool initSparseGraph(Surface& screen, ScreenSize size) {
  if (size.width < 1 || size.width > kMaxScreenSide || size.height < 1 || size.height > kMaxScreenSide) return false;
  // The dense pixels are freed first; a surface holds either these or tiles.
  screen.memory.reset();
  screen.pixels = nullptr;
  // Tiles already there are kept, so their pool serves the next drawing too.
  if (!screen.tiles) screen.tiles.reset(new (std::nothrow) SparseTiles);
  if (!screen.tiles || !openTiles(*screen.tiles, size.width, size.height, 0)) {
    // Leaves the surface closed, with neither tiles nor pixels and a size of 0 x 0.
    screen.tiles.reset();
    screen.width = screen.height = 0;
    return false;
  }
  screen.width = size.width;
  screen.height = size.height;
  screen.drawColor = 15;
  screen.fillColor = 15;
  return true;
}

std::int16_t getmaxx(const Surface& screen) { return static_cast<std::int16_t>(screen.width - 1); }
std::int16_t getmaxy(const Surface& screen) { return static_cast<std::int16_t>(screen.height - 1); }

void setcolor(Surface& screen, std::int16_t color) { screen.drawColor = colourIndex(color); }

// The second argument is ignored: bar always fills solid.
void setfillstyle(Surface& screen, std::int16_t, std::int16_t color) { screen.fillColor = colourIndex(color); }

// Uses the fill colour, not the drawing colour. Both corners belong to the bar and may come in any
// order.
void bar(Surface& screen, std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  if (screen.record != nullptr) recordBar(screen, left, top, right, bottom);
  const std::uint8_t colour = screen.fillColor;
  onPixelStore(screen, [&](const auto& store) { fillBox(store, left, top, right, bottom, colour); });
}

void line(Surface& screen, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if (screen.record != nullptr) recordLine(screen, x1, y1, x2, y2);
  drawLine(screen, x1, y1, x2, y2);
}

void rectangle(Surface& screen, std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  if (screen.record != nullptr) recordRectangle(screen, left, top, right, bottom);
  // Calls drawLine and not line, so that the record gets one rectangle and not four lines besides.
  // The corners are written twice in the same colour.
  drawLine(screen, left, top, right, top);
  drawLine(screen, right, top, right, bottom);
  drawLine(screen, left, bottom, right, bottom);
  drawLine(screen, left, top, left, bottom);
}

// Does no bounds check, so (x, y) must lie on the surface; getpixel takes any coordinates.
std::uint8_t pixelAt(const Surface& screen, int x, int y) {
  return onPixelStore(screen, [&](const auto& store) { return store.pixel(x, y); });
}

std::int16_t getpixel(const Surface& screen, std::int16_t x, std::int16_t y) {
  return onPixelStore(screen, [&](const auto& store) -> std::int16_t {
    // Off the surface the answer is 0, the same as for a black pixel.
    return holdsPixel(store, x, y) ? store.pixel(x, y) : 0;
  });
}
