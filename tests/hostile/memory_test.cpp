// Memory does not grow with the file: nothing of a line or a component is
// kept, so a pass over hundreds of megabytes needs what a pass over a few
// lines needs.

#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "hostile/child_process.h"
#include "support/viewer_fixture.h"

namespace {

constexpr std::size_t kFileSize = 200u << 20;
// Generous: the screen, the state and the runtime (sanitizers included) fit
// several times over; a viewer that kept lines or components would not.
constexpr long kPeakBoundKilobytes = 64 * 1024;

// About 1 MB of wires, components and attributes, on and off the screen.
std::string circuitBody() {
  static const char* const kNames[] = {"AND Gate", "NOT Gate", "Register", "Splitter", "Pull Resistor",
                                       "Text", "ROM", "Hex Digit Display", "Ground", "Unknown"};
  std::string body;
  for (int i = 0; body.size() < (1u << 20); ++i) {
    const int x = (i * 37) % 1600 - 200;
    const int y = (i * 53) % 900 - 100;
    body += fixture::wire(x, y, x + 40, y) + fixture::wire(x, y, x, y + 30);
    body += fixture::component(kNames[i % 10], x, y);
    body += fixture::attribute("label", "L" + std::to_string(i)) + fixture::attribute("text", "T");
    body += fixture::attribute("fanout", "4") + fixture::attribute("facing", "east");
  }
  return body;
}

// A viewer that keeps what it reads (lines, components, a model of the circuit)
// grows with the file; the peak memory of a whole run stays under the bound.
TEST(MemoryUse, PeakStaysFlatOverTwoHundredMegabytes) {
  // A child's peak counts the pages it had from this process before its exec.
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  if (self.ru_maxrss >= kPeakBoundKilobytes) {
    GTEST_SKIP() << "this test process already peaked at " << self.ru_maxrss
                 << " kB, which a child's peak would include; run the test on its own, as ctest does";
  }
  hostile::ScratchFolder folder;
  const std::string path = folder / "large.circ";
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  const std::string header = "<project>\n  <circuit name=\"main\">\n";
  const std::string body = circuitBody();
  std::fwrite(header.data(), 1, header.size(), out);
  for (std::size_t written = 0; written < kFileSize; written += body.size()) {
    ASSERT_EQ(std::fwrite(body.data(), 1, body.size(), out), body.size());
  }
  const std::string end = "  </circuit>\n</project>\n";
  std::fwrite(end.data(), 1, end.size(), out);
  ASSERT_EQ(std::fclose(out), 0);

  const hostile::ChildOutcome run =
      hostile::runChild({"--snapshot", folder / "large.png", "--keys", "down", path, "main"});
  std::remove(path.c_str());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, "Load \"" + path + "\"\nFound: \"main\"\n");
  EXPECT_GT(run.peakKilobytes, 0);
  EXPECT_LT(run.peakKilobytes, kPeakBoundKilobytes);
  RecordProperty("peak_kilobytes", std::to_string(run.peakKilobytes));
}

// A comparison that holds the text of every wire and component line of
// both files (as strings, and sorted copies of them) needs several times the
// file; one that keeps a 16-byte record of each needs a fraction of it (the
// bound leaves room for sanitizers).
TEST(MemoryUse, DiffPeakStaysWellBelowTheFiles) {
  constexpr std::size_t kDiffFileSize = 100u << 20;
  constexpr long kDiffBoundKilobytes = static_cast<long>(kDiffFileSize / 1024 * 3 / 2);
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  if (self.ru_maxrss >= kDiffBoundKilobytes / 2) {
    GTEST_SKIP() << "this test process already peaked at " << self.ru_maxrss << " kB; run the test on its own";
  }
  hostile::ScratchFolder folder;
  const std::string body = circuitBody();
  // NEW has one more wire, on the screen: the pictures differ, and the lines are counted.
  for (const char* name : {"old.circ", "new.circ"}) {
    std::FILE* out = std::fopen((folder / name).c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::string header = "<project>\n  <circuit name=\"main\">\n";
    if (name[0] == 'n') header += fixture::wire(20, 20, 300, 20);
    std::fwrite(header.data(), 1, header.size(), out);
    for (std::size_t written = 0; written < kDiffFileSize; written += body.size()) {
      ASSERT_EQ(std::fwrite(body.data(), 1, body.size(), out), body.size());
    }
    const std::string end = "  </circuit>\n</project>\n";
    std::fwrite(end.data(), 1, end.size(), out);
    ASSERT_EQ(std::fclose(out), 0);
  }
  const hostile::ChildOutcome run = hostile::runChild({"--diff", folder / "old.circ", folder / "new.circ"});
  EXPECT_EQ(run.exitStatus, 1) << run.err;
  EXPECT_EQ(run.out, "!\tmain\nmain: wires -0 +1, components -0 +0\n");
  EXPECT_GT(run.peakKilobytes, 0);
  EXPECT_LT(run.peakKilobytes, kDiffBoundKilobytes);
  RecordProperty("peak_kilobytes", std::to_string(run.peakKilobytes));
}

}  // namespace
