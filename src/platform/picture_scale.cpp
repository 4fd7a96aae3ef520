#include "platform/picture_scale.h"

#include <algorithm>
#include <cstring>

namespace {

// Screen row `source` scaled across: three weighted sums for each window column.
const std::uint32_t* scaledAcross(const Surface& screen, const AxisScale& columns, int source, ScaleWork& work) {
  for (int slot = 0; slot < 2; ++slot) {
    if (work.acrossRow[slot] == source) return work.across[slot].data();
  }
  const int slot = work.older;
  work.older = 1 - slot;
  work.acrossRow[slot] = source;
  std::uint32_t* sums = work.across[slot].data();
  const std::uint8_t* pixels = rowOf(screen, source);
  const std::size_t width = columns.first.size() - 1;
  for (std::size_t x = 0; x < width; ++x) {
    std::uint32_t red = 0, green = 0, blue = 0;
    for (int c = columns.first[x]; c < columns.first[x + 1]; ++c) {
      const AxisScale::Tap& tap = columns.taps[static_cast<std::size_t>(c)];
      const std::uint32_t rgb = kEgaPalette[pixels[tap.source] & 15];
      red += tap.weight * (rgb >> 16 & 0xFF);
      green += tap.weight * (rgb >> 8 & 0xFF);
      blue += tap.weight * (rgb & 0xFF);
    }
    sums[3 * x] = red;
    sums[3 * x + 1] = green;
    sums[3 * x + 2] = blue;
  }
  return sums;
}

// sum / area rounded to the nearest level, halves up; the quotient is at most
// 255, and a double's estimate of it is off by one at most.
std::uint32_t level(std::uint64_t sum, std::uint64_t area, double reciprocal) {
  const std::uint64_t rounded = sum + area / 2;
  auto quotient = static_cast<std::uint64_t>(static_cast<double>(rounded) * reciprocal);
  if (quotient * area > rounded) --quotient;
  else if ((quotient + 1) * area <= rounded) ++quotient;
  return static_cast<std::uint32_t>(quotient);
}

}  // namespace

// In units where a window pixel is source * factor long and a repeated screen
// pixel factor * shown long, window pixel t covers [t * source * factor,
// (t + 1) * source * factor) and screen pixel s covers [s * factor * shown,
// (s + 1) * factor * shown): the weights are the overlaps, whole numbers.
void makeAxisScale(AxisScale& scale, int source, int shown) {
  const std::uint64_t factor = static_cast<std::uint64_t>(std::max(1, shown / source));
  const std::uint64_t windowPixel = static_cast<std::uint64_t>(source) * factor;
  const std::uint64_t screenPixel = factor * static_cast<std::uint64_t>(shown);
  scale.taps.clear();
  scale.first.assign(static_cast<std::size_t>(shown) + 1, 0);
  scale.total = windowPixel;
  for (int t = 0; t < shown; ++t) {
    scale.first[static_cast<std::size_t>(t)] = static_cast<int>(scale.taps.size());
    const std::uint64_t start = static_cast<std::uint64_t>(t) * windowPixel;
    const std::uint64_t end = start + windowPixel;
    for (std::uint64_t s = start / screenPixel; s * screenPixel < end; ++s) {
      const std::uint64_t overlap = std::min(end, (s + 1) * screenPixel) - std::max(start, s * screenPixel);
      scale.taps.push_back({static_cast<int>(s), static_cast<std::uint32_t>(overlap)});
    }
  }
  scale.first[static_cast<std::size_t>(shown)] = static_cast<int>(scale.taps.size());
}

void startScaling(ScaleWork& work, int width) {
  for (int slot = 0; slot < 2; ++slot) {
    work.across[slot].resize(3 * static_cast<std::size_t>(width));
    work.acrossRow[slot] = -1;
  }
  work.sums.resize(3 * static_cast<std::size_t>(width));
}

void scaleRow(const Surface& screen, const AxisScale& columns, const AxisScale& rows, int row, ScaleWork& work,
              std::uint32_t* out) {
  const std::size_t width = columns.first.size() - 1;
  std::uint64_t* sums = work.sums.data();
  std::memset(sums, 0, sizeof(std::uint64_t) * 3 * width);
  for (int r = rows.first[static_cast<std::size_t>(row)]; r < rows.first[static_cast<std::size_t>(row) + 1]; ++r) {
    const AxisScale::Tap& tap = rows.taps[static_cast<std::size_t>(r)];
    const std::uint32_t* across = scaledAcross(screen, columns, tap.source, work);
    for (std::size_t i = 0; i < 3 * width; ++i) sums[i] += static_cast<std::uint64_t>(tap.weight) * across[i];
  }
  const std::uint64_t area = columns.total * rows.total;
  const double reciprocal = 1.0 / static_cast<double>(area);
  for (std::size_t x = 0; x < width; ++x) {
    out[x] = level(sums[3 * x], area, reciprocal) << 16 | level(sums[3 * x + 1], area, reciprocal) << 8 |
             level(sums[3 * x + 2], area, reciprocal);
  }
}
