#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/drawing_record.h"
#include "graphics/line_fan.h"
#include "graphics/surface.h"
#include "support/picture.h"

namespace {

// Everything the viewer draws with, some of it across the edges.
void drawSome(Surface& s) {
  setfillstyle(s, 1, 15);
  bar(s, 0, 0, getmaxx(s), getmaxy(s));
  setcolor(s, 0);
  line(s, -10, 20, 700, 20);
  line(s, 10, 10, 200, 90);
  rectangle(s, 30, 30, 80, 60);
  circle(s, 100, 100, 5);
  setfillstyle(s, 1, 14);
  fillellipse(s, 120, 100, 2, 2);
  bar(s, 300, 300, 310, 310);
  outtextxy(s, 400, 200, "caf\xc3\xa9");
  drawLineFan(s, LineFan{320, 100, 330, 0, 0, 1, 300});
  line(s, 5, 340, 60, 340);
}

std::vector<ShapeKind> kindsOf(const DrawingRecord& record) {
  std::vector<ShapeKind> kinds;
  for (const Shape& shape : record.shapes) kinds.push_back(shape.kind);
  return kinds;
}

// Catches recording that changes a pixel, or a record left detached after a
// line fan (the fan draws its pixels without it).
TEST(DrawingRecord, RecordingLeavesThePixelsAsTheyAre) {
  auto plain = picture::openScreen();
  auto recorded = picture::openScreen();
  DrawingRecord record;
  recorded->record = &record;
  drawSome(*plain);
  drawSome(*recorded);
  EXPECT_TRUE(picture::samePixels(*plain, *recorded));
  EXPECT_EQ(recorded->record, &record);
  EXPECT_EQ(plain->record, nullptr);
  ASSERT_EQ(record.shapes.size(), 8u + 300u + 1u);
  EXPECT_EQ(record.shapes.back().kind, ShapeKind::Line);
  EXPECT_EQ(record.shapes.back().y1, 340);
}

// Catches a clear that keeps what it paints over, a shape recorded twice, or
// the colours of the time of writing instead of those of drawing.
TEST(DrawingRecord, HoldsWhatFollowsTheLastClearWithItsColours) {
  auto screen = picture::openScreen();
  DrawingRecord record;
  screen->record = &record;
  ASSERT_TRUE(initgraph(*screen, {}));
  ASSERT_EQ(kindsOf(record), std::vector<ShapeKind>{ShapeKind::Bar});  // the black of a new screen
  EXPECT_EQ(record.shapes[0].fillColor, 0);
  setcolor(*screen, 4);
  outtextxy(*screen, 10, 10, "old");
  setfillstyle(*screen, 1, 15);
  bar(*screen, 0, 0, 639, 349);
  setcolor(*screen, 2);
  rectangle(*screen, 10, 10, 20, 20);
  setcolor(*screen, 9);
  EXPECT_EQ(kindsOf(record), (std::vector<ShapeKind>{ShapeKind::Bar, ShapeKind::Rectangle}));
  EXPECT_EQ(record.shapes[0].fillColor, 15);
  EXPECT_EQ(record.shapes[1].color, 2);
  EXPECT_TRUE(record.texts.empty());
  bar(*screen, 0, 0, 639, 348);  // one row short of the whole screen
  EXPECT_EQ(record.shapes.size(), 3u);
}

// Catches text kept as something other than its bytes, or a shape off the
// screen kept by a bound that wraps in 16 bits.
TEST(DrawingRecord, KeepsTextBytesAndLeavesOutWhatIsOffTheScreen) {
  auto screen = picture::openScreen();
  DrawingRecord record;
  screen->record = &record;
  outtextxy(*screen, 100, 100, "a\xff\xc3\xa9");
  outtextxy(*screen, 32760, 100, "far right");
  outtextxy(*screen, -32768, 100, "far left");
  circle(*screen, 32767, 100, 32767);  // reaches back over the screen
  circle(*screen, -32768, 100, 100);
  line(*screen, 640, 0, 32767, 0);
  ASSERT_EQ(kindsOf(record), (std::vector<ShapeKind>{ShapeKind::Text, ShapeKind::Circle}));
  EXPECT_EQ(std::string(textOf(record, record.shapes[0])), "a\xff\xc3\xa9");
}

}  // namespace
