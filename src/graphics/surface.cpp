#include "graphics/surface.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/display.h"

namespace {

constexpr int kMaxX = kScreenWidth - 1;
constexpr int kMaxY = kScreenHeight - 1;

bool onScreen(int x, int y) { return x >= 0 && x <= kMaxX && y >= 0 && y <= kMaxY; }

std::uint8_t colourIndex(int colour) { return static_cast<std::uint8_t>(colour & 15); }

// Fills the inclusive box, already normalised, with the part that is on screen.
void fillBox(Surface& screen, int left, int top, int right, int bottom, std::uint8_t colour) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, kMaxX);
  bottom = std::min(bottom, kMaxY);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) screen.pixels[y][x] = colour;
  }
}

// floor(a / b) and ceil(a / b) for b > 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

// One axis of a line: coordinate(i) = start + step * i, kept within 0..limit.
struct Axis {
  std::int64_t start;
  int step;  // +1 or -1
  int limit;
};

// The values of k for which axis.start + axis.step * k lies on the screen.
void visibleSteps(const Axis& axis, std::int64_t& lo, std::int64_t& hi) {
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
void drawWalk(Surface& screen, const Walk& walk, std::uint8_t colour) {
  std::int64_t first = 0;
  std::int64_t last = 0;
  visibleSteps(walk.major, first, last);
  first = std::max<std::int64_t>(first, 0);
  last = std::min(last, walk.length);
  clipMinor(walk, first, last);
  if (first > last) return;
  const std::int64_t twiceLength = 2 * walk.length;
  const std::int64_t numerator = 2 * first * walk.rise + walk.length;
  int minor = static_cast<int>(walk.minor.start + walk.minor.step * (numerator / twiceLength));
  std::int64_t error = numerator % twiceLength;
  int major = static_cast<int>(walk.major.start + walk.major.step * first);
  for (std::int64_t i = first; i <= last; ++i) {
    if (walk.yMajor) screen.pixels[major][minor] = colour;
    else screen.pixels[minor][major] = colour;
    major += walk.major.step;
    error += 2 * walk.rise;
    if (error >= twiceLength) {
      error -= twiceLength;
      minor += walk.minor.step;
    }
  }
}

}  // namespace

void registerfarbgidriver(Surface&) {
  // The screen lives in memory; there is no driver to register.
}

void initgraph(Surface& screen, std::int16_t, std::int16_t, const char*) {
  std::memset(screen.pixels, 0, sizeof screen.pixels);
  screen.drawColor = 15;
  screen.fillColor = 15;
  screen.fillPattern = 1;
  screen.isOpen = true;
  screen.wasOpened = true;
  if (screen.display != nullptr) screen.display->open(screen);
}

std::int16_t getmaxx(const Surface&) { return kMaxX; }
std::int16_t getmaxy(const Surface&) { return kMaxY; }

void setcolor(Surface& screen, std::int16_t color) { screen.drawColor = colourIndex(color); }

// Only the solid pattern is ever used; bar draws every pattern solid.
void setfillstyle(Surface& screen, std::int16_t pattern, std::int16_t color) {
  screen.fillPattern = pattern;
  screen.fillColor = colourIndex(color);
}

void bar(Surface& screen, std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  fillBox(screen, std::min(left, right), std::min(top, bottom), std::max(left, right),
          std::max(top, bottom), screen.fillColor);
}

void line(Surface& screen, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if (x1 == x2 || y1 == y2) {  // straight lines are plain boxes
    fillBox(screen, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2),
            screen.drawColor);
    return;
  }
  const int dx = std::abs(x2 - x1);
  const int dy = std::abs(y2 - y1);
  const Axis xAxis{x1, x2 > x1 ? 1 : -1, kMaxX};
  const Axis yAxis{y1, y2 > y1 ? 1 : -1, kMaxY};
  const Walk walk = dx >= dy ? Walk{xAxis, yAxis, dx, dy, false} : Walk{yAxis, xAxis, dy, dx, true};
  drawWalk(screen, walk, screen.drawColor);
}

void rectangle(Surface& screen, std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  line(screen, left, top, right, top);
  line(screen, right, top, right, bottom);
  line(screen, left, bottom, right, bottom);
  line(screen, left, top, left, bottom);
}

std::int16_t getpixel(const Surface& screen, std::int16_t x, std::int16_t y) {
  return onScreen(x, y) ? screen.pixels[y][x] : 0;
}

void closegraph(Surface& screen) {
  // The pixels stay: the last picture is still wanted after the screen closes.
  screen.isOpen = false;
  if (screen.display != nullptr) screen.display->close();
}
