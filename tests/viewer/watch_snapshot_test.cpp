// `--snapshot FILE --watch` as a program: the picture is written again after
// every change of the circuit file, one line for each, until SIGTERM or
// SIGINT ends the run with 0 and nothing temporary is left behind.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "support/velvis_process.h"
#include "support/viewer_fixture.h"

namespace {

// Every wait here is for an event, with a deadline that only a hang reaches.
constexpr auto kHangDeadline = std::chrono::seconds(60);

// A velvis started in the background, its standard output and error in files.
struct BackgroundRun {
  pid_t pid = -1;
  std::string outPath = process::temporaryPath("watch-out");
  std::string errPath = process::temporaryPath("watch-err");
};

BackgroundRun startVelvis(std::vector<std::string> arguments) {
  BackgroundRun run;
  std::string program = VELVIS_BINARY;
  std::vector<char*> argv{program.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, run.outPath.c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, 2, run.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  EXPECT_EQ(posix_spawn(&run.pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

int linesWritten(const BackgroundRun& run) {
  const std::string out = process::readWholeFile(run.outPath);
  return static_cast<int>(std::count(out.begin(), out.end(), '\n'));
}

// Polls until `happened` holds; false when the deadline passes first.
template <typename Condition>
bool awaitEvent(Condition happened) {
  const auto deadline = std::chrono::steady_clock::now() + kHangDeadline;
  while (!happened()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    usleep(10000);
  }
  return true;
}

// Waits for the run's standard output to have `lines` lines.
bool awaitLines(const BackgroundRun& run, int lines) {
  return awaitEvent([&] { return linesWritten(run) >= lines; });
}

// Waits for the run's standard error to hold `text`.
bool awaitMessage(const BackgroundRun& run, const std::string& text) {
  return awaitEvent([&] { return process::readWholeFile(run.errPath).find(text) != std::string::npos; });
}

int endWith(BackgroundRun& run, int signal) {
  kill(run.pid, signal);
  int status = 0;
  waitpid(run.pid, &status, 0);
  std::remove(run.outPath.c_str());
  std::remove(run.errPath.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// The PNG that a one-off run writes for `circuitPath`.
std::string snapshotOf(const std::string& circuitPath, const std::string& keys) {
  const std::string path = process::temporaryPath("watch-reference") + ".png";
  std::vector<std::string> arguments{"--snapshot", path};
  if (!keys.empty()) arguments.insert(arguments.end(), {"--keys", keys});
  arguments.insert(arguments.end(), {circuitPath, "main"});
  EXPECT_EQ(process::runVelvis(arguments).exitStatus, 0);
  std::string png = process::readWholeFile(path);
  std::remove(path.c_str());
  return png;
}

// A watched snapshot that is not written again after a change, is written
// from the old file, says nothing of it, or ends with a status other than 0.
TEST(WatchSnapshot, RewritesThePictureAfterEachChangeUntilASignal) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    fixture::CircuitFile file(fixture::circuit("main", fixture::wire(10, 10, 100, 10)));
    const std::string picture = file.folder() + "/shot.png";
    BackgroundRun run = startVelvis({"--watch", "--keys", "right", "--snapshot", picture, file.path(), "main"});
    ASSERT_TRUE(awaitLines(run, 3));
    EXPECT_EQ(process::readWholeFile(picture), snapshotOf(file.path(), "right"));
    // Written anew and renamed over, as many editors save.
    const std::string spare = file.folder() + "/spare";
    {
      fixture::CircuitFile changed(fixture::circuit("main", fixture::wire(10, 20, 200, 20)));
      std::rename(changed.path().c_str(), spare.c_str());
    }
    std::rename(spare.c_str(), file.path().c_str());
    ASSERT_TRUE(awaitLines(run, 4));
    EXPECT_EQ(process::readWholeFile(picture), snapshotOf(file.path(), "right"));
    const std::string out = process::readWholeFile(run.outPath);
    EXPECT_EQ(endWith(run, signal), 0);
    EXPECT_EQ(out, "Load \"" + file.path() + "\"\nFound: \"main\"\nWrote \"" + picture + "\"\nWrote \"" + picture +
                       "\"\n");
    EXPECT_EQ(namesIn(file.folder()), (std::vector<std::string>{"circuit.circ", "shot.png"}));
    std::remove(picture.c_str());
  }
}

// A file saved in pieces that is drawn half-written, or drawn once for each
// piece: pieces 20 ms apart are one burst, and one picture. The first picture
// after the pieces must be of the whole file, and it must be the only one.
TEST(WatchSnapshot, AFileWrittenInPiecesGivesOnePicture) {
  fixture::CircuitFile file(fixture::circuit("main", fixture::wire(10, 10, 100, 10)));
  const std::string picture = file.folder() + "/shot.png";
  BackgroundRun run = startVelvis({"--watch", "--snapshot", picture, file.path(), "main"});
  ASSERT_TRUE(awaitLines(run, 3));
  const std::string changed = fixture::circuit("main", fixture::wire(10, 20, 200, 20) + fixture::wire(30, 5, 30, 90));
  std::FILE* out = std::fopen(file.path().c_str(), "wb");
  const std::size_t size = changed.size() / 3 + 1;
  auto written = std::chrono::steady_clock::now();
  auto longestGap = std::chrono::steady_clock::duration::zero();
  for (std::size_t piece = 0; piece < 3; ++piece) {
    if (piece > 0) usleep(20000);  // the editor's pause between pieces
    std::fputs(changed.substr(piece * size, size).c_str(), out);
    std::fflush(out);
    const auto now = std::chrono::steady_clock::now();
    if (piece > 0) longestGap = std::max(longestGap, now - written);
    written = now;
  }
  std::fclose(out);
  // A busy machine may hold the writer longer than the quiet time between
  // two pieces: then two pictures are right, and the case is not made.
  if (longestGap >= std::chrono::milliseconds(45)) {
    endWith(run, SIGTERM);
    std::remove(picture.c_str());
    GTEST_SKIP() << "the pieces were written up to "
                 << std::chrono::duration_cast<std::chrono::milliseconds>(longestGap).count()
                 << " ms apart, past the quiet time of a burst";
  }
  ASSERT_TRUE(awaitLines(run, 4));
  EXPECT_EQ(process::readWholeFile(picture), snapshotOf(file.path(), ""));
  EXPECT_EQ(endWith(run, SIGTERM), 0);
  std::remove(picture.c_str());
}

// A file that is deleted ends a watched snapshot, or its picture is rewritten
// empty; or the file coming back is not drawn.
TEST(WatchSnapshot, KeepsThePictureWhileTheFileIsGone) {
  fixture::CircuitFile file(fixture::circuit("main", fixture::wire(10, 10, 100, 10)));
  const std::string picture = file.folder() + "/shot.png";
  BackgroundRun run = startVelvis({"--watch", "--snapshot", picture, file.path(), "main"});
  ASSERT_TRUE(awaitLines(run, 3));
  const std::string first = process::readWholeFile(picture);
  std::remove(file.path().c_str());
  ASSERT_TRUE(awaitMessage(run, "the file is gone"));
  EXPECT_EQ(linesWritten(run), 3);
  EXPECT_EQ(process::readWholeFile(picture), first);
  file.write(fixture::circuit("main", fixture::wire(10, 20, 200, 20)));
  ASSERT_TRUE(awaitLines(run, 4));
  EXPECT_EQ(process::readWholeFile(picture), snapshotOf(file.path(), ""));
  EXPECT_EQ(endWith(run, SIGTERM), 0);
  std::remove(picture.c_str());
}

// A watched snapshot whose picture cannot be written that reports success at
// the end, or gives up watching at the first failure.
TEST(WatchSnapshot, AFailedWriteEndsWithOneAtTheSignal) {
  fixture::CircuitFile file(fixture::circuit("main", fixture::wire(10, 10, 100, 10)));
  const std::string picture = file.folder() + "/no-such-folder/shot.png";
  BackgroundRun run = startVelvis({"--watch", "--snapshot", picture, file.path(), "main"});
  ASSERT_TRUE(awaitLines(run, 2));
  // The signal is held back until the write has been tried and the run waits.
  EXPECT_EQ(endWith(run, SIGTERM), 1);
}

// The overlay that a one-off `--diff` run writes to a FILE.extension.
std::string diffSnapshotOf(const std::string& olderPath, const std::string& newerPath, const char* extension) {
  const std::string base = process::temporaryPath("diff-reference");
  const std::string path = base + extension;
  const int status = process::runVelvis({"--diff", "--snapshot", path, olderPath, newerPath, "main"}).exitStatus;
  EXPECT_TRUE(status == 0 || status == 1) << status;
  std::string picture = process::readWholeFile(path);
  std::remove(path.c_str());
  std::remove(base.c_str());
  return picture;
}

// A watched comparison that misses a change of one of its files, writes a
// picture of the old state, forgets the summary of the new one, ends with
// a status other than 0 at the signal, or leaves a temporary file behind.
TEST(WatchSnapshot, DiffRewritesTheOverlayAfterAChangeOfEitherFile) {
  const std::string wire = fixture::wire(10, 10, 100, 10);
  const std::string added = fixture::wire(10, 20, 200, 20);
  for (const char* name : {"shot.png", "shot.svg"}) {
    SCOPED_TRACE(name);
    fixture::CircuitFile older(fixture::circuit("main", wire), "old.circ");
    fixture::CircuitFile newer(fixture::circuit("main", wire), "new.circ");
    const std::string picture = older.folder() + "/" + name;
    const char* extension = std::strrchr(name, '.');
    BackgroundRun run = startVelvis({"--diff", "--watch", "--snapshot", picture, older.path(), newer.path(), "main"});
    ASSERT_TRUE(awaitLines(run, 1));
    EXPECT_EQ(process::readWholeFile(picture), diffSnapshotOf(older.path(), newer.path(), extension));
    // The new file written anew and renamed over, as many editors save.
    const std::string spare = newer.folder() + "/spare";
    {
      fixture::CircuitFile changed(fixture::circuit("main", wire + added));
      std::rename(changed.path().c_str(), spare.c_str());
    }
    std::rename(spare.c_str(), newer.path().c_str());
    ASSERT_TRUE(awaitLines(run, 3));
    EXPECT_EQ(process::readWholeFile(picture), diffSnapshotOf(older.path(), newer.path(), extension));
    older.write(fixture::circuit("main", added));
    ASSERT_TRUE(awaitLines(run, 5));
    EXPECT_EQ(process::readWholeFile(picture), diffSnapshotOf(older.path(), newer.path(), extension));
    const std::string out = process::readWholeFile(run.outPath);
    EXPECT_EQ(endWith(run, SIGTERM), 0);
    const std::string wrote = "Wrote \"" + picture + "\"\n";
    EXPECT_EQ(out, wrote + "main: wires -0 +1, components -0 +0\n" + wrote + "main: wires -0 +1, components -0 +0\n" +
                       wrote);
    EXPECT_EQ(namesIn(older.folder()), (std::vector<std::string>{"old.circ", name}));
    EXPECT_EQ(namesIn(newer.folder()), (std::vector<std::string>{"new.circ"}));
    std::remove(picture.c_str());
  }
}

// A watched comparison that ends when one file is gone, rewrites its picture
// from the other alone, or misses the file coming back.
TEST(WatchSnapshot, DiffKeepsTheOverlayWhileAFileIsGone) {
  fixture::CircuitFile older(fixture::circuit("main", fixture::wire(10, 10, 100, 10)), "old.circ");
  fixture::CircuitFile newer(fixture::circuit("main", fixture::wire(10, 20, 100, 20)), "new.circ");
  const std::string picture = older.folder() + "/shot.png";
  BackgroundRun run = startVelvis({"--diff", "--watch", "--snapshot", picture, older.path(), newer.path(), "main"});
  ASSERT_TRUE(awaitLines(run, 2));
  const std::string first = process::readWholeFile(picture);
  std::remove(newer.path().c_str());
  ASSERT_TRUE(awaitMessage(run, "the file is gone"));
  EXPECT_EQ(linesWritten(run), 2);
  EXPECT_EQ(process::readWholeFile(picture), first);
  newer.write(fixture::circuit("main", fixture::wire(10, 10, 100, 10)));
  ASSERT_TRUE(awaitLines(run, 3));
  EXPECT_EQ(process::readWholeFile(picture), diffSnapshotOf(older.path(), newer.path(), ".png"));
  EXPECT_EQ(endWith(run, SIGINT), 0);
  std::remove(picture.c_str());
}

// A watched comparison whose picture cannot be written that ends as success
// or as "the pictures differ" at the signal.
TEST(WatchSnapshot, DiffWithAFailedWriteEndsWithTwoAtTheSignal) {
  fixture::CircuitFile older(fixture::circuit("main", fixture::wire(10, 10, 100, 10)), "old.circ");
  fixture::CircuitFile newer(fixture::circuit("main", fixture::wire(10, 20, 100, 20)), "new.circ");
  const std::string picture = older.folder() + "/no-such-folder/shot.png";
  BackgroundRun run = startVelvis({"--diff", "--watch", "--snapshot", picture, older.path(), newer.path(), "main"});
  ASSERT_TRUE(awaitLines(run, 1));
  EXPECT_EQ(endWith(run, SIGTERM), 2);
}

// A project of `circuits`, as a file of the circuit editor is one.
std::string project(const std::string& circuits) { return "<project version=\"1.0\">\n" + circuits + "</project>\n"; }

// Writes `contents` anew beside `file` and renames it over, as many editors save.
void renameOver(const fixture::CircuitFile& file, const std::string& contents) {
  const std::string spare = file.folder() + "/spare";
  {
    fixture::CircuitFile changed(contents);
    std::rename(changed.path().c_str(), spare.c_str());
  }
  std::rename(spare.c_str(), file.path().c_str());
}

int linesOf(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// The files of `folder` by name with their bytes; with `take`, removed.
std::vector<std::pair<std::string, std::string>> filesIn(const std::string& folder, bool take) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& name : namesIn(folder)) {
    const std::string path = folder + "/" + name;
    files.emplace_back(name, process::readWholeFile(path));
    if (take) std::remove(path.c_str());
  }
  return files;
}

std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string madeFolder(const char* name) {
  std::string folder = process::temporaryPath(name);
  std::remove(folder.c_str());
  EXPECT_EQ(mkdir(folder.c_str(), 0700), 0);
  return folder;
}

void removeFolder(const std::string& folder) {
  filesIn(folder, true);
  rmdir(folder.c_str());
}

const std::string kWire = fixture::wire(10, 10, 100, 10);
const std::string kAddedWire = fixture::wire(10, 20, 200, 20);
// A gate as XML has it, closed (fixture::component leaves it open, as the line reader takes it).
std::string gateAt(int x, int y) {
  return "    <comp lib=\"1\" loc=\"(" + std::to_string(x) + "," + std::to_string(y) + ")\" name=\"AND Gate\"/>\n";
}
const std::string kGate = gateAt(150, 80);

// The editor style watched as the classic one is: a change of NEW (renamed
// over), then of OLD (written in place), each rewrites the overlay, equal to
// a one-off run's of the same pair, with its summary and a line per picture.
// Catches a watch of one file only, a picture of the files as they were, a
// status other than 0 at the signal, or a temporary file left behind.
TEST(WatchSnapshot, EditorDiffRewritesTheOverlayAfterAChangeOfEitherFile) {
  for (const char* name : {"shot.png", "shot.svg"}) {
    SCOPED_TRACE(name);
    fixture::CircuitFile older(project(fixture::circuit("main", kWire + kGate)), "old.circ");
    fixture::CircuitFile newer(project(fixture::circuit("main", kWire + kGate)), "new.circ");
    const std::string picture = older.folder() + "/" + name;
    const std::string reference = process::temporaryPath("editor-diff-reference") + std::strrchr(name, '.');
    BackgroundRun run = startVelvis(
        {"--style", "editor", "--diff", "--watch", "--snapshot", picture, older.path(), newer.path(), "main"});
    std::string expected;
    // The one-off run of the files as they are now, then the watched round that follows them.
    const auto expectRound = [&] {
      const process::Outcome oneOff = process::runVelvis(
          {"--style", "editor", "--diff", "--snapshot", reference, older.path(), newer.path(), "main"});
      expected += oneOff.out + "Wrote \"" + picture + "\"\n";
      ASSERT_TRUE(awaitLines(run, linesOf(expected)));
      EXPECT_EQ(process::readWholeFile(picture), process::readWholeFile(reference));
      std::remove(reference.c_str());
    };
    expectRound();
    renameOver(newer, project(fixture::circuit("main", kWire + kAddedWire + kGate)));
    expectRound();
    older.write(project(fixture::circuit("main", kAddedWire + gateAt(150, 120))));
    expectRound();
    const std::string out = process::readWholeFile(run.outPath);
    EXPECT_EQ(endWith(run, SIGTERM), 0);
    EXPECT_EQ(out, expected);
    EXPECT_NE(out.find("main: 1 moved"), std::string::npos);  // the last round's summary
    EXPECT_EQ(namesIn(older.folder()), (std::vector<std::string>{"old.circ", name}));
    EXPECT_EQ(namesIn(newer.folder()), (std::vector<std::string>{"new.circ"}));
    std::remove(picture.c_str());
  }
}

ino_t inodeOf(const std::string& path) {
  struct stat info = {};
  return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// --diff --all --watch in both styles: after each change of either file every
// picture of the diff is written again (one whose bytes did not change kept
// as it is) and the listing printed again, each picture and line equal to
// those of a one-off --diff --all of the same pair. Catches --watch ignored
// (the run ends at once), a circuit that starts to differ left without its
// picture, a picture of the files as they were, an unchanged picture
// replaced, or a status other than 0 at the signal.
TEST(WatchSnapshot, DiffAllRewritesEveryPictureAfterAChangeOfEitherFile) {
  for (const char* style : {"classic", "editor"}) {
    SCOPED_TRACE(style);
    fixture::CircuitFile older(project(fixture::circuit("main", kWire) + fixture::circuit("second", kWire)),
                               "old.circ");
    fixture::CircuitFile newer(project(fixture::circuit("main", kWire + kGate) + fixture::circuit("second", kWire)),
                               "new.circ");
    const std::string folder = madeFolder("diff-all-watched");
    const std::string referenceFolder = madeFolder("diff-all-reference");
    BackgroundRun run = startVelvis({"--style", style, "--diff", "--all", "--watch", "--snapshot",
                                     folder + "/%n-%c.png", older.path(), newer.path()});
    std::string expected;
    const auto expectRound = [&](std::size_t pictures) {
      const process::Outcome oneOff = process::runVelvis({"--style", style, "--diff", "--all", "--snapshot",
                                                          referenceFolder + "/%n-%c.png", older.path(), newer.path()});
      EXPECT_EQ(oneOff.exitStatus, 1) << oneOff.err;
      expected += replacedAll(oneOff.out, referenceFolder, folder);
      ASSERT_TRUE(awaitLines(run, linesOf(expected)));
      const auto references = filesIn(referenceFolder, true);
      EXPECT_EQ(references.size(), pictures);
      EXPECT_EQ(filesIn(folder, false), references);
    };
    expectRound(1);  // main alone differs
    const ino_t mainPicture = inodeOf(folder + "/1-main.png");
    renameOver(newer,
               project(fixture::circuit("main", kWire + kGate) + fixture::circuit("second", kWire + kAddedWire)));
    expectRound(2);
    EXPECT_EQ(inodeOf(folder + "/1-main.png"), mainPicture);  // main's picture is the same: kept
    older.write(project(fixture::circuit("main", kWire + kAddedWire) + fixture::circuit("second", kAddedWire)));
    expectRound(2);
    EXPECT_NE(inodeOf(folder + "/1-main.png"), mainPicture);
    const std::string out = process::readWholeFile(run.outPath);
    EXPECT_EQ(endWith(run, SIGTERM), 0);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"1-main.png", "2-second.png"}));  // nothing temporary left
    removeFolder(folder);
    removeFolder(referenceFolder);
  }
}

// --diff --watch without a circuit, in both styles: the listing and its
// summaries printed again after each change of either file, each round as a
// one-off --diff prints it. Catches --watch ignored (the run ends at once, as
// it did), a round of the files as they were, or a status other than 0 at the
// signal.
TEST(WatchSnapshot, DiffListingIsPrintedAgainAfterAChangeOfEitherFile) {
  for (const char* style : {"classic", "editor"}) {
    SCOPED_TRACE(style);
    fixture::CircuitFile older(project(fixture::circuit("main", kWire) + fixture::circuit("second", kWire)),
                               "old.circ");
    fixture::CircuitFile newer(project(fixture::circuit("main", kWire + kGate) + fixture::circuit("second", kWire)),
                               "new.circ");
    BackgroundRun run = startVelvis({"--style", style, "--diff", "--watch", older.path(), newer.path()});
    std::string expected;
    const auto expectRound = [&](int status) {
      const process::Outcome oneOff = process::runVelvis({"--style", style, "--diff", older.path(), newer.path()});
      EXPECT_EQ(oneOff.exitStatus, status) << oneOff.err;
      expected += oneOff.out;
      ASSERT_TRUE(awaitLines(run, linesOf(expected)));
    };
    expectRound(1);
    renameOver(newer,
               project(fixture::circuit("main", kWire + kGate) + fixture::circuit("second", kWire + kAddedWire)));
    expectRound(1);
    older.write(project(fixture::circuit("main", kWire + kGate) + fixture::circuit("second", kWire + kAddedWire)));
    expectRound(0);
    const std::string out = process::readWholeFile(run.outPath);
    EXPECT_EQ(endWith(run, SIGTERM), 0);
    EXPECT_EQ(out, expected);
  }
}

// The picture that a one-off run with `options` writes for the circuit `name`.
std::string oneOffPicture(std::vector<std::string> options, const std::string& circuitPath, const std::string& name,
                          const std::string& extension) {
  const std::string path = process::temporaryPath("watch-reference") + extension;
  options.insert(options.end(), {"--snapshot", path, circuitPath, name});
  EXPECT_EQ(process::runVelvis(options).exitStatus, 0);
  std::string picture = process::readWholeFile(path);
  std::remove(path.c_str());
  return picture;
}

struct WatchedCase {
  const char* what;
  std::vector<std::string> options;
  const char* extension;
};

const WatchedCase kWatchedCases[] = {
    {"PNG", {}, ".png"},
    {"SVG", {}, ".svg"},
    {"fitted PNG", {"--screen", "fit"}, ".png"},
    {"fitted SVG", {"--screen", "fit"}, ".svg"},
    {"fitted after keys", {"--screen", "fit", "--keys", "right,down"}, ".png"},
};

const std::string kFirstFile = fixture::circuit("main", fixture::wire(10, 10, 100, 10)) +
                               fixture::circuit("second", fixture::wire(20, 20, 20, 200));
// Larger, so that a fit measured once cuts it off, and with a circuit more.
const std::string kChangedFile = fixture::circuit("main", fixture::wire(10, 300, 1200, 300)) +
                                 fixture::circuit("second", fixture::wire(20, 20, 900, 700)) +
                                 fixture::circuit("third", fixture::wire(5, 5, 60, 5));

// --watch with --screen fit or an SVG: a fit measured only once, or a picture
// other than the one-off run's for the changed file.
TEST(WatchSnapshot, FittedAndSvgPicturesFollowTheFile) {
  for (const WatchedCase& c : kWatchedCases) {
    SCOPED_TRACE(c.what);
    fixture::CircuitFile file(kFirstFile);
    const std::string picture = file.folder() + "/shot" + c.extension;
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"--watch", "--snapshot", picture, file.path(), "main"});
    BackgroundRun run = startVelvis(arguments);
    ASSERT_TRUE(awaitLines(run, 3));
    EXPECT_TRUE(process::readWholeFile(picture) == oneOffPicture(c.options, file.path(), "main", c.extension));
    file.write(kChangedFile);
    ASSERT_TRUE(awaitLines(run, 4));
    EXPECT_TRUE(process::readWholeFile(picture) == oneOffPicture(c.options, file.path(), "main", c.extension));
    EXPECT_EQ(endWith(run, SIGTERM), 0);
    std::remove(picture.c_str());
  }
}

