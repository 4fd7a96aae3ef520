#include "editor/radix_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

bool rowOrder(FilePoint a, FilePoint b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }

// Catches points lost, doubled or misordered when coordinates are negative,
// far apart (several digits) or span the whole 32-bit range.
TEST(SortByRow, OrdersAsComparingRowThenColumn) {
  struct Case {
    const char* name;
    std::vector<int> coordinates;
  };
  const Case kCases[] = {
      {"a small grid", {-20, -10, 0, 10, 20}},
      {"far apart", {-70000, -10, 0, 10, 65536, 300000, 1 << 22}},
      {"the whole 32-bit range", {INT32_MIN, -(1 << 30), -1, 0, 1, 1 << 30, INT32_MAX}},
      {"one column", {7}},
  };
  std::mt19937 random(25);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto coordinate = [&] { return c.coordinates[random() % c.coordinates.size()]; };
    for (const std::size_t count : {0u, 1u, 2u, 500u}) {
      std::vector<FilePoint> points;
      for (std::size_t i = 0; i < count; ++i) points.push_back({coordinate(), coordinate()});
      std::vector<FilePoint> expected = points;
      std::sort(expected.begin(), expected.end(), rowOrder);
      sortByRow(points);
      ASSERT_EQ(points.size(), expected.size());
      for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].x, expected[i].x) << i;
        EXPECT_EQ(points[i].y, expected[i].y) << i;
      }
    }
  }
}

// Catches a sort that loses the order of equal keys (the nets number points
// by their first occurrence through it), sorts bits below `low`, or mishandles
// a digit that every item shares.
TEST(RadixSort, KeepsTheOrderOfEqualKeys) {
  struct Case {
    const char* name;
    int low, bits;
    std::uint64_t spread;  // keys' bits in [low, low + bits) drawn below this, then shifted
  };
  const Case kCases[] = {
      {"one digit", 0, 6, 50},
      {"three digits", 0, 33, std::uint64_t{1} << 33},
      {"a middle digit shared", 0, 33, 1 << 10},
      {"above low bits that are not sorted", 20, 40, std::uint64_t{1} << 40},
  };
  std::mt19937_64 random(25);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    struct Item {
      std::uint64_t key;
      int index;
    };
    std::vector<Item> items;
    for (int i = 0; i < 3000; ++i) {
      std::uint64_t key = (random() % c.spread) << c.low;
      if (c.low > 0) key |= random() & ((std::uint64_t{1} << c.low) - 1);
      if (i % 3 == 0 && i > 0) key = items[random() % items.size()].key;  // ties
      items.push_back({key, i});
    }
    std::vector<Item> expected = items;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const Item& a, const Item& b) { return a.key >> c.low < b.key >> c.low; });
    std::vector<Item> spare;
    radixSort(items, spare, [](const Item& item) { return item.key; }, c.low, c.bits);
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) ASSERT_EQ(items[i].index, expected[i].index) << i;
  }
}

}  // namespace
