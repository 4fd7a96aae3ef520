#include "graphics/overlay.h"

#include <gtest/gtest.h>

#include <string>

#include "support/picture.h"

namespace {

// A small screen painted from rows of colour digits ('f' white, '0' black, ...).
std::unique_ptr<Surface> painted(const std::string& rows, int width, int height) {
  auto screen = picture::openScreen({width, height});
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const char digit = rows[static_cast<std::size_t>(y * (width + 1) + x)];
      picture::pixel(*screen, x, y) = static_cast<std::uint8_t>(digit <= '9' ? digit - '0' : digit - 'a' + 10);
    }
  }
  return screen;
}

// A colour mixed up (red for green), a pixel of one picture lost, or ink
// taken to be black only, where the erase lines and any colour count.
TEST(OverlaySurfaces, ColoursEachPixelByWhereItsInkIs) {
  const std::string older =
      "00ff\n"
      "f0f0\n"
      "ffff\n";
  const std::string newer =
      "0f0f\n"
      "f00f\n"
      "fff3\n";
  const std::string overlay =
      "042f\n"
      "f024\n"
      "fff2\n";
  auto a = painted(older, 4, 3);
  auto b = painted(newer, 4, 3);
  Surface out;
  OverlayCounts counts;
  ASSERT_TRUE(overlaySurfaces(*a, *b, out, counts));
  EXPECT_EQ(picture::renderColours(out, 0, 0, 4, 3), overlay);
  EXPECT_EQ(counts.inkOnlyInOld, 2u);
  EXPECT_EQ(counts.inkOnlyInNew, 3u);
  EXPECT_EQ(counts.differing, 5u);
}

// Two inks of different colours at one pixel are both ink, but not the same picture.
TEST(OverlaySurfaces, CountsOtherColoursOfInkAsDiffering) {
  auto a = painted("0\n", 1, 1);
  auto b = painted("3\n", 1, 1);
  Surface out;
  OverlayCounts counts;
  ASSERT_TRUE(overlaySurfaces(*a, *b, out, counts));
  EXPECT_EQ(picture::pixel(out, 0, 0), kInkInBothColour);
  EXPECT_EQ(counts.inkOnlyInOld + counts.inkOnlyInNew, 0u);
  EXPECT_EQ(counts.differing, 1u);
}

// An overlay left at the size of an earlier, larger pair of pictures.
TEST(OverlaySurfaces, OpensTheOverlayAtThePicturesSize) {
  auto big = picture::openScreen({8, 8});
  Surface out;
  OverlayCounts counts;
  ASSERT_TRUE(overlaySurfaces(*big, *big, out, counts));
  auto a = painted("ff\n", 2, 1);
  ASSERT_TRUE(overlaySurfaces(*a, *a, out, counts));
  EXPECT_EQ(out.width, 2);
  EXPECT_EQ(out.height, 1);
  EXPECT_TRUE(picture::allAre(out, kBackgroundColour));
  EXPECT_EQ(counts.differing, 0u);
}

}  // namespace
