#include "graphics/line_fan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/drawing_record.h"
#include "graphics/raster.h"

// A fan can have 32765 lines. Drawn one by one, the long ones put thousands
// of pixels each on the screen, mostly the same pixels. Every line with a
// length L (along the axis the ends step on) above the 10 pixels across is a
// line whose pixel i, counted from the fan point, lies
// floor((2 * i * 10 + L) / (2 * L)) pixels across from it (the rule of
// `line`). So the fan's pixels are, for each step i and each offset v of
// 0..10, whether any line of length L >= i has that offset at i; with the
// lengths counted in a table, that is one lookup.

namespace {

constexpr int kAcross = 10;
constexpr std::int32_t kFewLines = 64;      // so few are simply drawn
constexpr std::int32_t kMostLines = 65535;  // the counts fit 16 bits
// Lengths matter up to 2 * 10 * the farthest step on a screen, which is
// below 65536 steps from any 16-bit point.
constexpr int kLengthLimit = 2 * kAcross * 65536;

struct Point16 {
  std::int16_t x, y;
};

std::int16_t add16(std::int16_t a, std::int32_t b) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b)));
}

Point16 endOf(const LineFan& fan, std::int32_t k) {
  return {add16(fan.firstEndX, fan.stepX * k), add16(fan.firstEndY, fan.stepY * k)};
}

// The fan as the fast path sees it: ends stepping along the major axis, 10 across.
struct Axes {
  bool alongX;     // the ends lie on one row and step along x
  int start;       // the fan point on the major axis
  int across;      // the fan point on the other axis
  int screenEnd;   // the last screen position on the major axis
  int acrossSign;  // which side the ends lie on
};

// Line lengths going one way along the axis: how many lines have each length
// (as running totals, up to `used`), and the longest.
struct LengthTable {
  std::uint16_t atMost[kLengthLimit + 1];  // lines with length <= n
  int used;
  int longest;
};

int linesBetween(const LengthTable& table, int low, int high) {
  high = std::min(high, table.used);
  if (low > high) return 0;
  return table.atMost[high] - (low > 0 ? table.atMost[low - 1] : 0);
}

// Whether some line of length >= step is `offset` pixels across at that step.
bool anyLineAt(const LengthTable& table, int step, int offset) {
  const int twice = 2 * step * kAcross;
  if (offset == 0) return table.longest > twice;  // 2id < L, and then L >= i too
  const int low = std::max({twice / (2 * offset + 1) + 1, step, kAcross + 1});
  const int high = twice / (2 * offset - 1);
  return linesBetween(table, low, high) > 0;
}

template <typename Store>
void plotAt(const Store& store, const Axes& axes, long long major, long long across, std::uint8_t colour) {
  if (axes.alongX) plot(store, major, across, colour);
  else plot(store, across, major, colour);
}

// The pixels of all long lines going `direction` (+1 or -1) along the axis.
template <typename Store>
void drawLongLines(const Store& store, const Axes& axes, const LengthTable& table, int direction,
                   std::uint8_t colour) {
  const int firstStep = std::max(0, direction > 0 ? -axes.start : axes.start - axes.screenEnd);
  const int lastStep = std::min(table.longest, direction > 0 ? axes.screenEnd - axes.start : axes.start);
  for (int step = firstStep; step <= lastStep; ++step) {
    for (int offset = 0; offset <= kAcross; ++offset) {
      if (anyLineAt(table, step, offset)) {
        plotAt(store, axes, axes.start + direction * step, axes.across + axes.acrossSign * offset, colour);
      }
    }
  }
}

void drawEachLine(Surface& screen, const LineFan& fan) {
  for (std::int32_t k = 0; k < fan.count; ++k) {
    const Point16 end = endOf(fan, k);
    line(screen, fan.fromX, fan.fromY, end.x, end.y);
  }
}

// The fast path's view of the fan, or false when its ends do not lie in a
// row or column 10 pixels across from the point.
bool axesOf(const Surface& screen, const LineFan& fan, Axes& axes) {
  if ((fan.stepX == 0) == (fan.stepY == 0)) return false;
  axes.alongX = fan.stepX != 0;
  const int acrossOffset = axes.alongX ? fan.firstEndY - fan.fromY : fan.firstEndX - fan.fromX;
  if (std::abs(acrossOffset) != kAcross) return false;
  axes.start = axes.alongX ? fan.fromX : fan.fromY;
  axes.across = axes.alongX ? fan.fromY : fan.fromX;
  axes.screenEnd = (axes.alongX ? screen.width : screen.height) - 1;
  axes.acrossSign = acrossOffset < 0 ? -1 : 1;
  return true;
}

// Counts the long lines' lengths into the tables; draws the short ones,
// which may step along the other axis.
void countLengths(Surface& screen, const LineFan& fan, const Axes& axes, LengthTable (&tables)[2]) {
  const int farthest = std::max(std::abs(axes.start), std::abs(axes.screenEnd - axes.start));
  for (LengthTable& table : tables) {
    table.used = std::min(kLengthLimit, 2 * kAcross * farthest + 1);
    std::memset(table.atMost, 0, sizeof table.atMost[0] * static_cast<std::size_t>(table.used + 1));
    table.longest = 0;
  }
  for (std::int32_t k = 0; k < fan.count; ++k) {
    const Point16 end = endOf(fan, k);
    const int length = (axes.alongX ? end.x : end.y) - axes.start;
    if (std::abs(length) <= kAcross) {
      line(screen, fan.fromX, fan.fromY, end.x, end.y);
      continue;
    }
    LengthTable& table = tables[length > 0 ? 0 : 1];
    table.longest = std::max(table.longest, std::abs(length));
    ++table.atMost[std::min(std::abs(length), table.used)];
  }
  for (LengthTable& table : tables) {
    for (int n = 1; n <= table.used; ++n) {
      table.atMost[n] = static_cast<std::uint16_t>(table.atMost[n] + table.atMost[n - 1]);
    }
  }
}

void drawFan(Surface& screen, const LineFan& fan) {
  Axes axes;
  if (fan.count <= kFewLines || fan.count > kMostLines || !axesOf(screen, fan, axes)) {
    drawEachLine(screen, fan);
    return;
  }
  static LengthTable tables[2];  // going forwards, going backwards along the axis
  countLengths(screen, fan, axes, tables);
  const std::uint8_t colour = screen.drawColor;
  onPixelStore(screen, [&](const auto& store) {
    drawLongLines(store, axes, tables[0], 1, colour);
    drawLongLines(store, axes, tables[1], -1, colour);
  });
}

// Each line of the fan is a shape of its own; the pixels are then drawn as
// without a record, so recording adds no cost per pixel.
void recordFan(Surface& screen, const LineFan& fan) {
  for (std::int32_t k = 0; k < fan.count; ++k) {
    const Point16 end = endOf(fan, k);
    recordLine(screen, fan.fromX, fan.fromY, end.x, end.y);
  }
}

}  // namespace

void drawLineFan(Surface& screen, const LineFan& fan) {
  DrawingRecord* const record = screen.record;
  if (record != nullptr) {
    recordFan(screen, fan);
    screen.record = nullptr;
  }
  drawFan(screen, fan);
  screen.record = record;
}
