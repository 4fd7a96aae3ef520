// The run as a whole, in-process: which console lines it writes, which result
// it ends with, and whether it opens the graphics screen.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/picture.h"
#include "support/viewer_fixture.h"

namespace {

const char kUsage[] = "\nUsage:\n\tvelvis filename.circ [circuit]\n\n";

// Two circuits, indented and not, and every kind of line that holds "<circuit".
const char kTwoCircuits[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
    "<project source=\"2.7.1\" version=\"1.0\">\n"
    "  <main name=\"main\"/>\n"
    "  <circuit name=\"main\">\n"
    "    <a name=\"circuit\" val=\"main\"/>\n"
    "    <wire from=\"(10,10)\" to=\"(50,10)\"/>\n"
    "  </circuit>\n"
    "<circuit name=\"second\">\n"
    "    <wire from=\"(20,30)\" to=\"(60,30)\"/>\n"
    "  </circuit>\n"
    "  <circuit>\n"
    "\t<circuits name=\"x\">\n"
    "  <a name=\"label\" val=\"<circuit\"/>\n"
    "</project>\n";

const char kListing[] =
    "  <circuit name=\"main\">\n"
    "<circuit name=\"second\">\n"
    "  <circuit>\n"
    "\t<circuits name=\"x\">\n"
    "  <a name=\"label\" val=\"<circuit\"/>\n";

struct Ran {
  std::unique_ptr<fixture::Viewer> viewer;
  RunOutcome result;
};

Ran runWith(const std::vector<const char*>& arguments) {
  auto viewer = std::make_unique<fixture::Viewer>();
  RunOutcome result = runViewer(viewer->state, static_cast<int>(arguments.size()), arguments.data());
  return {std::move(viewer), result};
}

// Usage text written wrong, a Load line before it, or a file opened without a name.
TEST(ViewerRun, NoArgumentsGiveTheUsageTextAndMinusOne) {
  auto viewer = std::make_unique<fixture::Viewer>();
  EXPECT_EQ(runViewer(viewer->state, 0, nullptr), RunOutcome::NoFileName);
  EXPECT_EQ(viewer->output(), kUsage);
  EXPECT_FALSE(viewer->state.graphicsReady);
}

// Listing vs drawing, empty or third arguments, missing circuits or unreadable files mishandled.
TEST(ViewerRun, ArgumentsDecideWhatTheRunDoes) {
  fixture::CircuitFile file(kTwoCircuits);
  const std::string path = file.path();
  const std::string missing = file.folder() + "/missing.circ";
  const std::string load = "Load \"" + path + "\"\n";
  struct Case {
    std::vector<const char*> arguments;
    std::string output;
    RunOutcome result;
    bool graphics;
  };
  const Case kCases[] = {
      {{path.c_str()}, load + kListing, RunOutcome::Done, false},
      {{path.c_str(), ""}, load + kListing, RunOutcome::Done, false},
      {{path.c_str(), "", "main"}, load + kListing, RunOutcome::Done, false},
      {{path.c_str(), "second"}, load + "Found: \"second\"\n", RunOutcome::Done, true},
      {{path.c_str(), "second", "main"}, load + "Found: \"second\"\n", RunOutcome::Done, true},
      {{path.c_str(), "nosuch"}, load, RunOutcome::Done, false},
      {{path.c_str(), "Second"}, load, RunOutcome::Done, false},
      {{missing.c_str()}, "Load \"" + missing + "\"\n", RunOutcome::FileUnreadable, false},
      {{missing.c_str(), "main"}, "Load \"" + missing + "\"\n", RunOutcome::FileUnreadable, false},
      {{file.folder().c_str(), "main"}, "Load \"" + file.folder() + "\"\n", RunOutcome::FileUnreadable, false},
      {{file.folder().c_str()}, "Load \"" + file.folder() + "\"\n", RunOutcome::FileUnreadable, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.output);
    Ran ran = runWith(c.arguments);
    EXPECT_EQ(ran.result, c.result);
    EXPECT_EQ(ran.viewer->output(), c.output);
    EXPECT_EQ(ran.viewer->state.graphicsReady, c.graphics);
    EXPECT_EQ(ran.viewer->frontend.closes, ran.viewer->frontend.opens);
  }
}

// The selected circuit drawn from the wrong lines: the second circuit's wire only.
TEST(ViewerRun, DrawsOnlyTheSelectedCircuit) {
  fixture::CircuitFile file(kTwoCircuits);
  fixture::RunResult run = fixture::run(file.path(), "second");
  EXPECT_EQ(picture::render(run.viewer->screen, 20, 30, 41, 1, picture::inkOf(0)), std::string(41, '#') + "\n");
  EXPECT_TRUE(picture::outsideIs(run.viewer->screen, 20, 30, 41, 1, 15));
}

// A "Found" line written again by every pass that meets the header.
TEST(ViewerRun, FoundLineIsWrittenOncePerRun) {
  fixture::CircuitFile file(kTwoCircuits);
  fixture::RunResult run = fixture::run(file.path(), "main", "space,right,down,a");
  EXPECT_EQ(run.result, RunOutcome::Done);
  EXPECT_EQ(run.viewer->output(), "Load \"" + file.path() + "\"\nFound: \"main\"\n");
}

// Names cut to a fixed field length: the file name and the circuit name are used whole.
TEST(ViewerRun, LongFileAndCircuitNamesAreUsedWhole) {
  const std::string circuitName(120, 'c');
  const std::string fileName = std::string(200, 'f') + ".circ";
  fixture::CircuitFile file(fixture::circuit(circuitName, fixture::wire(10, 10, 50, 10)), fileName.c_str());
  fixture::RunResult run = fixture::run(file.path(), circuitName.c_str());
  EXPECT_EQ(run.result, RunOutcome::Done);
  EXPECT_EQ(run.viewer->output(), "Load \"" + file.path() + "\"\nFound: \"" + circuitName + "\"\n");
  EXPECT_EQ(picture::pixel(run.viewer->screen, 30, 10), 0);

  fixture::RunResult prefix = fixture::run(file.path(), circuitName.substr(0, 31).c_str());
  EXPECT_FALSE(prefix.viewer->state.graphicsReady);
}

// A stream that hands out `contents` once and then fails, as a disk read error does.
struct FailingSource {
  std::string contents;
  std::size_t given = 0;
};
FailingSource gFailingSource;

ssize_t readThenFail(void* cookie, char* buffer, std::size_t size) {
  auto& source = *static_cast<FailingSource*>(cookie);
  if (source.given == source.contents.size()) {
    errno = EIO;
    return -1;
  }
  std::size_t count = std::min(size, source.contents.size() - source.given);
  std::memcpy(buffer, source.contents.data() + source.given, count);
  source.given += count;
  return static_cast<ssize_t>(count);
}

std::FILE* openFailingSource(const char*) {
  gFailingSource.given = 0;
  return fopencookie(&gFailingSource, "r", cookie_io_functions_t{readThenFail, nullptr, nullptr, nullptr});
}

// A read error mistaken for the end of the file (key wait, result 0) or read forever.
TEST(ViewerRun, ReadErrorInAPassEndsTheRunWithMinusTwo) {
  gFailingSource.contents = fixture::circuit("main", fixture::wire(10, 10, 50, 10)).substr(0, 40);
  auto viewer = std::make_unique<fixture::Viewer>();
  pushKey(viewer->keys, ViewerKey{' ', 0});
  viewer->state.openCircuit = openFailingSource;
  const char* arguments[] = {"unused.circ", "main"};
  EXPECT_EQ(runViewer(viewer->state, 2, arguments), RunOutcome::FileUnreadable);
  EXPECT_EQ(viewer->output(), "Load \"unused.circ\"\nFound: \"main\"\n");
  EXPECT_TRUE(viewer->state.graphicsReady);
  EXPECT_EQ(viewer->frontend.closes, viewer->frontend.opens);
  EXPECT_EQ(viewer->keys.next, 0u) << "no key wait after a failed pass";
}

}  // namespace
