// The scanner: which header selects the circuit, which lines draw, and where
// the pass ends.

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "support/picture.h"
#include "support/viewer_fixture.h"
#include "support/search_paths.h"

namespace {

// A horizontal wire from x 10 to 100 on row `y`, drawn only when its line is handled.
std::string rowWire(int y) { return fixture::wire(10, y, 100, y); }

// The screen holds exactly the rows of wire drawn by rowWire for each row listed.
::testing::AssertionResult onlyRows(const Surface& screen, std::initializer_list<int> rows) {
  for (int y = 0; y < kDefaultScreenHeight; ++y) {
    bool wanted = std::find(rows.begin(), rows.end(), y) != rows.end();
    for (int x = 0; x < kDefaultScreenWidth; ++x) {
      bool ink = x >= 10 && x <= 100 && wanted;
      if ((picture::pixel(screen, x, y) == 0) != ink || (!ink && picture::pixel(screen, x, y) != 15)) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") has colour "
                                             << int{picture::pixel(screen, x, y)};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// A name matched by prefix, without case, or only with its closing quote.
TEST(Scanner, HeaderSelectsOnlyTheExactName) {
  onEverySearchPath([&] {
    struct Case {
      const char* header;
      const char* requested;
      bool selects;
    };
    const Case kCases[] = {
        {"  <circuit name=\"main\">", "main", true},
        {"  <circuit name=\"Main\">", "main", false},
        {"  <circuit name=\"main2\">", "main", false},
        {"  <circuit name=\"main\">", "mai", false},
        {"  <circuit name=\"main\">", "main ", false},
        {"  <circuit name=\"main", "main", true},
        {"<circuit label=\"x\" name=\"main\"/>", "main", true},
        {"  <circuit>", "main", false},
        {"  <circuit name='main'>", "main", false},
        {"  <circuit name=\"a b\">", "a b", true},
    };
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.header) + " for " + c.requested);
      fixture::CircuitFile file(std::string(c.header) + "\n" + rowWire(40) + "  </circuit>\n");
      fixture::RunResult run = fixture::run(file.path(), c.requested);
      const std::string load = "Load \"" + file.path() + "\"\n";
      EXPECT_EQ(run.viewer->output(), c.selects ? load + "Found: \"" + c.requested + "\"\n" : load);
      EXPECT_EQ(run.viewer->state.graphicsReady, c.selects);
      if (c.selects) {
        EXPECT_TRUE(onlyRows(run.viewer->screen, {40}));
      }
    }
  });
}

// Lines before the selected header drawing, at once or through a tag left over from the last pass.
TEST(Scanner, LinesBeforeTheSelectedHeaderDrawNothing) {
  onEverySearchPath([&] {
    const std::string before = rowWire(20) + fixture::component("AND Gate", 200, 200) +
                               fixture::component("Text", 100, 100) + fixture::attribute("text", "XX") +
                               fixture::component("Register", 300, 150) + fixture::attribute("label", "R1");
    const std::string file = fixture::circuit("other", before) + before +
                             fixture::circuit("main", fixture::component("Text", 100, 100) +
                                                           fixture::attribute("text", "Hi"));
    fixture::CircuitFile circuitFile(file);
    fixture::RunResult once = fixture::run(circuitFile.path(), "main");
    fixture::RunResult thrice = fixture::run(circuitFile.path(), "main", "space,space");
    const Surface& screen = once.viewer->screen;
    // "Hi" is centred 2 pixels right of the location and 4 above it.
    EXPECT_TRUE(picture::outsideIs(screen, 94, 96, 16, 8, 15));
    EXPECT_NE(picture::render(screen, 94, 96, 16, 8, picture::inkOf(0)).find('#'), std::string::npos);
    EXPECT_TRUE(picture::samePixels(screen, thrice.viewer->screen));
  });
}

// A header line holding "<wire" drawn as a wire, or the header test applied inside the circuit.
TEST(Scanner, LineWithTwoMarkersIsHandledByTheFirstTest) {
  onEverySearchPath([&] {
    fixture::CircuitFile file("<circuit name=\"main\"><wire from=\"(10,20)\" to=\"(100,20)\"/>\n" +
                              std::string("<wire from=\"(10,30)\" to=\"(100,30)\"/><circuit name=\"x\">\n") +
                              "</circuit>\n");
    fixture::RunResult run = fixture::run(file.path(), "main");
    EXPECT_EQ(run.viewer->output(), "Load \"" + file.path() + "\"\nFound: \"main\"\n");
    EXPECT_TRUE(onlyRows(run.viewer->screen, {30}));
  });
}

// The circuit's body taken from the wrong place, or lines read after its end tag.
TEST(Scanner, PassRunsFromTheFirstMatchingHeaderToTheNextEndTag) {
  onEverySearchPath([&] {
    struct Case {
      const char* what;
      std::string contents;
      int row;
    };
    const Case kCases[] = {
        {"end tag ends the pass", fixture::circuit("main", rowWire(20)) + rowWire(30), 20},
        {"the same name twice: the first is drawn",
         fixture::circuit("other", rowWire(10)) + fixture::circuit("main", rowWire(20)) +
             fixture::circuit("main", rowWire(30)),
         20},
        {"self-closing header draws the next circuit",
         "<circuit name=\"main\"/>\n" + fixture::circuit("next", rowWire(20)) + rowWire(30) +
             fixture::circuit("main", rowWire(40)),
         20},
        {"end tags outside the circuit are ignored", "</circuit>\n" + fixture::circuit("main", rowWire(20)), 20},
    };
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.what);
      fixture::CircuitFile file(c.contents);
      fixture::RunResult run = fixture::run(file.path(), "main", "space");
      EXPECT_EQ(run.viewer->output(), "Load \"" + file.path() + "\"\nFound: \"main\"\n");
      EXPECT_TRUE(onlyRows(run.viewer->screen, {c.row}));
    }
  });
}

}  // namespace
