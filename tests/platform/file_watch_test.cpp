// The watch of the circuit file: every way an editor saves is seen by the
// file's name, a burst of changes settles into one, and other files of the
// folder are not changes.

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "platform/file_watch.h"
#include "support/viewer_fixture.h"

namespace {

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

void pause(int milliseconds) { usleep(static_cast<useconds_t>(milliseconds) * 1000); }

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Only a hang waits this long for a change that is due.
constexpr auto kHangDeadline = std::chrono::seconds(60);
// How long the watch is followed after the changes that are due, for one
// more that must not come.
constexpr milliseconds kAfterwards(200);

// The bursts that settle while sleeping on the watch as the window does:
// until `expected` have settled (or the deadline), then for kAfterwards more.
int settledChanges(FileWatch& watch, int expected) {
  int changes = 0;
  const Clock::time_point deadline = Clock::now() + kHangDeadline;
  Clock::time_point end = Clock::now() + kAfterwards;
  for (;;) {
    if (takeSettledChange(watch) && ++changes == expected) end = Clock::now() + kAfterwards;
    const Clock::time_point current = Clock::now();
    if ((changes >= expected && current >= end) || current >= deadline) break;
    timespec untilQuiet;
    const timespec* limit = timeUntilQuiet(watch, untilQuiet);
    const auto stop = changes >= expected ? end : deadline;
    long wait = std::chrono::duration_cast<milliseconds>(stop - current).count() + 1;
    if (limit) wait = std::min(wait, limit->tv_sec * 1000 + limit->tv_nsec / 1000000L + 1);
    pollfd input{watch.fd, POLLIN, 0};
    if (poll(&input, 1, static_cast<int>(wait)) > 0) takeFileEvents(watch);
  }
  return changes;
}

// A way of saving that the watch misses, or a burst that gives more than one change.
TEST(FileWatch, EveryWayOfSavingGivesOneChange) {
  // Each save says whether it was one burst: a busy machine may hold the
  // writer between two pieces for longer than the quiet period.
  struct Case {
    const char* what;
    std::function<bool(const std::string& path, const std::string& folder)> save;
    int changes;
  };
  const Case kCases[] = {
      {"written in place", [](const std::string& path, const std::string&) { writeFile(path, "new"); return true; }, 1},
      {"in three pieces, 20 ms apart",
       [](const std::string& path, const std::string&) {
         std::FILE* out = std::fopen(path.c_str(), "wb");
         Clock::time_point written = Clock::now();
         Clock::duration longestGap{};
         for (int piece = 0; piece < 3; ++piece) {
           if (piece > 0) pause(20);
           std::fputs("piece\n", out);
           std::fflush(out);
           if (piece > 0) longestGap = std::max(longestGap, Clock::now() - written);
           written = Clock::now();
         }
         std::fclose(out);
         return longestGap < milliseconds(kQuietMilliseconds - 5);
       },
       1},
      {"renamed over",
       [](const std::string& path, const std::string& folder) {
         writeFile(folder + "/new.tmp", "new");
         std::rename((folder + "/new.tmp").c_str(), path.c_str());
         return true;
       },
       1},
      {"deleted", [](const std::string& path, const std::string&) { return std::remove(path.c_str()) == 0; }, 1},
      {"another file of the folder",
       [](const std::string&, const std::string& folder) {
         writeFile(folder + "/other.circ", "x");
         std::remove((folder + "/other.circ").c_str());
         return true;
       },
       0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fixture::CircuitFile file("old");
    FileWatch watch;
    char error[256] = "";
    ASSERT_TRUE(startFileWatch(watch, file.path().c_str(), error, sizeof error)) << error;
    const bool oneBurst = c.save(file.path(), file.folder());
    const int changes = settledChanges(watch, c.changes);
    if (oneBurst) {
      EXPECT_EQ(changes, c.changes);
    } else {
      EXPECT_GE(changes, c.changes);  // held between pieces: more than one is right
      std::printf("note: %s: the pieces were not written within the quiet period\n", c.what);
    }
    stopFileWatch(watch);
  }
}

// A watch that follows the inode: after a rename over the file, or once the
// file is deleted and made again, later saves would go unseen.
TEST(FileWatch, FollowsTheNameAfterItsFileIsReplaced) {
  fixture::CircuitFile file("old");
  FileWatch watch;
  char error[256] = "";
  ASSERT_TRUE(startFileWatch(watch, file.path().c_str(), error, sizeof error)) << error;
  const std::string spare = file.folder() + "/spare";
  writeFile(spare, "new");
  std::rename(spare.c_str(), file.path().c_str());
  EXPECT_EQ(settledChanges(watch, 1), 1);
  std::remove(file.path().c_str());
  EXPECT_EQ(settledChanges(watch, 1), 1);
  writeFile(file.path(), "back");
  EXPECT_EQ(settledChanges(watch, 1), 1);
  file.write("again");
  EXPECT_EQ(settledChanges(watch, 1), 1);
  stopFileWatch(watch);
}

// A link that is watched only where it stands: saving the file it points to
// in another folder would go unseen.
TEST(FileWatch, FollowsASymbolicLinkToItsFile) {
  fixture::CircuitFile target("old");
  fixture::CircuitFile link("");
  std::remove(link.path().c_str());
  ASSERT_EQ(symlink(target.path().c_str(), link.path().c_str()), 0);
  FileWatch watch;
  char error[256] = "";
  ASSERT_TRUE(startFileWatch(watch, link.path().c_str(), error, sizeof error)) << error;
  target.write("new");
  EXPECT_EQ(settledChanges(watch, 1), 1);
  stopFileWatch(watch);
}

// A second file not watched, watched in place of the first, or its folder's
// other files taken for changes: both files in one folder and in two.
TEST(FileWatch, WatchesTwoFilesOnOneDescriptor) {
  for (bool sameFolder : {true, false}) {
    SCOPED_TRACE(sameFolder ? "one folder" : "two folders");
    fixture::CircuitFile first("old", "old.circ");
    fixture::CircuitFile elsewhere("old", "new.circ");
    const std::string second = sameFolder ? first.folder() + "/new.circ" : elsewhere.path();
    if (sameFolder) writeFile(second, "old");
    FileWatch watch;
    char error[256] = "";
    ASSERT_TRUE(startFileWatch(watch, first.path().c_str(), error, sizeof error)) << error;
    ASSERT_TRUE(watchAnotherFile(watch, second.c_str(), error, sizeof error)) << error;
    writeFile(second, "new");
    EXPECT_EQ(settledChanges(watch, 1), 1);
    first.write("new");
    EXPECT_EQ(settledChanges(watch, 1), 1);
    writeFile(first.folder() + "/other.circ", "x");
    std::remove((first.folder() + "/other.circ").c_str());
    EXPECT_EQ(settledChanges(watch, 0), 0);
    stopFileWatch(watch);
    if (sameFolder) std::remove(second.c_str());
  }
}

// A change that is handed out before the file has been quiet for the quiet
// period, so that a half-written file would be drawn.
TEST(FileWatch, AChangeSettlesOnlyAfterTheQuietPeriod) {
  fixture::CircuitFile file("old");
  FileWatch watch;
  char error[256] = "";
  ASSERT_TRUE(startFileWatch(watch, file.path().c_str(), error, sizeof error)) << error;
  file.write("new");
  pollfd input{watch.fd, POLLIN, 0};
  ASSERT_EQ(poll(&input, 1, static_cast<int>(std::chrono::milliseconds(kHangDeadline).count())), 1);
  const Clock::time_point taken = Clock::now();
  takeFileEvents(watch);
  const bool settledAtOnce = takeSettledChange(watch);
  timespec timeout;
  const timespec* limit = timeUntilQuiet(watch, timeout);
  // Checked only while the quiet period has not passed since the events were
  // taken: a busy machine may hold this thread for longer.
  if (Clock::now() - taken < milliseconds(kQuietMilliseconds)) {
    EXPECT_FALSE(settledAtOnce);
    ASSERT_NE(limit, nullptr);
    EXPECT_LE(limit->tv_sec * 1000 + limit->tv_nsec / 1000000L, kQuietMilliseconds);
  }
  pause(static_cast<int>(kQuietMilliseconds) + 5);
  EXPECT_TRUE(settledAtOnce || takeSettledChange(watch));
  EXPECT_FALSE(takeSettledChange(watch));
  EXPECT_EQ(timeUntilQuiet(watch, timeout), nullptr);
  stopFileWatch(watch);
}

// A watch of a file whose folder is not there that claims to run.
TEST(FileWatch, RefusesAFolderThatIsNotThere) {
  FileWatch watch;
  char error[256] = "";
  EXPECT_FALSE(startFileWatch(watch, "/nonexistent-velvis-folder/x.circ", error, sizeof error));
  EXPECT_NE(std::string(error).find("/nonexistent-velvis-folder/x.circ"), std::string::npos) << error;
  EXPECT_EQ(watch.fd, -1);
}

}  // namespace