// --all with --watch: pictures not written again after a change, a new
// circuit left out, a picture other than its one-off run's, a line missing,
// a temporary file left behind, or an end other than 0 at the signal.
TEST(WatchSnapshot, EveryCircuitIsWrittenAgainAfterEachChange) {
  for (const WatchedCase& c : kWatchedCases) {
    SCOPED_TRACE(c.what);
    fixture::CircuitFile file(kFirstFile);
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"--all", "--watch", "--snapshot", file.folder() + "/%c" + c.extension,
                                       file.path()});
    BackgroundRun run = startVelvis(arguments);
    ASSERT_TRUE(awaitLines(run, 3));
    const auto pictureOf = [&](const std::string& name) {
      return process::readWholeFile(file.folder() + "/" + name + c.extension);
    };
    for (const char* name : {"main", "second"}) {
      EXPECT_TRUE(pictureOf(name) == oneOffPicture(c.options, file.path(), name, c.extension)) << name;
    }
    file.write(kChangedFile);
    ASSERT_TRUE(awaitLines(run, 6));
    for (const char* name : {"main", "second", "third"}) {
      EXPECT_TRUE(pictureOf(name) == oneOffPicture(c.options, file.path(), name, c.extension)) << name;
    }
    std::remove(file.path().c_str());  // gone: the pictures stay, nothing is written
    ASSERT_TRUE(awaitMessage(run, "cannot open '" + file.path() + "'"));
    EXPECT_EQ(linesWritten(run), 6);
    const std::string out = process::readWholeFile(run.outPath);
    EXPECT_EQ(endWith(run, SIGTERM), 0);
    const std::string folder = file.folder() + "/";
    const std::string ext = c.extension;
    EXPECT_EQ(out, "Load \"" + file.path() + "\"\n1\t" + folder + "main" + ext + "\tmain\n2\t" + folder + "second" +
                       ext + "\tsecond\n1\t" + folder + "main" + ext + "\tmain\n2\t" + folder + "second" + ext +
                       "\tsecond\n3\t" + folder + "third" + ext + "\tthird\n");
    EXPECT_EQ(namesIn(file.folder()), (std::vector<std::string>{"main" + ext, "second" + ext, "third" + ext}));
    for (const char* name : {"main", "second", "third"}) std::remove((folder + name + ext).c_str());
  }
}

