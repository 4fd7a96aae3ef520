/*
 * Spawns a program with its output redirected, waits for it and gathers its time, status and
 * memory use. Failing to make the pipe, spawn or wait returns the default result, whose exit
 * status is -1.
 */
#include "processes.h"

#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ProcessRun runProcess(const std::vector<const char*>& arguments, const char* outputPath) {
  ProcessRun run;
  int pipeEnds[2] = {-1, -1};
  if (!outputPath && pipe(pipeEnds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (outputPath) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  } else {
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  int failed = posix_spawnp(&child, arguments[0], &actions, nullptr, const_cast<char* const*>(arguments.data()),
                            environ);
  posix_spawn_file_actions_destroy(&actions);
  if (!outputPath) {
    // The parent's write end must close before the drain, since read reports the end only when no
    // writer is left.
    close(pipeEnds[1]);
    char drained[4096];
    // Emptying the pipe before waiting keeps a child with much output from blocking on a full
    // pipe.
    while (failed == 0 && read(pipeEnds[0], drained, sizeof drained) > 0) {
    }
    close(pipeEnds[0]);
  }
  if (failed != 0) return run;
  int status = 0;
  struct rusage usage = {};
  // wait4 reports the usage of this one child, so earlier children do not affect the peak.
  if (wait4(child, &status, 0, &usage) != child) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peakRssKiB = usage.ru_maxrss;
  return run;
}
