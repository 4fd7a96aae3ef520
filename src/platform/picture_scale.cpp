#include "platform/picture_scale.h"

#include <algorithm>
#include <cstring>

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

void scaleRow(const Surface& screen, const AxisScale& columns, const AxisScale& rows, int row,
              std::uint64_t* sums, std::uint32_t* out) {
  const int width = static_cast<int>(columns.first.size()) - 1;
  std::memset(sums, 0, sizeof(std::uint64_t) * 3 * static_cast<std::size_t>(width));
  for (int r = rows.first[static_cast<std::size_t>(row)]; r < rows.first[static_cast<std::size_t>(row) + 1]; ++r) {
    const AxisScale::Tap& rowTap = rows.taps[static_cast<std::size_t>(r)];
    const std::uint8_t* pixels = rowOf(screen, rowTap.source);
    for (int x = 0; x < width; ++x) {
      std::uint64_t* sum = sums + 3 * x;
      for (int c = columns.first[static_cast<std::size_t>(x)]; c < columns.first[static_cast<std::size_t>(x) + 1]; ++c) {
        const AxisScale::Tap& columnTap = columns.taps[static_cast<std::size_t>(c)];
        const std::uint64_t weight = static_cast<std::uint64_t>(rowTap.weight) * columnTap.weight;
        const std::uint32_t rgb = kEgaPalette[pixels[columnTap.source] & 15];
        sum[0] += weight * (rgb >> 16 & 0xFF);
        sum[1] += weight * (rgb >> 8 & 0xFF);
        sum[2] += weight * (rgb & 0xFF);
      }
    }
  }
  // Rounded to the nearest level, halves up.
  const std::uint64_t area = columns.total * rows.total;
  for (int x = 0; x < width; ++x) {
    const std::uint64_t* sum = sums + 3 * x;
    out[x] = static_cast<std::uint32_t>((sum[0] + area / 2) / area << 16 | (sum[1] + area / 2) / area << 8 |
                                        (sum[2] + area / 2) / area);
  }
}