// --all with --watch on a file that cannot be read at the start ends as
// without --watch; a picture that fails makes the end 1.
TEST(WatchSnapshot, AllCircuitsEndAsWithoutWatchOrWithTheLastFailure) {
  fixture::CircuitFile file(kFirstFile);
  process::Outcome missing = process::runVelvis(
      {"--all", "--watch", "--snapshot", file.folder() + "/%c.png", file.folder() + "/nosuch.circ"});
  EXPECT_EQ(missing.exitStatus, 254);
  BackgroundRun run = startVelvis({"--all", "--watch", "--snapshot", file.folder() + "/none/%c.png", file.path()});
  // The Load line comes once the signals are held: the signal is taken
  // after the first round, whose pictures fail.
  ASSERT_TRUE(awaitLines(run, 1));
  EXPECT_EQ(endWith(run, SIGTERM), 1);
}

// The editor style's watched snapshot: written after the start and again
// after a change, as a one-off run of the changed file writes it, until a
// signal, which ends it with 0. Catches the picture not written again, or
// drawn from the file as it was.
TEST(WatchSnapshot, EditorStyleRewritesThePictureAfterAChange) {
  const auto project = [](const std::string& circuit) {
    return "<?xml version=\"1.0\"?>\n<project version=\"1.0\">\n" + circuit + "</project>\n";
  };
  fixture::CircuitFile file(project(fixture::circuit("main", fixture::wire(10, 10, 100, 10))));
  const std::string picture = file.folder() + "/shot.png";
  const std::vector<std::string> style{"--style", "editor", "--screen", "200x60"};
  std::vector<std::string> arguments = style;
  arguments.insert(arguments.end(), {"--watch", "--snapshot", picture, file.path(), "main"});
  BackgroundRun run = startVelvis(arguments);
  ASSERT_TRUE(awaitLines(run, 3));
  const std::string first = process::readWholeFile(picture);
  const std::string spare = file.folder() + "/spare";
  {
    fixture::CircuitFile changed(project(fixture::circuit("main", fixture::wire(10, 20, 150, 20))));
    std::rename(changed.path().c_str(), spare.c_str());
  }
  std::rename(spare.c_str(), file.path().c_str());
  ASSERT_TRUE(awaitLines(run, 4));
  const std::string second = process::readWholeFile(picture);
  const std::string out = process::readWholeFile(run.outPath);
  EXPECT_EQ(endWith(run, SIGTERM), 0);
  EXPECT_EQ(out, "Load \"" + file.path() + "\"\nFound: \"main\"\nWrote \"" + picture + "\"\nWrote \"" + picture +
                     "\"\n");
  EXPECT_NE(first, second);
  const std::string reference = file.folder() + "/reference.png";
  arguments = style;
  arguments.insert(arguments.end(), {"--snapshot", reference, file.path(), "main"});
  ASSERT_EQ(process::runVelvis(arguments).exitStatus, 0);
  EXPECT_EQ(second, process::readWholeFile(reference));
  std::remove(reference.c_str());
  std::remove(picture.c_str());
}

