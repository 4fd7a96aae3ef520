// Where the snapshot goes: a regular file (or a link to one) is replaced whole
// and keeps its mode; a device, FIFO or socket, or a link to one, and standard
// output are written through and stay what they are. As root and as an
// ordinary user: as root a wrong rename succeeds where it would fail otherwise.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "hostile/child_process.h"
#include "support/viewer_fixture.h"

namespace {

using hostile::ChildOutcome;
using hostile::ChildSetup;
using hostile::ScratchFolder;

const std::string kCircuit = "<project>\n" + fixture::circuit("main", fixture::wire(10, 10, 50, 10)) + "</project>\n";

std::string readAll(int fd) {
  std::string bytes;
  char block[4096];
  for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;) bytes.append(block, static_cast<std::size_t>(n));
  return bytes;
}

// Reads what the child sends through a FIFO or a socket, in a thread, since
// the child blocks until someone reads. The reader holds its FIFO, or its
// listening socket, from the start, so `finish` can end the read even when the
// child never came, or replaced the FIFO or socket by a file of its own.
class StreamReader {
 public:
  StreamReader(const std::string& path, bool isSocket) {
    if (isSocket) {
      listener_ = listeningSocket(path);
    } else {
      // A writer of our own until `finish`, so that the read sees no end before the child has written.
      readEnd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK);
      ownWriteEnd_ = open(path.c_str(), O_WRONLY);
      fcntl(readEnd_, F_SETFL, 0);
    }
    thread_ = std::thread([this] {
      const int fd = listener_ >= 0 ? accept(listener_, nullptr, nullptr) : readEnd_;
      if (fd >= 0) bytes_ = readAll(fd);
      if (fd >= 0) close(fd);
    });
  }
  ~StreamReader() {
    if (thread_.joinable()) finish();
  }
  // Called once the child has ended.
  std::string finish() {
    if (ownWriteEnd_ >= 0) close(ownWriteEnd_);
    if (listener_ >= 0) shutdown(listener_, SHUT_RDWR);  // wakes an accept that nobody answered
    thread_.join();
    if (listener_ >= 0) close(listener_);
    return bytes_;
  }

 private:
  static int listeningSocket(const std::string& path) {
    sockaddr_un where = {};
    where.sun_family = AF_UNIX;
    std::strncpy(where.sun_path, path.c_str(), sizeof where.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&where), sizeof where), 0) << std::strerror(errno);
    EXPECT_EQ(listen(fd, 4), 0);
    chmod(path.c_str(), 0777);
    return fd;
  }

  int listener_ = -1, readEnd_ = -1, ownWriteEnd_ = -1;
  std::string bytes_;
  std::thread thread_;
};

struct Entry {
  mode_t type = 0;  // S_IFMT bits of lstat, 0 when missing
  ino_t inode = 0;
  mode_t permissions = 0;
  std::string linkText;
};

Entry entryOf(const std::string& path) {
  struct stat info = {};
  if (lstat(path.c_str(), &info) != 0) return {};
  Entry entry = {info.st_mode & S_IFMT, info.st_ino, info.st_mode & 07777, ""};
  char text[4096];
  const ssize_t length = readlink(path.c_str(), text, sizeof text);
  if (length > 0) entry.linkText.assign(text, static_cast<std::size_t>(length));
  return entry;
}

// A folder that the unprivileged user may write in, holding the circuit.
struct TargetFolder {
  ScratchFolder folder;
  std::string circuit = folder / "circuit.circ";
  TargetFolder() {
    chmod(folder.path().c_str(), 0777);
    hostile::writeFile(circuit, kCircuit);
    chmod(circuit.c_str(), 0644);
  }
  std::string olderFile(const std::string& name, mode_t mode) const {
    hostile::writeFile(folder / name, "an older picture");
    chmod((folder / name).c_str(), mode);
    return folder / name;
  }
};

// Where the picture must arrive.
enum class Arrival { InFile, ThroughFifo, ThroughSocket, OnStandardOutput, OnStandardOutputPipe, Nowhere };

struct Case {
  const char* what;
  // Makes the target in the folder and returns the --snapshot value.
  std::function<std::string(TargetFolder&)> prepare;
  Arrival arrival;
  std::string arrivesAt;  // relative to the folder: the file, FIFO or socket that gets the picture
  mode_t mode = 0;        // of the file that holds the picture, when InFile
};

