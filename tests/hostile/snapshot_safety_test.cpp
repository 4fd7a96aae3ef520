// Nothing is lost: the snapshot never replaces the circuit file, a failed
// snapshot leaves no partial picture and no changed target, and the viewer
// writes nothing next to the circuit file.

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "graphics/surface.h"
#include "hostile/child_process.h"
#include "support/viewer_fixture.h"
#include "commands/snapshot_target.h"

namespace {

using hostile::ChildOutcome;
using hostile::ChildSetup;
using hostile::ScratchFolder;

const std::string kCircuit = "<project>\n" + fixture::circuit("main", fixture::wire(10, 10, 50, 10)) + "</project>\n";
constexpr char kRefusal[] = "velvis: refusing to write the snapshot '";

bool isPng(const std::string& path) { return hostile::readFile(path).compare(0, 8, "\x89PNG\r\n\x1a\n") == 0; }

// A folder holding circuit.circ, an empty folder sub/ and whatever links a case adds.
struct CircuitFolder {
  ScratchFolder folder;
  std::string circuit = folder / "circuit.circ";
  CircuitFolder() {
    hostile::writeFile(circuit, kCircuit);
    mkdir((folder / "sub").c_str(), 0755);
  }
};

// A snapshot path that names the circuit file in another way went through and
// overwrote the circuit with a picture.
TEST(SnapshotTarget, RefusesTheCircuitFileUnderAnyName) {
  struct Case {
    const char* what;
    const char* snapshot;  // relative to the folder unless absolute
    const char* circuit;
    const char* circuitName;
  };
  const Case kCases[] = {
      {"the same name", "circuit.circ", "circuit.circ", "main"},
      {"relative and absolute", "circuit.circ", "", "main"},
      {"two relative spellings", "./circuit.circ", "sub/../circuit.circ", "main"},
      {"the snapshot is a symbolic link to the circuit", "link.png", "circuit.circ", "main"},
      {"the circuit is read through a symbolic link", "circuit.circ", "link.circ", "main"},
      {"a hard link", "hard.png", "circuit.circ", "main"},
      {"listing mode", "circuit.circ", "circuit.circ", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    CircuitFolder here;
    ASSERT_EQ(symlink("circuit.circ", (here.folder / "link.png").c_str()), 0);
    ASSERT_EQ(symlink(here.circuit.c_str(), (here.folder / "link.circ").c_str()), 0);
    ASSERT_EQ(link(here.circuit.c_str(), (here.folder / "hard.png").c_str()), 0);
    const auto before = hostile::folderEntries(here.folder.path());
    std::vector<std::string> arguments = {"--snapshot", c.snapshot, c.circuit[0] ? c.circuit : here.circuit};
    if (c.circuitName) arguments.push_back(c.circuitName);
    ChildSetup setup;
    setup.workingFolder = here.folder.path();
    const ChildOutcome outcome = hostile::runChild(arguments, setup);
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.out, "");  // refused before the Load line
    EXPECT_EQ(outcome.err.rfind(kRefusal, 0), 0u) << outcome.err;
    EXPECT_TRUE(hostile::readFile(here.circuit) == kCircuit) << "the circuit file was changed";
    EXPECT_EQ(hostile::folderEntries(here.folder.path()), before);
  }
}

// The refusal was so eager that an ordinary snapshot next to the circuit, or
// over an older picture, was refused too.
TEST(SnapshotTarget, WritesOtherFilesBesideTheCircuit) {
  CircuitFolder here;
  const std::string older = here.folder / "older.png";
  hostile::writeFile(older, "an older picture");
  const std::string fresh = here.folder / "sub/fresh.png";
  for (const std::string& target : {older, fresh}) {
    SCOPED_TRACE(target);
    const ChildOutcome outcome = hostile::runChild({"--snapshot", target, here.circuit, "main"});
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_TRUE(isPng(target));
  }
  EXPECT_EQ(hostile::readFile(here.circuit), kCircuit);
}

// A snapshot that cannot be written left a partial picture, a temporary file,
// or a damaged target behind.
TEST(SnapshotTarget, FailedWriteLeavesNothingBehind) {
  CircuitFolder here;
  mkdir((here.folder / "shots").c_str(), 0755);
  struct Case {
    const char* what;
    std::string target;
  };
  const Case kCases[] = {
      {"the target is a folder", here.folder / "shots"},
      {"the target's folder is missing", here.folder / "missing/shot.png"},
      {"the target is a loop of links", here.folder / "loop.png"},
  };
  symlink("loop.png", (here.folder / "loop.png").c_str());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const auto before = hostile::folderEntries(here.folder.path());
    const ChildOutcome outcome = hostile::runChild({"--snapshot", c.target, here.circuit, "main"});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.err.rfind("velvis: ", 0), 0u) << outcome.err;
    EXPECT_EQ(hostile::folderEntries(here.folder.path()), before);
    EXPECT_TRUE(hostile::folderEntries(here.folder / "shots").empty());
  }
}

