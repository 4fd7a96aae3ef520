#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/drawing_record.h"
#include "graphics/surface.h"
#include "graphics/svg.h"
#include "support/picture.h"
#include "support/svg_check.h"

namespace {

// A screen that records, opened white with black ink, as the viewer opens it.
struct RecordedScreen {
  std::unique_ptr<Surface> screen = std::make_unique<Surface>();
  std::unique_ptr<DrawingRecord> record = std::make_unique<DrawingRecord>();

  explicit RecordedScreen(ScreenSize size = {}) {
    screen->record = record.get();
    EXPECT_TRUE(initgraph(*screen, size));
    setfillstyle(*screen, 1, 15);
    bar(*screen, 0, 0, getmaxx(*screen), getmaxy(*screen));
    setcolor(*screen, 0);
  }
  std::string svg(const char* title = "main") const { return svgDocument(*screen, *record, title); }
};

// The names of the drawing elements, in order (definitions left out).
std::vector<std::string> elementsOf(const std::string& svg) {
  std::vector<std::string> names;
  const std::size_t defs = svg.find("</defs>");
  std::size_t at = defs != std::string::npos ? defs : svg.find("</style>");
  for (at = svg.find("\n<", at); at != std::string::npos; at = svg.find("\n<", at + 1)) {
    if (svg[at + 2] == '/') continue;  // an end tag
    const std::size_t nameEnd = svg.find_first_of(" >/", at + 2);
    names.push_back(svg.substr(at + 2, nameEnd - at - 2));
  }
  return names;
}

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Catches a default screen declared with square pixels, or another size
// stretched to 4:3.
TEST(SvgDocument, DeclaresTheDefaultScreenAtFourToThree) {
  struct Case {
    ScreenSize size;
    const char* declared;
  };
  const Case kCases[] = {
      {{640, 350}, "width=\"640\" height=\"480\" viewBox=\"0 0 640 350\" preserveAspectRatio=\"none\""},
      {{1280, 700}, "width=\"1280\" height=\"700\" viewBox=\"0 0 1280 700\" preserveAspectRatio=\"none\""},
      {{1, 1}, "width=\"1\" height=\"1\" viewBox=\"0 0 1 1\""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.declared);
    const std::string svg = RecordedScreen(c.size).svg();
    EXPECT_NE(svg.find(c.declared), std::string::npos) << svg.substr(0, 400);
    EXPECT_NE(svg.find("shape-rendering=\"crispEdges\""), std::string::npos);
  }
}

// Catches an operation that is split into several elements, left out,
// reordered, or recorded twice (a rectangle as four lines). On the 4:3
// screen a rectangle is its sides along rows and its sides across them, one
// path each, as their strokes differ in width.
TEST(SvgDocument, HoldsOneElementAnOperationInDrawingOrder) {
  struct Case {
    ScreenSize size;
    std::vector<std::string> elements;
  };
  const Case kCases[] = {
      {{1280, 700}, {"rect", "line", "rect", "ellipse", "g", "rect", "ellipse", "line"}},
      {{640, 350}, {"rect", "line", "path", "path", "ellipse", "g", "rect", "ellipse", "line"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.size.width);
    RecordedScreen drawn(c.size);
    Surface& s = *drawn.screen;
    line(s, 10, 10, 100, 10);
    rectangle(s, 20, 20, 60, 40);
    circle(s, 200, 100, 5);
    outtextxy(s, 300, 100, "AND");
    setfillstyle(s, 1, 4);
    bar(s, 400, 200, 420, 220);
    fillellipse(s, 500, 300, 2, 2);
    line(s, 30, 300, 130, 250);
    EXPECT_EQ(elementsOf(drawn.svg()), c.elements);
  }
}

// Catches strokes along rows on the 4:3 screen as wide as those across
// them (a row there is 480 / 350 pixels of the declared picture), or the
// narrower width anywhere else: sloped lines, columns, other screens.
TEST(SvgDocument, StrokesAlongRowsOfTheFourToThreeScreenAreOneDeclaredPixel) {
  RecordedScreen drawn;
  Surface& s = *drawn.screen;
  line(s, 10, 10, 100, 10);   // along a row
  line(s, 10, 20, 10, 100);   // along a column
  line(s, 30, 300, 130, 250); // sloped
  rectangle(s, 20, 20, 60, 40);
  const std::string svg = drawn.svg();
  EXPECT_NE(svg.find(".h{stroke-width:0.7291667}"), std::string::npos);
  EXPECT_NE(svg.find("<line x1=\"10.5\" y1=\"10.5\" x2=\"100.5\" y2=\"10.5\" class=\"h\"/>"), std::string::npos);
  EXPECT_NE(svg.find("<line x1=\"10.5\" y1=\"20.5\" x2=\"10.5\" y2=\"100.5\"/>"), std::string::npos);
  EXPECT_NE(svg.find("<line x1=\"30.5\" y1=\"300.5\" x2=\"130.5\" y2=\"250.5\"/>"), std::string::npos);
  EXPECT_NE(svg.find("<path class=\"h\" d=\"M20.5 20.5H60.5M20.5 40.5H60.5\"/>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<path d=\"M20.5 20.5V40.5M60.5 20.5V40.5\"/>"), std::string::npos) << svg;
  RecordedScreen wide({1280, 700});
  line(*wide.screen, 10, 10, 100, 10);
  EXPECT_EQ(wide.svg().find("class=\"h\""), std::string::npos);
  EXPECT_EQ(wide.svg().find(".h{stroke-width"), std::string::npos);
}

// Catches shapes kept although the final picture does not show them: what a
// full-screen clear paints over, and what lies wholly off the screen.
TEST(SvgDocument, LeavesOutWhatTheScreenDoesNotShow) {
  RecordedScreen drawn;
  Surface& s = *drawn.screen;
  line(s, 10, 10, 100, 10);
  outtextxy(s, 20, 20, "gone");
  bar(s, -5, -5, 700, 400);  // a clear larger than the screen
  line(s, 700, 10, 800, 10);
  line(s, -100, -50, -10, -5);
  circle(s, -20, 100, 5);
  outtextxy(s, 640, 20, "right of the screen");
  outtextxy(s, -16, 20, "ab");
  EXPECT_EQ(elementsOf(drawn.svg()), std::vector<std::string>{"rect"});
  EXPECT_EQ(drawn.svg().find("gone"), std::string::npos);
}

// Catches a glyph defined for every use, or a blank one defined at all.
TEST(SvgDocument, DefinesEachGlyphOnce) {
  RecordedScreen drawn;
  outtextxy(*drawn.screen, 10, 10, "A A");
  outtextxy(*drawn.screen, 10, 30, "AA");
  const std::string svg = drawn.svg();
  EXPECT_EQ(occurrences(svg, "<path id=\"g41\""), 1);
  EXPECT_EQ(occurrences(svg, "<path id="), 1);
  EXPECT_EQ(occurrences(svg, "xlink:href=\"#g41\""), 4);
}

// Catches text that is not selectable as what was written: characters lost,
// markup not escaped, bytes that are not UTF-8 copied into the file.
TEST(SvgDocument, WritesTextAsEscapedCharacters) {
  struct Case {
    const char* text;
    const char* written;
  };
  const Case kCases[] = {
      {"a<b & \"c\" 'd'>", ">a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;</text>"},
      {"caf\xc3\xa9 \xe4\xb8\xad", ">caf\xc3\xa9 \xe4\xb8\xad</text>"},
      {"x\xff\x01y", ">x\xc2\xa0\xe2\x98\xbay</text>"},  // the glyphs drawn: no-break space, smiling face
      {"\xef\xbf\xbe", ">?</text>"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    RecordedScreen drawn;
    outtextxy(*drawn.screen, 10, 10, c.text);
    const std::string svg = drawn.svg();
    EXPECT_NE(svg.find(c.written), std::string::npos) << svg;
  }
}

// Catches a colour written in another form than #rrggbb or from another palette.
TEST(SvgDocument, WritesTheEgaColours) {
  RecordedScreen drawn;
  for (int colour = 0; colour < 16; ++colour) {
    setfillstyle(*drawn.screen, 1, static_cast<std::int16_t>(colour));
    bar(*drawn.screen, static_cast<std::int16_t>(10 * colour), 0, static_cast<std::int16_t>(10 * colour + 5), 5);
  }
  const std::string svg = drawn.svg();
  for (int colour = 0; colour < 16; ++colour) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "fill=\"#%06x\"", static_cast<unsigned>(kEgaPalette[colour]));
    EXPECT_NE(svg.find(expected), std::string::npos) << expected;
  }
  EXPECT_NE(svg.find("fill=\"#ffffff\""), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#aa5500\""), std::string::npos);
}

// Catches a blank picture that grows with the pixel count.
TEST(SvgDocument, AnEmptyScreenIsSmall) {
  EXPECT_LT(RecordedScreen({640, 350}).svg().size(), 2048u);
  EXPECT_LT(RecordedScreen({32767, 4096}).svg().size(), 2048u);
}

// Catches a failed write reported as success or without the system's reason,
// and a document written in pieces that differ from the whole.
TEST(SvgDocument, WritesThePiecesOfTheWholeOrSaysWhyNot) {
  RecordedScreen drawn;
  for (int i = 0; i < 3000; ++i) {
    outtextxy(*drawn.screen, static_cast<std::int16_t>(i % 600), static_cast<std::int16_t>(i % 340), "piece");
  }
  const std::string path = process::temporaryPath("pieces");
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
  ASSERT_GE(fd, 0);
  char reason[160] = "untouched";
  EXPECT_TRUE(writeSvg(*drawn.screen, *drawn.record, "main", fd, reason, sizeof reason)) << reason;
  close(fd);
  const std::string whole = drawn.svg();
  EXPECT_GT(whole.size(), 200000u);
  EXPECT_TRUE(process::readWholeFile(path) == whole);
  std::remove(path.c_str());

  const int full = open("/dev/full", O_WRONLY);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  EXPECT_FALSE(writeSvg(*drawn.screen, *drawn.record, "main", full, reason, sizeof reason));
  close(full);
  EXPECT_STREQ(reason, std::strerror(ENOSPC));
}

// Every figure on the screen, at its edges and beyond them, rasterised:
// catches shapes a pixel off, clipped differently, or missing.
void drawEveryFigure(Surface& s) {
  const int w = getmaxx(s), h = getmaxy(s);
  for (int colour = 0; colour < 16; ++colour) {
    setcolor(s, static_cast<std::int16_t>(colour));
    const std::int16_t y = static_cast<std::int16_t>(20 + 8 * colour);
    line(s, 5, y, 60, y);
    line(s, static_cast<std::int16_t>(70 + 3 * colour), 20, static_cast<std::int16_t>(70 + 3 * colour), 140);
    rectangle(s, 120, y, 150, static_cast<std::int16_t>(y + 5));
    outtextxy(s, 160, y, "Text 123");
  }
  setcolor(s, 0);
  line(s, -20, 5, static_cast<std::int16_t>(w + 20), 5);
  line(s, static_cast<std::int16_t>(w), -5, static_cast<std::int16_t>(w), static_cast<std::int16_t>(h + 5));
  line(s, 0, static_cast<std::int16_t>(h), static_cast<std::int16_t>(w), static_cast<std::int16_t>(h));
  line(s, 300, 30, 300, 30);
  rectangle(s, 310, 30, 310, 60);
  rectangle(s, 320, 30, 360, 30);
  rectangle(s, -10, 150, 40, 200);
  rectangle(s, 400, 60, 380, 20);
  line(s, 250, 200, 400, 260);
  line(s, 250, 200, 270, 320);
  line(s, -30000, -30000, 32000, 30000);
  for (int r = 0; r <= 12; ++r) {
    circle(s, static_cast<std::int16_t>(420 + 20 * (r % 6)), static_cast<std::int16_t>(200 + 30 * (r / 6)),
           static_cast<std::int16_t>(r));
  }
  setfillstyle(s, 1, 14);
  for (int r = 0; r <= 6; ++r) {
    fillellipse(s, static_cast<std::int16_t>(420 + 20 * r), 300, static_cast<std::int16_t>(r),
                static_cast<std::int16_t>(r > 3 ? r - 2 : r));
  }
  fillellipse(s, 600, 100, 6, 0);
  fillellipse(s, 620, 100, 0, 6);
  bar(s, 500, 20, 560, 60);
  bar(s, -5, 330, 20, 400);
  std::string every;
  for (int code = 1; code < 256; ++code) every += static_cast<char>(code);
  outtextxy(s, -4, 170, every.substr(0, 100).c_str());
  outtextxy(s, 0, 180, every.substr(100).c_str());
  outtextxy(s, 5, 190, "\xc3\xa9\xe4\xb8\xad\xe2\x94\xbc <&>");
  outtextxy(s, static_cast<std::int16_t>(w - 12), static_cast<std::int16_t>(h - 4), "edge");
}

TEST(SvgRaster, EveryFigureDrawsAsOnTheScreen) {
  SKIP_WITHOUT_SVG_TOOLS();
  for (const ScreenSize size : {ScreenSize{640, 350}, ScreenSize{700, 400}}) {
    SCOPED_TRACE(size.width);
    RecordedScreen drawn(size);
    drawEveryFigure(*drawn.screen);
    EXPECT_TRUE(svgcheck::svgOfScreenDrawsIt(*drawn.screen, *drawn.record));
  }
}

// Catches a title or text that breaks the XML: every byte value in both.
TEST(SvgRaster, EveryByteInTitleAndTextIsWellFormed) {
  SKIP_WITHOUT_SVG_TOOLS();
  std::string every;
  for (int code = 1; code < 256; ++code) every += static_cast<char>(code);
  RecordedScreen drawn;
  outtextxy(*drawn.screen, 0, 100, every.c_str());
  outtextxy(*drawn.screen, 0, 120, "]]> <!-- --> <![CDATA[ &#0; &amp;");
  EXPECT_TRUE(svgcheck::svgOfScreenDrawsIt(*drawn.screen, *drawn.record, every.c_str()));
}

}  // namespace
