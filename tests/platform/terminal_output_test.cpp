// Control characters shown escaped on a terminal, and only there.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/terminal_output.h"
#include "support/velvis_process.h"
#include "support/viewer_fixture.h"

namespace {

// An escape sequence let through to the terminal, a character of a name
// escaped that is none, or a line's newline or tab escaped.
TEST(EscapeForTerminal, ShowsControlsAsCEscapes) {
  struct Case {
    std::vector<std::string> pieces;  // handed over one call each
    std::string shown;
  };
  const Case kCases[] = {
      {{"main\tpath\n"}, "main\tpath\n"},
      {{"a\x1b[31mred\x1b]0;title\a"}, "a\\033[31mred\\033]0;title\\a"},
      {{"\b\v\f\r"}, "\\b\\v\\f\\r"},
      {{std::string("\0\x01\x1f\x7f", 4)}, "\\000\\001\\037\\177"},
      {{"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xc2\xa0"}, "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xc2\xa0"},
      {{"\xc2\x9b" "2J"}, "\\302\\2332J"},                        // CSI as a C1 control
      {{"\x80", "\xff", "\xc3x"}, "\\200\\377\\303x"},            // no part of a character
      {{"\xe2\x82", "\xac!"}, "\xe2\x82\xac!"},                   // a character cut between two writes
      {{"\xc2", "\x9b"}, "\\302\\233"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.shown);
    TerminalEscaper escaper;
    std::string out;
    for (const std::string& piece : c.pieces) escapeForTerminal(escaper, piece, out);
    EXPECT_EQ(out, c.shown);
  }
}

// Runs velvis with standard output and standard error on a new terminal (raw,
// so that newlines arrive as they are written) and gives back what it shows.
std::string shownOnTerminal(const std::vector<std::string>& arguments) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_GE(master, 0);
  EXPECT_EQ(grantpt(master), 0);
  EXPECT_EQ(unlockpt(master), 0);
  const std::string terminal = ptsname(master);
  const int slave = open(terminal.c_str(), O_RDWR | O_NOCTTY);
  termios mode = {};
  tcgetattr(slave, &mode);
  cfmakeraw(&mode);
  tcsetattr(slave, TCSANOW, &mode);
  std::vector<std::string> copies = {VELVIS_BINARY};
  copies.insert(copies.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, slave, 1);
  posix_spawn_file_actions_adddup2(&actions, slave, 2);
  pid_t child = 0;
  EXPECT_EQ(posix_spawn(&child, VELVIS_BINARY, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(child, &status, 0);
  close(slave);
  std::string shown;
  char chunk[4096];
  // All is in the terminal's buffer once the child has ended; a read past it fails with EIO.
  for (pollfd ready = {master, POLLIN, 0}; poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0;) {
    const ssize_t n = read(master, chunk, sizeof chunk);
    if (n <= 0) break;
    shown.append(chunk, static_cast<std::size_t>(n));
  }
  close(master);
  return shown;
}

// A circuit name that put its escape sequence on the terminal, or the same
// escape given to a pipe, where scripts rely on the exact bytes.
TEST(EscapeForTerminal, OnlyWhereTheProgramWritesToATerminal) {
  const std::string header = "<circuit name=\"a\x1b[2Jb\">";
  fixture::CircuitFile file(header + "\n</circuit>\n");
  const std::string load = "Load \"" + file.path() + "\"\n";
  EXPECT_EQ(shownOnTerminal({file.path()}), load + "<circuit name=\"a\\033[2Jb\">\n");
  EXPECT_EQ(shownOnTerminal({file.path(), "x\x1b[2J"}),
            load + "velvis: no circuit 'x\\033[2J' in '" + file.path() + "'\n");
  process::Outcome piped = process::runVelvis({file.path()});
  EXPECT_EQ(piped.out, load + header + "\n");
  process::Outcome missing = process::runVelvis({file.path(), "x\x1b[2J"});
  EXPECT_EQ(missing.err, "velvis: no circuit 'x\x1b[2J' in '" + file.path() + "'\n");
}

}  // namespace
