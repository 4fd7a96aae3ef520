// A circuit file that can be read only once (a pipe, a FIFO) is read once,
// into memory, and every pass of the run reads that copy; a regular file is
// read anew by every pass.

#include "platform/circuit_input.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "hostile/child_process.h"
#include "support/viewer_fixture.h"

namespace {

std::string readAll(std::FILE* stream) {
  std::string text;
  char buffer[4096];
  for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) text.append(buffer, count);
  return text;
}

// The bytes of a pipe, more than one piece of the held copy.
std::string pipeText() {
  std::string text;
  for (int i = 0; text.size() < (3u << 20); ++i) text += "<wire from=\"(" + std::to_string(i) + ",0)\" to=\"(9,9)\"/>\n";
  return text;
}

// A pipe read again by a later pass (empty then), or a held copy that cannot
// be sought to a circuit's offset, loses bytes where its pieces meet or
// where an earlier pass stopped reading.
TEST(CircuitInput, APipeIsHeldForEveryOpen) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string text = pipeText();
  hostile::ScratchFolder folder;
  const std::string written = folder / "pipe.txt";
  hostile::writeFile(written, text);
  // A child writes, so that the pipe's buffer never holds the whole text.
  const pid_t writer = fork();
  if (writer == 0) {
    close(ends[0]);
    std::FILE* in = std::fopen(written.c_str(), "rb");
    const std::string bytes = readAll(in);
    _exit(::write(ends[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) ? 0 : 1);
  }
  close(ends[1]);
  const std::string path = "/dev/fd/" + std::to_string(ends[0]);
  holdCircuitInput(path.c_str());
  // The first open reads only as far as its reader goes; the second reads
  // that from memory and the rest from the pipe.
  std::FILE* first = openCircuitInput(path.c_str());
  ASSERT_NE(first, nullptr);
  char start[100];
  ASSERT_EQ(std::fread(start, 1, sizeof start, first), sizeof start);
  std::fclose(first);
  for (int open = 0; open < 2; ++open) {
    std::FILE* stream = openCircuitInput(path.c_str());
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(readAll(stream), text);
    ASSERT_EQ(fseeko(stream, (1 << 20) - 5, SEEK_SET), 0);
    EXPECT_EQ(readAll(stream), text.substr((1 << 20) - 5));
    std::fclose(stream);
  }
  close(ends[0]);
  int status = 0;
  waitpid(writer, &status, 0);
  EXPECT_EQ(status, 0);
}

// A regular file held at the start, so that a pass after a change read the
// old bytes: with --watch the file must be read as it is now.
TEST(CircuitInput, ARegularFileIsReadAnewByEveryOpen) {
  hostile::ScratchFolder folder;
  const std::string path = folder / "file.circ";
  hostile::writeFile(path, "before\n");
  holdCircuitInput(path.c_str());
  hostile::writeFile(path, "after\n");
  std::FILE* stream = openCircuitInput(path.c_str());
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(readAll(stream), "after\n");
  std::fclose(stream);
}

