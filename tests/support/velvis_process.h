#pragma once

// Runs the real velvis binary as a child process: standard input from
// /dev/null, standard output and standard error captured through temporary
// files, and the exit status handed back.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace process {

struct Outcome {
  int exitStatus = -1;  // -1 when the child did not exit normally
  std::string out;
  std::string err;
};

inline std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string temporaryPath(const char* role) {
  std::string pattern = std::string("/tmp/velvis-") + role + "-XXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd >= 0) close(fd);
  return pattern;
}

// Runs `binary` (VELVIS_BINARY unless told) with `arguments` (without the
// program name) and waits for it; standard output goes to `standardOutput`
// (such as /dev/full) when given.
inline Outcome runVelvis(const std::vector<std::string>& arguments, const std::string& standardOutput = "",
                         const std::string& binary = VELVIS_BINARY) {
  const std::string outPath = temporaryPath("out");
  const std::string errPath = temporaryPath("err");
  std::vector<char*> argv;
  std::string program = binary;
  argv.push_back(program.data());
  std::vector<std::string> copies(arguments);
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  const std::string& out = standardOutput.empty() ? outPath : standardOutput;
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_TRUNC, 0);
  pid_t child = 0;
  Outcome outcome;
  int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(spawned, 0) << "cannot start " << program;
  if (spawned == 0) {
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
  }
  outcome.out = readWholeFile(outPath);
  outcome.err = readWholeFile(errPath);
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return outcome;
}

}  // namespace process
