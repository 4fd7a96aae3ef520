// The one place that picks and makes the front end of a run.

#include <gtest/gtest.h>

#include "platform/frontend_choice.h"

namespace {

// Catches a window asked of a display for a listing or a snapshot, or a
// watched snapshot that would write its picture only once.
TEST(FrontendKindFor, AWindowOnlyForACircuitWithoutSnapshot) {
  struct Case {
    bool drawsCircuit, writesSnapshot, watches;
    FrontendKind kind;
  };
  const Case kCases[] = {
      {true, false, false, FrontendKind::Window},
      {true, false, true, FrontendKind::Window},  // the window watches the file itself
      {true, true, false, FrontendKind::Headless},
      {true, true, true, FrontendKind::WatchedHeadless},
      {false, false, false, FrontendKind::Headless},  // a listing
      {false, false, true, FrontendKind::Headless},
      {false, true, true, FrontendKind::Headless},  // a listing asked for a picture
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.drawsCircuit << c.writesSnapshot << c.watches);
    EXPECT_EQ(frontendKindFor(c.drawsCircuit, c.writesSnapshot, c.watches), c.kind);
  }
}

// Catches a made front end that is not the one asked for: headless, it
// reads the script and then Esc, and never writes a picture.
TEST(MadeFrontend, HeadlessReadsTheScriptThenEsc) {
  KeyScript keys;
  const char* bad = nullptr;
  std::size_t badLength = 0;
  ASSERT_TRUE(parseKeyList("a", keys, bad, badLength));
  MadeFrontend made({FrontendKind::Headless, &keys});
  EXPECT_EQ(made.frontend().readKeyCode(), 'a');
  EXPECT_EQ(made.frontend().readKeyCode(), kEscapeCode);
  EXPECT_EQ(made.writes(), 0);
}

}  // namespace
