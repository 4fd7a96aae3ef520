// SIGINT, SIGTERM or SIGHUP while a picture is being written: the hidden
// temporary beside the picture is removed before the signal ends the run, the
// older picture stays as it was, and with --watch the picture is finished first.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "hostile/background_child.h"
#include "hostile/child_process.h"
#include "support/viewer_fixture.h"

namespace {

using hostile::ScratchFolder;

constexpr char kOlderPicture[] = "an older picture";
constexpr char kPngEnd[] = "IEND\xae\x42\x60\x82";

// Wires across the largest screen at places a fixed sequence picks: a
// picture that takes long to write (a second or more), so that the signal
// comes while it is written.
std::string denseCircuit(const std::string& name) {
  std::string body;
  std::uint32_t state = 1;
  const auto next = [&state](std::uint32_t range) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 8) % range);
  };
  for (int wire = 0; wire < 3000; ++wire) {
    body += fixture::wire(next(32000), next(4000), next(32000), next(4000));
  }
  return fixture::circuit(name, body);
}

// Waits for a file whose name starts with ".velvis-" to be made in the
// folder that `events` watches.
bool awaitTemporary(int events) {
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    pollfd input{events, POLLIN, 0};
    if (poll(&input, 1, static_cast<int>(hostile::kHangMilliseconds)) != 1) return false;
    const ssize_t length = read(events, buffer, sizeof buffer);
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0 && std::string(event->name).rfind(".velvis-", 0) == 0) return true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

// Each signal that ends a run left the temporary behind (11 of 11 kills of a
// large snapshot, 4 of 4 of a long --all); a watched run cut its picture off.
TEST(QuitSignal, LeavesNoTemporaryBehind) {
  struct Case {
    const char* what;
    int signal;
    std::vector<std::string> options;  // before the circuit file
    bool watched;                      // the picture is finished, and the run ends with 0
  };
  const Case kCases[] = {
      {"a snapshot, SIGINT", SIGINT, {"--snapshot", "shot.png"}, false},
      {"a snapshot, SIGTERM", SIGTERM, {"--snapshot", "shot.png"}, false},
      {"a snapshot, SIGHUP", SIGHUP, {"--snapshot", "shot.png"}, false},
      {"every circuit, SIGINT", SIGINT, {"--all", "--snapshot", "%c.png"}, false},
      {"every circuit, SIGTERM", SIGTERM, {"--all", "--snapshot", "%c.png"}, false},
      {"a watched snapshot, SIGTERM", SIGTERM, {"--watch", "--snapshot", "shot.png"}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch;
    hostile::writeFile(scratch / "big.circ", "<project>\n" + denseCircuit("shot") + denseCircuit("other") + "</project>\n");
    hostile::writeFile(scratch / "shot.png", kOlderPicture);
    const std::set<std::string> before = hostile::folderEntries(scratch.path());
    const int events = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(inotify_add_watch(events, scratch.path().c_str(), IN_CREATE), 0);
    std::vector<std::string> arguments = {"--screen", "32767x4096"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("big.circ");
    if (c.options[0] != "--all") arguments.push_back("shot");
    hostile::BackgroundChild child = hostile::startInBackground(arguments, scratch.path());
    const bool made = awaitTemporary(events);
    close(events);
    EXPECT_TRUE(made) << "no temporary was made";
    const int status = hostile::endWith(child, c.signal);
    EXPECT_EQ(hostile::folderEntries(scratch.path()), before) << child.errText;
    const std::string picture = hostile::readFile(scratch / "shot.png");
    if (c.watched) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      ASSERT_GE(picture.size(), 16u);
      EXPECT_EQ(picture.compare(0, 4, "\x89PNG"), 0);
      EXPECT_EQ(picture.substr(picture.size() - 8), kPngEnd) << "the picture was cut off";
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "the write ended first: " << status;
      EXPECT_EQ(picture, kOlderPicture);
    }
  }
}

// Every file of a site waits under its temporary name until all are made
// durable together: a signal while the last files were still being drawn
// left the temporaries of the first ones behind.
TEST(QuitSignal, LeavesNoneOfASitesTemporariesBehind) {
  ScratchFolder scratch;
  std::vector<std::string> arguments = {"--site", "site"};
  // Enough small files that any number of them drawn at once is done
  // before the large ones are: their pages are all written by then.
  for (int i = 1; i <= 8; ++i) {
    const std::string name = "small-" + std::to_string(i) + ".circ";
    hostile::writeFile(scratch / name, "<project>\n" + fixture::circuit("main", fixture::wire(10, 10, 50, 10)) + "</project>\n");
    arguments.push_back(name);
  }
  for (const char* name : {"big-1.circ", "big-2.circ"}) {
    hostile::writeFile(scratch / name, "<project>\n" + denseCircuit("shot") + denseCircuit("other") + "</project>\n");
    arguments.push_back(name);
  }
  ASSERT_EQ(mkdir((scratch / "site").c_str(), 0777), 0);
  const int events = inotify_init1(IN_CLOEXEC);
  ASSERT_GE(inotify_add_watch(events, (scratch / "site").c_str(), IN_CREATE), 0);
  hostile::BackgroundChild child = hostile::startInBackground(arguments, scratch.path());
  const bool made = awaitTemporary(events);
  close(events);
  EXPECT_TRUE(made) << "no temporary was made";
  const int status = hostile::endWith(child, SIGTERM);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "the site was finished first: " << status;
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch / "site")) {
    if (entry.path().filename().string().starts_with(".velvis-")) left.push_back(entry.path().string());
  }
  EXPECT_TRUE(left.empty()) << left.size() << " left, the first " << left.front();
}

}  // namespace