// Every mode that reads its file more than once, given a pipe or a FIFO:
// a later pass found the pipe empty (a comparison all different, pictures
// all green, a redraw without the circuit) or waited for a FIFO's second
// writer that never comes. Each run is compared with the same run over the
// regular files; `timeout` is there only for a hang.
TEST(CircuitInputProgram, EveryModeReadsAPipeOnce) {
  hostile::ScratchFolder folder;
  const std::string circuits = fixture::circuit("a", fixture::wire(10, 10, 50, 10)) +
                               fixture::circuit("b", fixture::component("AND Gate", 200, 100)) +
                               fixture::circuit("c", fixture::wire(30, 300, 60, 300));
  hostile::writeFile(folder / "old.circ", "<project>\n" + circuits + "</project>\n");
  hostile::writeFile(folder / "new.circ", "<project>\n" + circuits +
                                              fixture::circuit("d", fixture::wire(10, 20, 90, 20)) + "</project>\n");
  struct Case {
    const char* what;
    const char* piped;    // $old stands for OLD given as a pipe or FIFO
    const char* regular;  // the same run over the regular file
  };
  const Case kCases[] = {
      {"listing, OLD a pipe", "--diff <(cat \"$old\") \"$new\"", "--diff \"$old\" \"$new\""},
      {"listing, both FIFOs", "--diff \"$fifo\" \"$fifo2\"", "--diff \"$old\" \"$new\""},
      {"one circuit", "--diff --snapshot \"$shot\" <(cat \"$old\") \"$new\" b", "--diff --snapshot \"$shot\" \"$old\" \"$new\" b"},
      {"--diff --all", "--diff --all --snapshot \"$dir/%c.png\" <(cat \"$old\") <(cat \"$new\")",
       "--diff --all --snapshot \"$dir/%c.png\" \"$old\" \"$new\""},
      {"--diff --screen fit", "--diff --screen fit --snapshot \"$shot\" \"$fifo\" \"$new\" c",
       "--diff --screen fit --snapshot \"$shot\" \"$old\" \"$new\" c"},
      {"keys that redraw", "--keys a,down,up --snapshot \"$shot\" <(cat \"$old\") b",
       "--keys a,down,up --snapshot \"$shot\" \"$old\" b"},
      {"--screen fit", "--screen fit --snapshot \"$shot\" \"$fifo\" c", "--screen fit --snapshot \"$shot\" \"$old\" c"},
      {"--all, each on its own", "--all --keys a --snapshot \"$dir/%n.png\" <(cat \"$old\")",
       "--all --keys a --snapshot \"$dir/%n.png\" \"$old\""},
  };
  // The FIFOs are made and served only when the run names them.
  const std::string script =
      "old=$1 new=$2 fifo=$3 fifo2=$4 shot=$5 dir=$6 velvis=$7; "
      "case $8 in *'$fifo'*) mkfifo \"$fifo\"; cat \"$old\" >\"$fifo\" & ;; esac; "
      "case $8 in *'$fifo2'*) mkfifo \"$fifo2\"; cat \"$new\" >\"$fifo2\" & ;; esac; "
      "eval \"timeout 60 \\\"\\$velvis\\\" $8\"; status=$?; rm -f \"$fifo\" \"$fifo2\"; exit $status";
  // Both runs write into the same folder, which is then moved aside, so
  // that their lines name the same paths.
  const std::string pictures = folder / "pictures";
  const auto run = [&](const std::string& arguments, const std::string& movedTo) {
    mkdir(pictures.c_str(), 0700);
    hostile::ChildSetup setup;
    setup.program = "/bin/bash";
    const hostile::ChildOutcome outcome =
        hostile::runChild({"-c", script, "bash", folder / "old.circ", folder / "new.circ", folder / "fifo",
                           folder / "fifo2", pictures + "/shot.png", pictures, VELVIS_BINARY, arguments},
                          setup);
    EXPECT_EQ(std::rename(pictures.c_str(), movedTo.c_str()), 0);
    return outcome;
  };
  const auto withoutLoadLine = [](const std::string& out) {
    return out.rfind("Load ", 0) == 0 ? out.substr(out.find('\n') + 1) : out;
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const hostile::ChildOutcome expected = run(c.regular, folder / "expected");
    const hostile::ChildOutcome got = run(c.piped, folder / "got");
    ASSERT_NE(got.exitStatus, 124) << "the run hung";
    EXPECT_EQ(got.exitStatus, expected.exitStatus) << got.err;
    EXPECT_EQ(got.err, expected.err);
    EXPECT_EQ(withoutLoadLine(got.out), withoutLoadLine(expected.out));
    const std::set<std::string> written = hostile::folderEntries(folder / "expected");
    EXPECT_EQ(hostile::folderEntries(folder / "got"), written);
    for (const std::string& name : written) {
      EXPECT_EQ(hostile::readFile(folder / "got/" + name), hostile::readFile(folder / "expected/" + name)) << name;
    }
    std::system(("rm -rf '" + folder / "expected" + "' '" + folder / "got" + "'").c_str());
  }
}

}  // namespace
