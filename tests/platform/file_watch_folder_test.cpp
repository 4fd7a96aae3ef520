// The watch of a file whose folder goes away: deleted, several levels at
// once, or renamed away, and then made again or put back. Saves are seen
// again once the folder is back, however it came back.

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

#include "hostile/child_process.h"
#include "platform/file_watch.h"

namespace {

using hostile::ScratchFolder;

// Only a hang reaches this.
constexpr long kDeadlineMilliseconds = 30000;

long millisecondsNow() {
  timespec time;
  clock_gettime(CLOCK_MONOTONIC, &time);
  return time.tv_sec * 1000L + time.tv_nsec / 1000000L;
}

// Sleeps on the watch as the viewer does until a burst of changes is over;
// false only when none comes before the deadline.
bool awaitChange(FileWatch& watch) {
  const long deadline = millisecondsNow() + kDeadlineMilliseconds;
  while (!takeSettledChange(watch)) {
    const long left = deadline - millisecondsNow();
    if (left <= 0) return false;
    timespec untilQuiet;
    const timespec* limit = timeUntilQuiet(watch, untilQuiet);
    const long quiet = limit ? limit->tv_sec * 1000L + limit->tv_nsec / 1000000L + 1 : left;
    pollfd input{watch.fd, POLLIN, 0};
    if (poll(&input, 1, static_cast<int>(quiet < left ? quiet : left)) > 0) takeFileEvents(watch);
  }
  return true;
}

void run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// A watch that stays on a deleted folder, or on one renamed away, never sees
// the file again: every save after the folder is back went unseen.
TEST(FileWatch, FollowsTheFolderBackAfterItGoes) {
  struct Case {
    const char* what;
    const char* lose;     // a shell command in the scratch folder
    const char* restore;  // one step per line: the watch takes its events after each
    bool fileCameBack;    // the file is back with its folder, before any save
  };
  const Case kCases[] = {
      {"deleted and made again", "rm -r top/mid/leaf", "mkdir top/mid/leaf", false},
      {"three levels deleted, made again one at a time", "rm -r top", "mkdir top\nmkdir top/mid\nmkdir top/mid/leaf",
       false},
      {"three levels deleted, made again at once", "rm -r top", "mkdir -p top/mid/leaf", false},
      {"renamed away and another made", "mv top/mid/leaf top/old", "mkdir top/mid/leaf", false},
      {"renamed away and back", "mv top/mid/leaf top/old", "mv top/old top/mid/leaf", true},
      {"a folder holding the file renamed into its place", "rm -r top",
       "mkdir -p other/mid/leaf\necho new > other/mid/leaf/f.circ\nmv other top", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch;
    const std::string in = "cd '" + scratch.path() + "' && ";
    run(in + "mkdir -p top/mid/leaf && echo old > top/mid/leaf/f.circ");
    const std::string path = scratch / "top/mid/leaf/f.circ";
    FileWatch watch;
    char error[256] = "";
    ASSERT_TRUE(startFileWatch(watch, path.c_str(), error, sizeof error)) << error;
    run(in + c.lose);
    EXPECT_TRUE(awaitChange(watch)) << "the file went with its folder";
    std::string steps = c.restore;
    for (std::size_t end; !steps.empty(); steps.erase(0, end == std::string::npos ? end : end + 1)) {
      end = steps.find('\n');
      run(in + steps.substr(0, end));
      takeFileEvents(watch);
    }
    if (c.fileCameBack) {
      EXPECT_TRUE(awaitChange(watch)) << "the file came back with its folder";
    } else {
      hostile::writeFile(path, "made again");
      EXPECT_TRUE(awaitChange(watch)) << "the file made again";
    }
    hostile::writeFile(path, "saved");
    EXPECT_TRUE(awaitChange(watch)) << "a later save";
    stopFileWatch(watch);
  }
}

// A folder given by a relative path: the nearest folder above it is "." and
// the way back down is the path's first name.
TEST(FileWatch, FollowsARelativeFolderBack) {
  ScratchFolder scratch;
  char previous[PATH_MAX];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(scratch.path().c_str()), 0);
  run("mkdir -p sub/leaf && echo old > sub/leaf/f.circ");
  FileWatch watch;
  char error[256] = "";
  EXPECT_TRUE(startFileWatch(watch, "sub/leaf/f.circ", error, sizeof error)) << error;
  run("rm -r sub");
  EXPECT_TRUE(awaitChange(watch));
  run("mkdir -p sub/leaf && echo new > sub/leaf/f.circ");
  EXPECT_TRUE(awaitChange(watch));
  hostile::writeFile("sub/leaf/f.circ", "saved");
  EXPECT_TRUE(awaitChange(watch));
  stopFileWatch(watch);
  ASSERT_EQ(chdir(previous), 0);
}

}  // namespace