// The editor style's --all --watch: every picture written again after a
// change, as a one-off run of the changed file writes it, a circuit added
// since included, the lines of --all each round and the Load line once;
// the signal ends it with 0. Catches a round that is not written, or one
// drawn from the file as it was.
TEST(WatchSnapshot, EditorStyleRewritesEveryPictureAfterAChange) {
  const auto project = [](const std::string& circuits) {
    return "<?xml version=\"1.0\"?>\n<project version=\"1.0\">\n" + circuits + "</project>\n";
  };
  fixture::CircuitFile file(project(kFirstFile));
  const std::vector<std::string> style{"--style", "editor", "--screen", "fit"};
  std::vector<std::string> arguments = style;
  arguments.insert(arguments.end(), {"--all", "--watch", "--snapshot", file.folder() + "/%c.png", file.path()});
  BackgroundRun run = startVelvis(arguments);
  ASSERT_TRUE(awaitLines(run, 3));
  const auto pictureOf = [&](const std::string& name) {
    return process::readWholeFile(file.folder() + "/" + name + ".png");
  };
  for (const char* name : {"main", "second"}) {
    EXPECT_TRUE(pictureOf(name) == oneOffPicture(style, file.path(), name, ".png")) << name;
  }
  const std::string firstMain = pictureOf("main");
  file.write(project(kChangedFile));
  ASSERT_TRUE(awaitLines(run, 6));
  for (const char* name : {"main", "second", "third"}) {
    EXPECT_TRUE(pictureOf(name) == oneOffPicture(style, file.path(), name, ".png")) << name;
  }
  EXPECT_NE(firstMain, pictureOf("main"));
  std::remove(file.path().c_str());  // gone: the pictures stay, nothing is written
  ASSERT_TRUE(awaitMessage(run, "cannot read '" + file.path() + "'"));
  EXPECT_EQ(linesWritten(run), 6);
  const std::string out = process::readWholeFile(run.outPath);
  EXPECT_EQ(endWith(run, SIGTERM), 0);
  const std::string folder = file.folder() + "/";
  EXPECT_EQ(out, "Load \"" + file.path() + "\"\n1\t" + folder + "main.png\tmain\n2\t" + folder +
                     "second.png\tsecond\n1\t" + folder + "main.png\tmain\n2\t" + folder +
                     "second.png\tsecond\n3\t" + folder + "third.png\tthird\n");
  EXPECT_EQ(namesIn(file.folder()), (std::vector<std::string>{"main.png", "second.png", "third.png"}));
  for (const char* name : {"main", "second", "third"}) std::remove((folder + name + ".png").c_str());
}


