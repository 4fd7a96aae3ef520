#pragma once

// Sorting by bits of a 64-bit key, least significant digit first: a circuit
// of a million wires has millions of points to order by row and column, and
// a comparison sort of them cost a tenth of drawing its screen.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>
#include <vector>

#include "model/model.h"

// The unsigned number that orders as the signed coordinate does.
inline std::uint32_t orderedCoordinate(std::int32_t v) { return static_cast<std::uint32_t>(v) ^ 0x80000000u; }

// Sorts `items` by the bits [low, low + bits) of key(item), keeping the order
// of items whose keys are equal there. The key's bits above those must be
// zero. Digits of at most 11 bits, one pass each into `spare` (resized to
// `items`), a digit every item shares skipped.
template <typename Item, typename Key>
void radixSort(std::vector<Item>& items, std::vector<Item>& spare, Key key, int low, int bits) {
  constexpr int kMaxDigitBits = 11;
  if (bits <= 0 || items.size() < 2) return;
  const int passes = (bits + kMaxDigitBits - 1) / kMaxDigitBits, digitBits = (bits + passes - 1) / passes;
  const std::size_t buckets = std::size_t{1} << digitBits, mask = buckets - 1;
  std::vector<std::size_t> counts(static_cast<std::size_t>(passes) * buckets);
  for (const Item& item : items) {
    const std::uint64_t k = key(item) >> low;
    for (int pass = 0; pass < passes; ++pass) ++counts[pass * buckets + ((k >> (pass * digitBits)) & mask)];
  }
  spare.resize(items.size());
  for (int pass = 0; pass < passes; ++pass) {
    std::size_t* const count = counts.data() + pass * buckets;
    if (std::find(count, count + buckets, items.size()) != count + buckets) continue;
    std::exclusive_scan(count, count + buckets, count, std::size_t{0});
    const int shift = low + pass * digitBits;
    for (const Item& item : items) spare[count[(key(item) >> shift) & mask]++] = item;
    items.swap(spare);
  }
}

// Sorts points by row (y), then along the row (x), as signed numbers.
inline void sortByRow(std::vector<FilePoint>& points) {
  if (points.size() < 2) return;
  std::uint32_t minColumn = ~0u, maxColumn = 0, minRow = ~0u, maxRow = 0;
  for (const FilePoint p : points) {
    minColumn = std::min(minColumn, orderedCoordinate(p.x));
    maxColumn = std::max(maxColumn, orderedCoordinate(p.x));
    minRow = std::min(minRow, orderedCoordinate(p.y));
    maxRow = std::max(maxRow, orderedCoordinate(p.y));
  }
  const int columnBits = std::bit_width(maxColumn - minColumn), rowBits = std::bit_width(maxRow - minRow);
  const auto key = [&](FilePoint p) {
    return std::uint64_t{orderedCoordinate(p.y) - minRow} << columnBits | (orderedCoordinate(p.x) - minColumn);
  };
  std::vector<FilePoint> spare;
  radixSort(points, spare, key, 0, rowBits + columnBits);
}
