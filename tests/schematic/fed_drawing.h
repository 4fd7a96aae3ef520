#pragma once

// Tables of lines fed to a fresh circuit, each with the drawing the whole
// screen should show afterwards.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "graphics/drawing_record.h"
#include "support/reference_screen.h"
#include "support/svg_check.h"
#include "support/viewer_fixture.h"

namespace fed {

struct DrawCase {
  const char* name;
  std::string lines;
  reference::Drawing expected;  // on a white screen; null for none
};

// Feeds each case's lines, then `ending`, and compares the whole screen; and
// the SVG of the same drawing with the screen, where the tools are installed.
inline void expectDrawings(const DrawCase* cases, std::size_t count, const std::string& ending = "") {
  const bool checkSvg = svgcheck::haveTools();
  for (std::size_t i = 0; i < count; ++i) {
    const DrawCase& c = cases[i];
    SCOPED_TRACE(c.name);
    DrawingRecord record;
    auto viewer = fixture::insideCircuit({}, &record);
    fixture::feed(*viewer, c.lines + ending);
    EXPECT_TRUE(reference::sameScreen(viewer->screen, *reference::drawnScreen(c.expected)));
    if (checkSvg) {
      EXPECT_TRUE(svgcheck::svgOfScreenDrawsIt(viewer->screen, record));
    }
  }
}

}  // namespace fed
