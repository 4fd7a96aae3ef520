#pragma once

// A velvis run in the background, for the tests that act on it while it
// runs: its standard output and standard error are read as they come, and
// its end is awaited, each with a deadline that only a hang reaches. SIGINT,
// SIGTERM and SIGHUP reach it at their default action, whatever the test
// runner was started with.

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <vector>

extern char** environ;

namespace hostile {

constexpr long kHangMilliseconds = 30000;

struct BackgroundChild {
  pid_t pid = -1;
  int ended = -1;  // a pidfd: readable once the child has ended
  int out = -1;    // the read ends of its standard output and standard error
  int err = -1;
  std::string outText;  // what each has said so far
  std::string errText;
};

namespace detail {

inline long millisecondsNow() {
  timespec time;
  clock_gettime(CLOCK_MONOTONIC, &time);
  return time.tv_sec * 1000L + time.tv_nsec / 1000000L;
}

inline void takeOutput(int& fd, std::string& text) {
  char buffer[4096];
  const ssize_t length = read(fd, buffer, sizeof buffer);
  if (length > 0) {
    text.append(buffer, static_cast<std::size_t>(length));
  } else if (length == 0 || errno != EINTR) {
    close(fd);
    fd = -1;
  }
}

inline void closeChild(BackgroundChild& child) {
  for (int* fd : {&child.ended, &child.out, &child.err}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

}  // namespace detail

// Starts velvis with `arguments` (without its own name) in `folder` (empty:
// the test's own), standard input from /dev/null.
inline BackgroundChild startInBackground(const std::vector<std::string>& arguments, const std::string& folder = "") {
  BackgroundChild child;
  std::string program = VELVIS_BINARY;
  std::vector<std::string> words(arguments);
  std::vector<char*> argv{program.data()};
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "cannot make pipes";
    return child;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  EXPECT_EQ(posix_spawn(&child.pid, program.c_str(), &actions, &attributes, argv.data(), environ), 0);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  child.out = out[0];
  child.err = err[0];
  child.ended = child.pid > 0 ? static_cast<int>(syscall(SYS_pidfd_open, child.pid, 0)) : -1;
  EXPECT_GE(child.ended, 0) << "cannot follow the child";
  return child;
}

namespace detail {

inline int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Reads both streams until `said` holds `text` `times` times; false when the
// child ends first or the deadline comes.
inline bool awaitText(BackgroundChild& child, const std::string& said, const std::string& text, int times) {
  const long deadline = millisecondsNow() + kHangMilliseconds;
  while (occurrences(said, text) < times) {
    const long left = deadline - millisecondsNow();
    pollfd streams[2] = {{child.out, POLLIN, 0}, {child.err, POLLIN, 0}};
    if (left <= 0 || (child.out < 0 && child.err < 0)) return false;
    if (poll(streams, 2, static_cast<int>(left)) <= 0) continue;
    if (streams[0].revents != 0) takeOutput(child.out, child.outText);
    if (streams[1].revents != 0) takeOutput(child.err, child.errText);
  }
  return true;
}

}  // namespace detail

// Waits for standard output to hold `text` `times` times.
inline bool awaitOutput(BackgroundChild& child, const std::string& text, int times = 1) {
  return detail::awaitText(child, child.outText, text, times);
}

// Waits for standard error to hold `text`.
inline bool awaitError(BackgroundChild& child, const std::string& text) {
  return detail::awaitText(child, child.errText, text, 1);
}

// Waits for the child to end and reads what it still said: its wait status,
// or -1 when it did not end before the deadline (it is killed then).
inline int awaitEnd(BackgroundChild& child) {
  pollfd ended{child.ended, POLLIN, 0};
  const bool hasEnded = poll(&ended, 1, static_cast<int>(kHangMilliseconds)) == 1;
  if (!hasEnded) kill(child.pid, SIGKILL);
  int status = 0;
  waitpid(child.pid, &status, 0);
  for (int* fd : {&child.out, &child.err}) {
    std::string& text = fd == &child.out ? child.outText : child.errText;
    while (*fd >= 0) detail::takeOutput(*fd, text);
  }
  detail::closeChild(child);
  return hasEnded ? status : -1;
}

// Sends `signal` and waits for the end, as awaitEnd.
inline int endWith(BackgroundChild& child, int signal) {
  kill(child.pid, signal);
  return awaitEnd(child);
}

}  // namespace hostile