const std::string kLongName = std::string(251, 'n') + ".png";  // 255 characters, the longest a folder takes

const Case kCases[] = {
    {"a new file", [](TargetFolder& t) { return t.folder / "shot.png"; }, Arrival::InFile, "shot.png", 0640},
    {"a new file with the longest name", [](TargetFolder& t) { return t.folder / kLongName; }, Arrival::InFile,
     kLongName, 0640},
    {"a regular file, its mode kept", [](TargetFolder& t) { return t.olderFile("shot.png", 0604); }, Arrival::InFile,
     "shot.png", 0604},
    {"a private regular file, not widened", [](TargetFolder& t) { return t.olderFile("shot.png", 0600); },
     Arrival::InFile, "shot.png", 0600},
    {"a relative link to a regular file in another folder",
     [](TargetFolder& t) {
       mkdir((t.folder / "other").c_str(), 0777);
       chmod((t.folder / "other").c_str(), 0777);
       t.olderFile("other/real.png", 0644);
       symlink("other/real.png", (t.folder / "link.png").c_str());
       return t.folder / "link.png";
     },
     Arrival::InFile, "other/real.png", 0644},
    {"a chain of links through two folders",
     [](TargetFolder& t) {
       mkdir((t.folder / "other").c_str(), 0777);
       chmod((t.folder / "other").c_str(), 0777);
       t.olderFile("other/real.png", 0644);
       symlink("real.png", (t.folder / "other/hop.png").c_str());  // relative to other/, not to the first link
       symlink("other/hop.png", (t.folder / "link.png").c_str());
       return t.folder / "link.png";
     },
     Arrival::InFile, "other/real.png", 0644},
    {"a link to a missing file",
     [](TargetFolder& t) {
       symlink("made.png", (t.folder / "link.png").c_str());
       return t.folder / "link.png";
     },
     Arrival::InFile, "made.png", 0640},
    {"a FIFO",
     [](TargetFolder& t) {
       mkfifo((t.folder / "shot.fifo").c_str(), 0666);
       chmod((t.folder / "shot.fifo").c_str(), 0666);
       return t.folder / "shot.fifo";
     },
     Arrival::ThroughFifo, "shot.fifo"},
    {"a link to a FIFO",
     [](TargetFolder& t) {
       mkfifo((t.folder / "shot.fifo").c_str(), 0666);
       chmod((t.folder / "shot.fifo").c_str(), 0666);
       symlink("shot.fifo", (t.folder / "link.png").c_str());
       return t.folder / "link.png";
     },
     Arrival::ThroughFifo, "shot.fifo"},
    {"a socket", [](TargetFolder& t) { return t.folder / "shot.sock"; }, Arrival::ThroughSocket, "shot.sock"},
    {"-", [](TargetFolder&) { return std::string("-"); }, Arrival::OnStandardOutput, ""},
    {"a link to standard output, a file",
     [](TargetFolder& t) {
       symlink("/proc/self/fd/1", (t.folder / "stdout").c_str());
       return t.folder / "stdout";
     },
     Arrival::OnStandardOutput, ""},
    {"a link to standard output, a pipe",
     [](TargetFolder& t) {
       symlink("/proc/self/fd/1", (t.folder / "stdout").c_str());
       return t.folder / "stdout";
     },
     Arrival::OnStandardOutputPipe, ""},
    {"- on a pipe", [](TargetFolder&) { return std::string("-"); }, Arrival::OnStandardOutputPipe, ""},
    {"a character device",
     [](TargetFolder& t) {
       // A null device of the test's own: a wrong rename must not hit the system's.
       if (mknod((t.folder / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
         return geteuid() == 0 ? std::string() : std::string("/dev/null");
       }
       chmod((t.folder / "null").c_str(), 0666);
       return t.folder / "null";
     },
     Arrival::Nowhere, ""},
};

// The picture of this circuit as a plain snapshot writes it.
std::string referencePicture() {
  TargetFolder here;
  const ChildOutcome outcome = hostile::runChild({"--snapshot", here.folder / "reference.png", here.circuit, "main"});
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
  return hostile::readFile(here.folder / "reference.png");
}

void expectDelivered(const Case& c, const ChildSetup& setup, const std::string& picture) {
  TargetFolder here;
  const std::string target = c.prepare(here);
  if (target.empty()) return;  // as root without a device node of its own: /dev/null is not risked
  const std::string arrivesAt = here.folder / c.arrivesAt;
  const Entry before = entryOf(target);
  ChildSetup run = setup;
  std::unique_ptr<StreamReader> reader;
  if (c.arrival == Arrival::ThroughFifo || c.arrival == Arrival::ThroughSocket) {
    reader = std::make_unique<StreamReader>(arrivesAt, c.arrival == Arrival::ThroughSocket);
  } else if (c.arrival == Arrival::OnStandardOutputPipe) {
    run.standardOutput = here.folder / "out.fifo";
    mkfifo(run.standardOutput.c_str(), 0666);
    reader = std::make_unique<StreamReader>(run.standardOutput, false);
  }
  const std::string load = "Load \"" + here.circuit + "\"\nFound: \"main\"\n";
  const ChildOutcome outcome = hostile::runChild({"--snapshot", target, here.circuit, "main"}, run);
  const std::string received = reader ? reader->finish() : "";
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
  const bool onStandardOutput = c.arrival == Arrival::OnStandardOutput || c.arrival == Arrival::OnStandardOutputPipe;
  // The console moves to standard error when the picture takes standard output.
  EXPECT_EQ(outcome.err, onStandardOutput ? load : "");
  if (c.arrival == Arrival::OnStandardOutput) {
    EXPECT_TRUE(outcome.out == picture) << "standard output holds more or less than the picture";
  } else {
    EXPECT_EQ(outcome.out, onStandardOutput ? "" : load);
  }
  if (reader) {
    EXPECT_TRUE(received == picture) << "the stream got " << received.size() << " bytes";
  }
  if (c.arrival == Arrival::InFile) {
    EXPECT_TRUE(hostile::readFile(arrivesAt) == picture);
    const Entry file = entryOf(arrivesAt);
    EXPECT_EQ(file.type, static_cast<mode_t>(S_IFREG));
    EXPECT_EQ(file.permissions, c.mode) << std::oct << file.permissions;
  }
  if (before.type != 0) {
    // Still what it was: a link keeps its text, a FIFO, socket or device stays one.
    const Entry after = entryOf(target);
    EXPECT_EQ(after.type, before.type);
    EXPECT_EQ(after.linkText, before.linkText);
    if (before.type == S_IFREG) {
      EXPECT_NE(after.inode, before.inode) << "written in place, not replaced whole";
    }
  }
  for (const std::string& folder : {here.folder.path(), here.folder / "other"}) {
    for (const std::string& name : hostile::folderEntries(folder)) {
      EXPECT_EQ(name.find(".velvis-"), std::string::npos) << "a temporary file was left: " << name;
    }
  }
}

// The binary, copied where the unprivileged user may run it.
std::string runnableCopy(const ScratchFolder& folder) {
  const std::string copy = folder / "velvis";
  hostile::writeFile(copy, hostile::readFile(VELVIS_BINARY));
  chmod(copy.c_str(), 0755);
  chmod(folder.path().c_str(), 0755);
  return copy;
}

// A FIFO, a device or /dev/stdout replaced by a regular file; a linked picture
// replaced by a file in the link's place; a picture written in place, widened
// to 0644 or left under a temporary name; a name of 255 characters refused;
// console lines mixed into a picture on standard output.
TEST(SnapshotTarget, OnlyARegularFileIsReplacedAndEveryOtherTargetIsWrittenThrough) {
  const mode_t oldMask = umask(027);
  const std::string picture = referencePicture();
  ASSERT_EQ(picture.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
  ScratchFolder programFolder;
  ChildSetup unprivileged;
  unprivileged.program = runnableCopy(programFolder);
  unprivileged.unprivileged = true;
  const bool canDropRoot = hostile::runChild({"--version"}, unprivileged).exitStatus == 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    {
      SCOPED_TRACE(geteuid() == 0 ? "as root" : "as this user");
      expectDelivered(c, ChildSetup{}, picture);
    }
    if (geteuid() == 0 && canDropRoot) {
      SCOPED_TRACE("as an ordinary user");
      expectDelivered(c, unprivileged, picture);
    }
  }
  umask(oldMask);
  if (geteuid() == 0 && !canDropRoot) GTEST_SKIP() << "cannot run the program as an ordinary user here";
}

}  // namespace
