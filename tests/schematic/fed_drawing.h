#pragma once

// Tables of lines fed to a fresh circuit, each with the drawing the whole
// screen should show afterwards.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "support/reference_screen.h"
#include "support/viewer_fixture.h"

namespace fed {

struct DrawCase {
  const char* name;
  std::string lines;
  reference::Drawing expected;  // on a white screen; null for none
};

// Feeds each case's lines, then `ending`, and compares the whole screen.
inline void expectDrawings(const DrawCase* cases, std::size_t count, const std::string& ending = "") {
  for (std::size_t i = 0; i < count; ++i) {
    const DrawCase& c = cases[i];
    SCOPED_TRACE(c.name);
    auto viewer = fixture::insideCircuit();
    fixture::feed(*viewer, c.lines + ending);
    EXPECT_TRUE(reference::sameScreen(viewer->screen, *reference::drawnScreen(c.expected)));
  }
}

}  // namespace fed
