// The circuit file changes while the program runs, seen from outside: the
// circuit is served through a FIFO, which the run reads once, and the name of
// the circuit file is pointed elsewhere while it still reads, so that the
// checks at the end meet the changed file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "hostile/child_process.h"
#include "support/viewer_fixture.h"

namespace {

using hostile::ChildOutcome;
using hostile::ChildSetup;
using hostile::ScratchFolder;

const std::string kCircuit = "<project>\n" + fixture::circuit("main", fixture::wire(10, 10, 50, 10)) + "</project>\n";

// Opens the FIFO for writing once a pass has opened it to read; only a hang
// takes a minute.
int openWhenRead(const std::string& fifo) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) {
      fcntl(fd, F_SETFL, 0);
      return fd;
    }
    usleep(1000);
  }
  ADD_FAILURE() << "no pass opened " << fifo;
  return -1;
}

void writeAll(int fd, const std::string& text) {
  EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// Points `link` at `target` in one step.
void repoint(const std::string& link, const std::string& target) {
  const std::string fresh = link + ".new";
  ASSERT_EQ(symlink(target.c_str(), fresh.c_str()), 0);
  ASSERT_EQ(std::rename(fresh.c_str(), link.c_str()), 0);
}

// A folder with the circuit file circuit.circ, a link to the FIFO first.fifo.
struct ServedCircuit {
  ScratchFolder folder;
  std::string link = folder / "circuit.circ";
  std::string first = folder / "first.fifo";
  ServedCircuit() {
    mkfifo(first.c_str(), 0600);
    symlink(first.c_str(), link.c_str());
  }
  // Serves the first pass, and points the circuit file at `next` before that pass can end.
  void serveFirstPassThen(const std::string& next) {
    const int fd = openWhenRead(first);
    if (fd < 0) return;
    writeAll(fd, kCircuit);
    repoint(link, next);
    close(fd);
  }
};

// A FIFO given as the circuit file is one input: a later pass (the key
// redraws) read it again and found it empty, or, here, read the file its
// name was pointed at meanwhile, where the circuit is renamed.
TEST(ChangingFileProgram, AFifoIsReadOnceForEveryPass) {
  ServedCircuit served;
  const std::string renamed = served.folder / "renamed.circ";
  hostile::writeFile(renamed, "<project>\n" + fixture::circuit("renamed", fixture::wire(10, 10, 50, 10)) + "</project>\n");
  const std::string shot = served.folder / "shot.png";
  ChildSetup setup;
  setup.whileRunning = [&] { served.serveFirstPassThen(renamed); };
  const ChildOutcome outcome = hostile::runChild({"--snapshot", shot, "--keys", "a", served.link, "main"}, setup);
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.out, "Load \"" + served.link + "\"\nFound: \"main\"\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(hostile::readFile(shot).compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
}

// The check at the end dropped: the circuit file, pointed at the snapshot's
// target while the run read it, was overwritten by the picture.
TEST(ChangingFileProgram, SnapshotRefusedWhenTheCircuitFileBecameItsTarget) {
  ServedCircuit served;
  const std::string shot = served.folder / "shot.png";
  hostile::writeFile(shot, kCircuit);
  ChildSetup setup;
  setup.whileRunning = [&] { served.serveFirstPassThen(shot); };
  const ChildOutcome outcome = hostile::runChild({"--snapshot", shot, served.link, "main"}, setup);
  EXPECT_EQ(outcome.exitStatus, 2);
  EXPECT_EQ(outcome.out, "Load \"" + served.link + "\"\nFound: \"main\"\n");
  EXPECT_EQ(outcome.err.rfind("velvis: refusing to write the snapshot '" + shot + "'", 0), 0u) << outcome.err;
  EXPECT_EQ(hostile::readFile(shot), kCircuit) << "the circuit file was overwritten";
}

}  // namespace
