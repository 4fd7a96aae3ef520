#include "schematic/splitter_fan.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/surface.h"

// A fan can have 32765 branches. Drawn one by one, the long ones put hundreds
// of pixels each on the screen, mostly the same pixels. Every branch with a
// length L (along the stepping axis) above the 10 pixels across is a line whose
// pixel i, counted from the fan point, lies floor((2 * i * 10 + L) / (2 * L))
// pixels across from it (the rule of `line`). So the fan's pixels are, for each
// step i and each offset v of 0..10, whether any branch of length L >= i has
// that offset at i; with the lengths counted in a table, that is one lookup.

namespace {

constexpr int kAcross = 10;              // every branch end lies this far across
constexpr int kLengthLimit = 16384;      // lengths counted one by one below this
constexpr std::int32_t kFewBranches = 64;  // so few are simply drawn

struct Point16 {
  std::int16_t x, y;
};

Point16 branchEnd(const SplitterFan& fan, std::int32_t k) {
  const ViewCoord x = wrapAdd(fan.firstEndX, fan.stepX * (k - 1));
  const ViewCoord y = wrapAdd(fan.firstEndY, fan.stepY * (k - 1));
  return {low16(x), low16(y)};
}

// The branch lengths going one way along the axis: how many branches have each
// length below the limit (as running totals), and the longest.
struct LengthTable {
  std::uint16_t atMost[kLengthLimit + 1];  // branches with length <= n
  int longest;
};

// Branches of lengths in [low, high], high below the limit.
int branchesBetween(const LengthTable& table, int low, int high) {
  if (low > high) return 0;
  return table.atMost[high] - (low > 0 ? table.atMost[low - 1] : 0);
}

// Whether some branch of length >= step is `offset` pixels across at that step.
bool anyBranchAt(const LengthTable& table, int step, int offset) {
  const int twice = 2 * step * kAcross;
  if (offset == 0) return table.longest > twice;  // 2id < L, and then L >= i too
  const int low = std::max({twice / (2 * offset + 1) + 1, step, kAcross + 1});
  const int high = twice / (2 * offset - 1);
  return branchesBetween(table, low, high) > 0;
}

void plot(Surface& screen, const SplitterFan& fan, int major, int across) {
  const int x = fan.stepsAlongX ? major : across;
  const int y = fan.stepsAlongX ? across : major;
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
  line(screen, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(x),
       static_cast<std::int16_t>(y));
}

// The pixels of all long branches going `direction` (+1 or -1) along the axis.
void drawLongBranches(Surface& screen, const SplitterFan& fan, const LengthTable& table, int direction,
                      int acrossDirection) {
  const int start = fan.stepsAlongX ? fan.fanX : fan.fanY;
  const int across = fan.stepsAlongX ? fan.fanY : fan.fanX;
  const int screenEnd = fan.stepsAlongX ? kScreenWidth - 1 : kScreenHeight - 1;
  const int firstStep = std::max(0, direction > 0 ? -start : start - screenEnd);
  const int lastStep = std::min(table.longest, direction > 0 ? screenEnd - start : start);
  for (int step = firstStep; step <= lastStep; ++step) {
    for (int offset = 0; offset <= kAcross; ++offset) {
      if (anyBranchAt(table, step, offset)) plot(screen, fan, start + direction * step, across + acrossDirection * offset);
    }
  }
}

// Lengths are looked up only up to 2 * 10 * (the last step on the screen).
bool tableCovers(const SplitterFan& fan) {
  const int start = fan.stepsAlongX ? fan.fanX : fan.fanY;
  const int screenEnd = fan.stepsAlongX ? kScreenWidth - 1 : kScreenHeight - 1;
  const int farthest = std::max(std::abs(start), std::abs(screenEnd - start));
  return 2 * kAcross * farthest < kLengthLimit;
}

void drawEachBranch(Surface& screen, const SplitterFan& fan) {
  for (std::int32_t k = 1; k <= fan.branchCount; ++k) {
    const Point16 end = branchEnd(fan, k);
    line(screen, fan.fanX, fan.fanY, end.x, end.y);
  }
}

}  // namespace

void drawSplitterFan(Surface& screen, const SplitterFan& fan) {
  if (fan.branchCount <= kFewBranches || !tableCovers(fan)) {
    drawEachBranch(screen, fan);
    return;
  }
  const Point16 firstEnd = branchEnd(fan, 1);
  const int firstAcross = fan.stepsAlongX ? firstEnd.y - fan.fanY : firstEnd.x - fan.fanX;
  if (std::abs(firstAcross) != kAcross) {
    drawEachBranch(screen, fan);
    return;
  }
  const int acrossDirection = firstAcross < 0 ? -1 : 1;
  static LengthTable tables[2];  // going forwards, going backwards along the axis
  for (LengthTable& table : tables) {
    std::memset(table.atMost, 0, sizeof table.atMost);
    table.longest = 0;
  }
  const int start = fan.stepsAlongX ? fan.fanX : fan.fanY;
  for (std::int32_t k = 1; k <= fan.branchCount; ++k) {
    const Point16 end = branchEnd(fan, k);
    const int length = (fan.stepsAlongX ? end.x : end.y) - start;
    if (std::abs(length) <= kAcross) {  // short ones may step along the other axis
      line(screen, fan.fanX, fan.fanY, end.x, end.y);
      continue;
    }
    LengthTable& table = tables[length > 0 ? 0 : 1];
    table.longest = std::max(table.longest, std::abs(length));
    ++table.atMost[std::min(std::abs(length), kLengthLimit)];
  }
  for (LengthTable& table : tables) {
    for (int n = 1; n <= kLengthLimit; ++n) table.atMost[n] = static_cast<std::uint16_t>(table.atMost[n] + table.atMost[n - 1]);
  }
  drawLongBranches(screen, fan, tables[0], 1, acrossDirection);
  drawLongBranches(screen, fan, tables[1], -1, acrossDirection);
}
