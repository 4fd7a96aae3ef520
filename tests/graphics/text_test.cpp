#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "graphics/font.h"
#include "graphics/surface.h"
#include "support/picture.h"

namespace {

using picture::inkOf;
using picture::openScreen;
using picture::render;

constexpr std::uint8_t kInk = 11;
constexpr std::uint8_t kBackground = 1;

const char kLetterA[] =
    "..###...\n"
    ".##.##..\n"
    "##...##.\n"
    "#######.\n"
    "##...##.\n"
    "##...##.\n"
    "##...##.\n"
    "........\n";

void prepareForText(Surface& screen) {
  picture::fill(screen, kBackground);
  setcolor(screen, kInk);
}

std::unique_ptr<Surface> screenForText() {
  auto screen = openScreen();
  prepareForText(*screen);
  return screen;
}

// Catches a mirrored or shifted glyph (wrong bit order) and a wrong origin.
TEST(SurfaceText, DrawsTheGlyphWithItsTopLeftCornerAtThePoint) {
  auto screen = screenForText();
  outtextxy(*screen, 100, 50, "A");
  EXPECT_EQ(render(*screen, 100, 50, 8, 8, inkOf(kInk)), kLetterA);
  EXPECT_TRUE(picture::outsideIs(*screen, 100, 50, 8, 8, kBackground));
}

// Catches text that paints its background instead of leaving it alone.
TEST(SurfaceText, LeavesTheBackgroundUntouched) {
  auto screen = screenForText();
  outtextxy(*screen, 100, 50, "A");
  EXPECT_EQ(render(*screen, 100, 50, 8, 8, picture::inkNot(kBackground)), kLetterA);
}

// Catches characters placed at the wrong pitch or text running past the NUL.
TEST(SurfaceText, PlacesCharactersEightPixelsApartAndStopsAtTheEnd) {
  auto screen = screenForText();
  outtextxy(*screen, 10, 20, "AA\0A");
  EXPECT_EQ(render(*screen, 10, 20, 8, 8, inkOf(kInk)), kLetterA);
  EXPECT_EQ(render(*screen, 18, 20, 8, 8, inkOf(kInk)), kLetterA);
  EXPECT_TRUE(picture::outsideIs(*screen, 10, 20, 16, 8, kBackground));
  outtextxy(*screen, 10, 100, "");
  EXPECT_TRUE(picture::outsideIs(*screen, 10, 20, 16, 8, kBackground));
}

// Catches codes above 127 read as negative (signed char) indexes into the font.
TEST(SurfaceText, ReadsCodesAsUnsigned) {
  auto screen = screenForText();
  outtextxy(*screen, 0, 0, "\xdb");  // the full block of the PC character set
  EXPECT_EQ(render(*screen, 0, 0, 9, 9, inkOf(kInk)),
            "########.\n"
            "########.\n"
            "########.\n"
            "########.\n"
            "########.\n"
            "########.\n"
            "########.\n"
            "########.\n"
            ".........\n");
}

// Catches text clipped per character instead of per pixel, or written out of bounds.
TEST(SurfaceText, ClipsPerPixelAtEveryEdge) {
  auto reference = screenForText();
  outtextxy(*reference, 100, 100, "AB");
  struct Case {
    const char* name;
    std::int16_t x, y;
  };
  const Case kCases[] = {
      {"right edge", 630, 100}, {"bottom edge", 100, 345},  {"left edge", -11, 100},
      {"top edge", 100, -5},    {"bottom right", 635, 347}, {"top left", -9, -3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    picture::GuardedScreen screen;
    prepareForText(*screen);
    outtextxy(*screen, c.x, c.y, "AB");
    EXPECT_TRUE(screen.guardsIntact());
    EXPECT_TRUE(picture::isShiftedCopy(*screen, *reference, c.x - 100, c.y - 100, kBackground));
  }
}

// Catches x + 8 * i wrapping around in 16 bits and drawing at the left edge.
TEST(SurfaceText, TextFarOffScreenDrawsNothing) {
  const std::string longText(5000, 'A');
  struct Case {
    const char* name;
    std::int16_t x, y;
  };
  const Case kCases[] = {
      {"running off the right end", 32760, 0}, {"right of the screen", 640, 0}, {"below", 0, 350},
      {"above", 0, -8},                        {"far above", 0, -32768},        {"far below", 0, 32767},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    picture::GuardedScreen screen;
    prepareForText(*screen);
    outtextxy(*screen, c.x, c.y, longText.c_str());
    EXPECT_TRUE(screen.guardsIntact());
    EXPECT_TRUE(picture::allAre(*screen, kBackground));
  }
}

// Catches text starting far left losing its on-screen characters.
TEST(SurfaceText, TextFromFarLeftShowsItsTail) {
  auto screen = screenForText();
  std::string text(4096, 'B');  // 4096 * 8 pixels reach exactly to x = 0
  text += "A";
  outtextxy(*screen, -32768, 0, text.c_str());
  EXPECT_EQ(render(*screen, 0, 0, 8, 8, inkOf(kInk)), kLetterA);
  EXPECT_TRUE(picture::outsideIs(*screen, 0, 0, 8, 8, kBackground));
}

// Catches glyph rows read from the wrong place in the font table.
TEST(SurfaceFont, GlyphRowsAreTheFontBytes) {
  const std::uint8_t kA[] = {0x38, 0x6c, 0xc6, 0xfe, 0xc6, 0xc6, 0xc6, 0x00};
  for (int row = 0; row < kGlyphHeight; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(glyphRow('A', row), kA[row]);
    EXPECT_EQ(glyphRow(' ', row), 0);
    EXPECT_EQ(glyphRow(0xdb, row), 0xff);
  }
  EXPECT_EQ(glyphRow('A', -1), 0);
  EXPECT_EQ(glyphRow('A', kGlyphHeight), 0);
}

}  // namespace
