// What takes the watched names while --watch runs: a FIFO at the circuit
// file's name is not opened, a snapshot FIFO without a reader is waited for
// in a way that SIGINT and SIGTERM still end, and the circuit file's folder
// deleted and made again is followed.

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hostile/background_child.h"
#include "hostile/child_process.h"
#include "support/viewer_fixture.h"

namespace {

using hostile::BackgroundChild;
using hostile::ScratchFolder;

std::string circuitFile(int wireLength) {
  return "<project>\n" + fixture::circuit("main", fixture::wire(10, 10, wireLength, 10)) + "</project>\n";
}

// The PNG that a one-off run writes for `circuit`.
std::string snapshotOf(const ScratchFolder& scratch, const std::string& circuit) {
  const std::string path = scratch / "reference.png";
  EXPECT_EQ(hostile::runChild({"--snapshot", path, circuit, "main"}).exitStatus, 0);
  std::string png = hostile::readFile(path);
  std::remove(path.c_str());
  return png;
}

// Puts a FIFO, or a new file, at `path` in one rename, as an editor saves.
void replaceWith(const std::string& path, const std::string* contents) {
  const std::string spare = path + ".spare";
  if (contents != nullptr) {
    hostile::writeFile(spare, *contents);
  } else {
    ASSERT_EQ(mkfifo(spare.c_str(), 0644), 0);
  }
  ASSERT_EQ(std::rename(spare.c_str(), path.c_str()), 0);
}

bool endedBy(int status, int signal) { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }
bool endedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

// A FIFO that took the circuit file's name held the run in open, with SIGINT
// and SIGTERM held back, so that only SIGKILL ended it.
TEST(WatchedNames, AFifoAtTheCircuitFileIsNotOpened) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    const char* said;  // on standard error once the FIFO is there
    const char* wrote;  // on standard output for each picture written
  };
  const Case kCases[] = {
      {"one circuit", {"--watch", "--snapshot", "shot.png", "f.circ", "main"},
       "velvis: f.circ: the file cannot be read, showing the last picture", "Wrote \"shot.png\""},
      {"every circuit", {"--all", "--watch", "--snapshot", "%c.png", "f.circ"},
       "velvis: cannot open 'f.circ': not a regular file", "main.png"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch;
    const std::string circuit = scratch / "f.circ";
    hostile::writeFile(circuit, circuitFile(100));
    BackgroundChild child = hostile::startInBackground(c.arguments, scratch.path());
    ASSERT_TRUE(hostile::awaitOutput(child, c.wrote)) << child.errText;
    replaceWith(circuit, nullptr);
    EXPECT_TRUE(hostile::awaitError(child, c.said)) << child.errText;
    const std::string changed = circuitFile(300);
    replaceWith(circuit, &changed);
    EXPECT_TRUE(hostile::awaitOutput(child, c.wrote, 2)) << "a regular file again is drawn again: " << child.outText;
    EXPECT_TRUE(endedWith(hostile::endWith(child, SIGTERM), 0));
  }
}

// Reads what a writer puts through the FIFO at `path`, until it closes it.
// Opened without waiting, so that a writer that never comes ends the wait at
// the deadline instead of hanging the test.
bool readThroughFifo(const std::string& path, std::string& contents) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[4096];
  for (;;) {
    pollfd input{fd, POLLIN, 0};
    if (poll(&input, 1, static_cast<int>(hostile::kHangMilliseconds)) != 1) break;
    const ssize_t length = read(fd, buffer, sizeof buffer);
    if (length > 0) contents.append(buffer, static_cast<std::size_t>(length));
    if (length == 0 || (length < 0 && errno != EAGAIN && errno != EINTR)) break;
  }
  close(fd);
  return !contents.empty();
}

// A snapshot FIFO without a reader held the run in open with SIGINT and
// SIGTERM held back; one with a reader must still get the picture.
TEST(WatchedNames, ASnapshotFifoWithoutAReaderEndsAtASignal) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    ScratchFolder scratch;
    hostile::writeFile(scratch / "f.circ", circuitFile(100));
    ASSERT_EQ(mkfifo((scratch / "shot.fifo").c_str(), 0644), 0);
    BackgroundChild child =
        hostile::startInBackground({"--watch", "--snapshot", "shot.fifo", "f.circ", "main"}, scratch.path());
    ASSERT_TRUE(hostile::awaitOutput(child, "Found: \"main\"")) << child.errText;
    EXPECT_TRUE(endedBy(hostile::endWith(child, signal), signal)) << child.errText;
  }
}

