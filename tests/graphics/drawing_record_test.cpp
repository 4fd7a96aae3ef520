#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/drawing_record.h"
#include "graphics/line_fan.h"
#include "graphics/svg.h"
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

// Everything the viewer draws with, moved by (dx, dy), and beside it what a
// screen of 640 x 350 at (dx, dy) does not show; the whole screen cleared first.
void drawMoved(Surface& s, int dx, int dy) {
  setfillstyle(s, 1, 15);
  bar(s, 0, 0, getmaxx(s), getmaxy(s));
  setcolor(s, 0);
  line(s, dx - 60, dy + 10, dx - 20, dy + 40);  // left of the crop
  outtextxy(s, dx + 100, dy - 30, "above");
  setfillstyle(s, 1, 3);
  bar(s, dx, dy, dx + 639, dy + 349);  // the crop's own clear: what came before is painted over
  setcolor(s, 1);
  line(s, dx - 10, dy + 20, dx + 700, dy + 20);
  line(s, dx + 10, dy + 10, dx + 200, dy + 90);
  rectangle(s, dx + 30, dy + 30, dx + 80, dy + 60);
  circle(s, dx + 100, dy + 100, 5);
  setfillstyle(s, 1, 14);
  fillellipse(s, dx + 120, dy + 100, 2, 2);
  outtextxy(s, dx + 400, dy + 200, "caf\xc3\xa9");
  outtextxy(s, dx + 636, dy + 340, "edge");
  const auto at = [](int v) { return static_cast<std::int16_t>(v); };
  drawLineFan(s, LineFan{at(dx + 320), at(dy + 100), at(dx + 330), at(dy), 0, 1, 30});
  circle(s, dx + 700, dy + 100, 30);  // right of the crop
}

// Catches a cropped record whose shapes are not moved by the origin, keep
// what lies off the crop or under its clear, or lose their texts: its SVG
// must be that of the same drawing made on the cropped screen itself.
TEST(DrawingRecord, CroppedIsTheRecordOfTheCroppedScreen) {
  const int dx = 1230, dy = 470;
  Surface big;
  DrawingRecord bigRecord;
  ASSERT_TRUE(initSparseGraph(big, {4000, 3000}));
  big.record = &bigRecord;
  drawMoved(big, dx, dy);
  Surface cropped;
  DrawingRecord croppedRecord;
  cropped.record = &croppedRecord;
  ASSERT_TRUE(initgraphFromSparse(cropped, {}, big, dx, dy));
  auto direct = picture::openScreen();
  DrawingRecord directRecord;
  direct->record = &directRecord;
  drawMoved(*direct, 0, 0);
  EXPECT_TRUE(picture::samePixels(cropped, *direct));
  EXPECT_EQ(croppedRecord.shapes.size(), directRecord.shapes.size());
  EXPECT_EQ(croppedRecord.texts, directRecord.texts);
  EXPECT_EQ(svgDocument(cropped, croppedRecord, "t"), svgDocument(*direct, directRecord, "t"));
  // In place, as the fitted screen takes the measuring screen's record.
  big.record = cropped.record = &bigRecord;
  ASSERT_TRUE(initgraphFromSparse(cropped, {}, big, dx, dy));
  EXPECT_EQ(svgDocument(cropped, bigRecord, "t"), svgDocument(*direct, directRecord, "t"));
}

}  // namespace
