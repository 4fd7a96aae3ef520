#include "support/viewer_fixture.h"

#include "support/picture.h"

// The fixtures themselves: a fed wire lands on the screen, a run reads a file.
TEST(ViewerFixture, FeedsLinesAndRunsFiles) {
  auto viewer = fixture::insideCircuit();
  fixture::feed(*viewer, fixture::wire(10, 10, 20, 10));
  EXPECT_EQ(picture::pixel(viewer->screen, 15, 10), 0);
  EXPECT_EQ(picture::pixel(viewer->screen, 15, 11), 15);

  fixture::CircuitFile file(fixture::circuit("main", fixture::wire(10, 10, 20, 10)));
  fixture::RunResult run = fixture::run(file.path(), "main");
  EXPECT_EQ(run.result, RunOutcome::Done);
  EXPECT_EQ(run.viewer->output(), "Load \"" + file.path() + "\"\nFound: \"main\"\n");
  EXPECT_EQ(picture::pixel(run.viewer->screen, 15, 10), 0);
}