// A FIFO given as the circuit file at the start is read once; while its
// writer does not come, or comes and writes nothing, SIGINT and SIGTERM held
// back by --watch must still end the run.
TEST(WatchedNames, ACircuitFifoThatGivesNothingEndsAtASignal) {
  for (const bool writerComes : {false, true}) {
    for (int signal : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(std::string(writerComes ? "a writer that writes nothing, " : "no writer, ") +
                   std::to_string(signal));
      ScratchFolder scratch;
      const std::string fifo = scratch / "f.circ";
      ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
      BackgroundChild child =
          hostile::startInBackground({"--watch", "--snapshot", "shot.png", "f.circ", "main"}, scratch.path());
      // Without a writer the signal may come before or during the open: the
      // run must end by it either way. A writer's open succeeds only once
      // velvis has the FIFO open for reading: then it waits in the read.
      int writer = -1;
      for (long waited = 0; writerComes && writer < 0 && waited < hostile::kHangMilliseconds; waited += 10) {
        writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer < 0) usleep(10000);
      }
      if (writerComes) {
        ASSERT_GE(writer, 0) << "velvis never opened the FIFO";
      }
      EXPECT_TRUE(endedBy(hostile::endWith(child, signal), signal)) << child.errText;
      if (writer >= 0) close(writer);
    }
  }
}

// The same FIFO with a reader: the picture goes through it whole, and the
// run ends with 0 at the signal, as for a file.
TEST(WatchedNames, ASnapshotFifoWithAReaderGetsThePicture) {
  ScratchFolder scratch;
  hostile::writeFile(scratch / "f.circ", circuitFile(100));
  ASSERT_EQ(mkfifo((scratch / "shot.fifo").c_str(), 0644), 0);
  BackgroundChild child =
      hostile::startInBackground({"--watch", "--snapshot", "shot.fifo", "f.circ", "main"}, scratch.path());
  std::string picture;
  EXPECT_TRUE(readThroughFifo(scratch / "shot.fifo", picture));
  EXPECT_TRUE(picture == snapshotOf(scratch, scratch / "f.circ")) << "not the picture of the file";
  EXPECT_TRUE(hostile::awaitOutput(child, "Wrote \"shot.fifo\"")) << child.errText;
  EXPECT_TRUE(endedWith(hostile::endWith(child, SIGTERM), 0)) << child.errText;
}

// Once the circuit file's folder was deleted and made again, --watch never
// drew again: the folder's watch went with the folder.
TEST(WatchedNames, DrawsAgainOnceTheFolderIsMadeAgain) {
  struct Case {
    const char* what;
    const char* folder;  // of the circuit file, in the scratch folder
    const char* top;     // what is deleted
  };
  const Case kCases[] = {
      {"its folder", "dir", "dir"},
      {"three levels", "a/b/c", "a"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch;
    const std::string folder = scratch / c.folder;
    const std::string circuit = folder + "/f.circ";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    hostile::writeFile(circuit, circuitFile(100));
    BackgroundChild child = hostile::startInBackground(
        {"--watch", "--snapshot", "shot.png", std::string(c.folder) + "/f.circ", "main"}, scratch.path());
    ASSERT_TRUE(hostile::awaitOutput(child, "Wrote")) << child.errText;
    ASSERT_EQ(std::system(("rm -r '" + (scratch / c.top) + "'").c_str()), 0);
    EXPECT_TRUE(hostile::awaitError(child, "the file is gone")) << child.errText;
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    hostile::writeFile(circuit, circuitFile(300));
    EXPECT_TRUE(hostile::awaitOutput(child, "Wrote", 2)) << child.errText;
    EXPECT_TRUE(hostile::readFile(scratch / "shot.png") == snapshotOf(scratch, circuit)) << "not the new file";
    EXPECT_TRUE(endedWith(hostile::endWith(child, SIGTERM), 0)) << child.errText;
  }
}

}  // namespace