// Writes the screen in a child whose files may not grow past `limit` bytes.
int writeWithFileSizeLimit(const std::string& target, rlim_t limit) {
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit fileSize = {limit, limit};
    setrlimit(RLIMIT_FSIZE, &fileSize);
    static Surface screen;
    initgraph(screen, {});
    char error[256];
    _exit(writeSnapshot(screen, target.c_str(), error, sizeof error) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A write that fails half-way (the disk full, a quota) truncated the older
// picture or left the half-written one under a temporary name.
TEST(SnapshotTarget, WriteFailingHalfWayKeepsTheOlderPicture) {
  ScratchFolder folder;
  const std::string target = folder / "shot.png";
  hostile::writeFile(target, "an older picture");
  EXPECT_EQ(writeWithFileSizeLimit(target, 64), 1);  // past the header, inside the palette
  EXPECT_EQ(hostile::readFile(target), "an older picture");
  EXPECT_EQ(hostile::folderEntries(folder.path()), std::set<std::string>{"shot.png"});
  EXPECT_EQ(writeWithFileSizeLimit(target, RLIM_INFINITY), 0);
  EXPECT_TRUE(isPng(target));
  EXPECT_EQ(hostile::folderEntries(folder.path()), std::set<std::string>{"shot.png"});
}

// The binary itself, copied where an unprivileged user may run it.
std::string unprivilegedCopy(const ScratchFolder& folder) {
  const std::string copy = folder / "velvis";
  hostile::writeFile(copy, hostile::readFile(VELVIS_BINARY));
  chmod(copy.c_str(), 0755);
  chmod(folder.path().c_str(), 0755);
  return copy;
}

struct FileStamp {
  std::string bytes;
  timespec modified;
};

FileStamp stampOf(const std::string& path) {
  struct stat info = {};
  stat(path.c_str(), &info);
  return {hostile::readFile(path), info.st_mtim};
}

// The viewer opened the circuit file for writing, or wrote a file of its own
// next to it: it must work on a read-only file in a read-only folder, and leave
// the file and the folder as they were.
TEST(SnapshotTarget, ReadsTheCircuitReadOnlyAndWritesOnlyTheSnapshot) {
  ScratchFolder programFolder, circuitFolder, shotFolder;
  ChildSetup setup;
  setup.program = unprivilegedCopy(programFolder);
  setup.unprivileged = true;  // as root the permissions below would not hold
  const std::string circuit = circuitFolder / "circuit.circ";
  hostile::writeFile(circuit, kCircuit);
  chmod(circuit.c_str(), 0444);
  chmod(circuitFolder.path().c_str(), 0555);
  chmod(shotFolder.path().c_str(), 0777);
  const FileStamp before = stampOf(circuit);

  const ChildOutcome listing = hostile::runChild({circuit}, setup);
  EXPECT_EQ(listing.exitStatus, 0) << listing.err;
  EXPECT_EQ(listing.out, "Load \"" + circuit + "\"\n  <circuit name=\"main\">\n");
  const std::string shot = shotFolder / "shot.png";
  const ChildOutcome drawing = hostile::runChild({"--snapshot", shot, "--keys", "right,a", circuit, "main"}, setup);
  EXPECT_EQ(drawing.exitStatus, 0) << drawing.err;
  EXPECT_TRUE(isPng(shot));

  const FileStamp after = stampOf(circuit);
  EXPECT_EQ(after.bytes, before.bytes);
  EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec);
  EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec);
  EXPECT_EQ(hostile::folderEntries(circuitFolder.path()), std::set<std::string>{"circuit.circ"});
  EXPECT_EQ(hostile::folderEntries(shotFolder.path()), std::set<std::string>{"shot.png"});
}

}  // namespace