// The PNG that a one-off run writes for `circuit` of `circuitPath`.
std::string snapshotOfCircuit(const std::string& circuitPath, const std::string& circuit) {
  const std::string path = process::temporaryPath("watch-reference") + ".png";
  EXPECT_EQ(process::runVelvis({"--snapshot", path, circuitPath, circuit}).exitStatus, 0);
  std::string png = process::readWholeFile(path);
  std::remove(path.c_str());
  return png;
}

// A classic view opened into a subcircuit by a click stays there across a
// change of the file, drawn from the new file; once the subcircuit is gone,
// the view goes up to main with a word. Catches the path dropped at a
// change, or a view left on the last picture of a circuit that is gone.
TEST(WatchSnapshot, ClassicViewKeepsItsPathUntilTheSubcircuitIsGone) {
  const auto contents = [](const std::string& subName, int wireY) {
    return fixture::circuit("main", "    <comp loc=\"(100,100)\" name=\"sub\"/>\n" + fixture::wire(10, 10, 100, 10)) +
           fixture::circuit(subName, fixture::wire(10, wireY, 200, wireY));
  };
  fixture::CircuitFile file(contents("sub", 20));
  const std::string picture = file.folder() + "/shot.png";
  BackgroundRun run = startVelvis({"--watch", "--keys", "click@100,100", "--snapshot", picture, file.path(), "main"});
  ASSERT_TRUE(awaitLines(run, 4));  // Load, Found main, Found sub, Wrote
  EXPECT_EQ(process::readWholeFile(picture), snapshotOfCircuit(file.path(), "sub"));
  const std::string spare = file.folder() + "/spare";
  const auto replaceWith = [&](const std::string& text) {
    {
      fixture::CircuitFile changed(text);
      std::rename(changed.path().c_str(), spare.c_str());
    }
    std::rename(spare.c_str(), file.path().c_str());
  };
  replaceWith(contents("sub", 40));
  ASSERT_TRUE(awaitLines(run, 5));
  EXPECT_EQ(process::readWholeFile(picture), snapshotOfCircuit(file.path(), "sub"));
  replaceWith(contents("renamed", 40));
  ASSERT_TRUE(awaitMessage(run, "velvis: 'sub' is no longer in the file, showing 'main'\n"));
  ASSERT_TRUE(awaitLines(run, 7));  // Found main, Wrote
  EXPECT_EQ(process::readWholeFile(picture), snapshotOfCircuit(file.path(), "main"));
  EXPECT_EQ(endWith(run, SIGTERM), 0);
  std::remove(picture.c_str());
}

}  // namespace
