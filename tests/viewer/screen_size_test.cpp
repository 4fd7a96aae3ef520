// Screens of any size: every rule that speaks of the screen's edges follows
// the size the screen was opened at.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/picture.h"
#include "support/viewer_fixture.h"

namespace {

using fixture::component;
using fixture::wire;

const ScreenSize kSizes[] = {{1, 1}, {8, 8}, {641, 351}, {1280, 700}, {32767, 1}, {2000, 1500}};

struct Edges {
  int maxX, maxY;
};

Edges edgesOf(ScreenSize size) { return {size.width - 1, size.height - 1}; }

bool isBlack(const Surface& screen, int x, int y) {
  return picture::onScreen(screen, x, y) && picture::pixel(screen, x, y) == 0;
}

std::string sizeName(ScreenSize size) { return std::to_string(size.width) + " x " + std::to_string(size.height); }

// Catches a screen opened at the default size, an extent that is not the
// size minus one, or a full-screen clear that leaves the old edges' pixels.
TEST(ScreenSize, OpensAtTheSizeAndClearsAllOfIt) {
  for (const ScreenSize size : kSizes) {
    SCOPED_TRACE(sizeName(size));
    auto viewer = fixture::insideCircuit(size);
    EXPECT_EQ(viewer->screen.width, size.width);
    EXPECT_EQ(viewer->screen.height, size.height);
    EXPECT_EQ(viewer->state.schematic.view.extent.maxX, size.width - 1);
    EXPECT_EQ(viewer->state.schematic.view.extent.maxY, size.height - 1);
    EXPECT_TRUE(picture::allAre(viewer->screen, 15));
    picture::fill(viewer->screen, 3);
    pushKey(viewer->keys, {'a', 0});
    ASSERT_EQ(awaitKey(viewer->state), KeyOutcome::Redraw);
    EXPECT_TRUE(picture::allAre(viewer->screen, 15));
  }
}

// Catches a box test against the default edges: a box whose right edge is
// the last column is drawn, one a column further is left out whole.
TEST(ScreenSize, BoxTouchingTheLastColumnIsDrawn) {
  for (const ScreenSize size : kSizes) {
    SCOPED_TRACE(sizeName(size));
    const Edges edges = edgesOf(size);
    const bool fits = edges.maxX >= 10 && edges.maxY >= 10;  // the 10 x 10 box of a Constant
    auto touching = fixture::insideCircuit(size);
    fixture::feed(*touching, component("Constant", edges.maxX, 5));
    EXPECT_EQ(isBlack(touching->screen, edges.maxX, 0), fits);
    EXPECT_EQ(isBlack(touching->screen, edges.maxX - 10, 10), fits);
    auto beyond = fixture::insideCircuit(size);
    fixture::feed(*beyond, component("Constant", edges.maxX + 1, 5));
    EXPECT_TRUE(picture::allAre(beyond->screen, 15));
  }
}

// Catches a wire cull or clamp at the default edges: a from end on the last
// column or row draws nothing, one a pixel before it draws up to the edge.
TEST(ScreenSize, WireFromTheLastColumnOrRowIsCulled) {
  for (const ScreenSize size : kSizes) {
    SCOPED_TRACE(sizeName(size));
    const Edges edges = edgesOf(size);
    auto onEdges = fixture::insideCircuit(size);
    fixture::feed(*onEdges, wire(edges.maxX, 0, edges.maxX + 50, 0) + wire(0, edges.maxY, 0, edges.maxY + 50));
    EXPECT_TRUE(picture::allAre(onEdges->screen, 15));

    // The cull wants the from end left of the last column and above the last row.
    auto horizontal = fixture::insideCircuit(size);
    fixture::feed(*horizontal, wire(edges.maxX - 1, 0, edges.maxX + 50, 0));
    const bool horizontalShows = edges.maxX >= 1 && edges.maxY >= 1;
    EXPECT_EQ(isBlack(horizontal->screen, edges.maxX, 0), horizontalShows);
    EXPECT_EQ(isBlack(horizontal->screen, edges.maxX - 1, 0), horizontalShows);
    if (horizontalShows) {
      EXPECT_EQ(horizontal->state.schematic.component.box.x2, edges.maxX) << "clamped";
    }

    auto vertical = fixture::insideCircuit(size);
    fixture::feed(*vertical, wire(0, edges.maxY - 1, 0, edges.maxY + 50));
    const bool verticalShows = edges.maxX >= 1;
    EXPECT_EQ(isBlack(vertical->screen, 0, edges.maxY), verticalShows);
    if (verticalShows) {
      EXPECT_EQ(vertical->state.schematic.component.box.y2, edges.maxY) << "clamped";
    }
  }
}

// Catches figures drawn without a visibility test that are clipped at the
// old edges: the ground two rows above the bottom reaches the last row.
TEST(ScreenSize, GroundTwoRowsAboveTheBottomIsClippedThere) {
  for (const ScreenSize size : kSizes) {
    SCOPED_TRACE(sizeName(size));
    const Edges edges = edgesOf(size);
    auto viewer = fixture::insideCircuit(size);
    const int x = edges.maxX / 2;
    fixture::feed(*viewer, component("Ground", x, edges.maxY - 2));
    for (int y = std::max(0, edges.maxY - 2); y <= edges.maxY; ++y) EXPECT_TRUE(isBlack(viewer->screen, x, y)) << y;
    EXPECT_EQ(picture::countOf(viewer->screen, 0), edges.maxY >= 2 ? 3 : edges.maxY + 1);
  }
}

// Catches the circle of an unknown component tested against the default
// corner: at the last column and row it is drawn, a pixel further it is not.
TEST(ScreenSize, CircleAtTheCornerIsDrawn) {
  for (const ScreenSize size : kSizes) {
    SCOPED_TRACE(sizeName(size));
    const Edges edges = edgesOf(size);
    auto corner = fixture::insideCircuit(size);
    fixture::feed(*corner, component("cpu_core", edges.maxX, edges.maxY));
    EXPECT_EQ(isBlack(corner->screen, edges.maxX - 5, edges.maxY), edges.maxX >= 5);
    EXPECT_EQ(isBlack(corner->screen, edges.maxX, edges.maxY - 3), edges.maxY >= 3);
    auto beyond = fixture::insideCircuit(size);
    fixture::feed(*beyond, component("cpu_core", edges.maxX + 1, edges.maxY) +
                               component("cpu_core", edges.maxX, edges.maxY + 1));
    EXPECT_TRUE(picture::allAre(beyond->screen, 15));
  }
}

// Catches the ROM's contents line tested or clipped at the default edges: a
// ROM in the bottom right corner gets its box and its text.
TEST(ScreenSize, RomInTheBottomRightCornerShowsItsContents) {
  for (const ScreenSize size : kSizes) {
    SCOPED_TRACE(sizeName(size));
    const Edges edges = edgesOf(size);
    auto viewer = fixture::insideCircuit(size);
    fixture::feed(*viewer, component("ROM", edges.maxX, edges.maxY - 35) +
                               "      <a name=\"contents\">addr/data: 8 8\n");
    const bool fits = edges.maxX >= 140 && edges.maxY >= 70;
    const int left = edges.maxX - 140, top = edges.maxY - 70;
    EXPECT_EQ(isBlack(viewer->screen, edges.maxX, edges.maxY), fits) << "the box's corner";
    if (!fits) continue;
    // The text "addr/data: 8 8" at (left + 10, top + 32), inside the box.
    auto expected = picture::openScreen({14 * 8, 8});
    picture::fill(*expected, 15);
    setcolor(*expected, 0);
    outtextxy(*expected, 0, 0, "addr/data: 8 8");
    EXPECT_EQ(picture::render(viewer->screen, left + 10, top + 32, 14 * 8, 8, picture::inkOf(0)),
              picture::render(*expected, 0, 0, 14 * 8, 8, picture::inkOf(0)));
  }
}

}  // namespace
