#pragma once

// Runs the velvis binary as a child with a few things changed for it (folder,
// file size limit, user), and hands back its exit status, its console text and
// its peak memory. Also small file helpers for the tests around it.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace hostile {

// The user a test runs the binary as when it is started as root, so that file
// permissions are enforced for the child.
constexpr uid_t kUnprivilegedUser = 65534;

struct ChildSetup {
  std::string program = VELVIS_BINARY;
  std::string workingFolder;            // empty: the test's own
  rlim_t fileSizeLimit = RLIM_INFINITY;  // bytes; writes past it fail
  bool unprivileged = false;            // drop root before the program starts
  std::string standardOutput;           // empty: captured; else the file (a FIFO, /dev/full) it goes to
  std::function<void()> whileRunning;   // done by the test after the start, before the wait
};

struct ChildOutcome {
  int exitStatus = -1;  // -1 when the child did not exit normally
  std::string out;
  std::string err;
  long peakKilobytes = 0;  // the child's maximum resident set size
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
}

inline bool exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The names in a folder, without "." and "..".
inline std::set<std::string> folderEntries(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    closedir(dir);
  }
  return names;
}

// A fresh folder, removed with everything in it when the object goes.
class ScratchFolder {
 public:
  ScratchFolder() {
    char pattern[] = "/tmp/velvis-hostile-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~ScratchFolder() {
    const std::string command = "chmod -R u+rwx '" + path_ + "' && rm -rf '" + path_ + "'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "cannot remove " << path_;
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

namespace detail {

// In the child between fork and exec: only calls that are safe there.
[[noreturn]] inline void startChild(const ChildSetup& setup, char* const* argv, int outFd, int errFd) {
  if (!setup.standardOutput.empty()) outFd = open(setup.standardOutput.c_str(), O_WRONLY);
  if (outFd < 0) _exit(126);
  dup2(outFd, 1);
  dup2(errFd, 2);
  int in = open("/dev/null", O_RDONLY);
  if (in >= 0) dup2(in, 0);
  if (!setup.workingFolder.empty() && chdir(setup.workingFolder.c_str()) != 0) _exit(126);
  if (setup.fileSizeLimit != RLIM_INFINITY) {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    const rlimit limit = {setup.fileSizeLimit, setup.fileSizeLimit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
  }
  if (setup.unprivileged && geteuid() == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedUser) != 0 || setuid(kUnprivilegedUser) != 0) _exit(126);
  }
  execv(argv[0], argv);
  _exit(127);
}

inline int temporaryFile(std::string& path) {
  path = "/tmp/velvis-hostile-console-XXXXXX";
  return mkstemp(path.data());
}

}  // namespace detail

// Runs the program with `arguments` (without its own name) and waits for it;
// `out` stays empty when standard output goes to `setup.standardOutput`.
inline ChildOutcome runChild(const std::vector<std::string>& arguments, const ChildSetup& setup = {}) {
  std::vector<std::string> words;
  words.push_back(setup.program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  std::string outPath, errPath;
  const int outFd = detail::temporaryFile(outPath);
  const int errFd = detail::temporaryFile(errPath);
  ChildOutcome outcome;
  const pid_t child = fork();
  if (child == 0) detail::startChild(setup, argv.data(), outFd, errFd);
  close(outFd);
  close(errFd);
  if (child > 0 && setup.whileRunning) setup.whileRunning();
  if (child > 0) {
    int status = 0;
    rusage usage = {};
    if (wait4(child, &status, 0, &usage) == child) {
      if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
      outcome.peakKilobytes = usage.ru_maxrss;
    }
  }
  EXPECT_GT(child, 0) << "cannot start " << setup.program;
  outcome.out = readFile(outPath);
  outcome.err = readFile(errPath);
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return outcome;
}

}  // namespace hostile
