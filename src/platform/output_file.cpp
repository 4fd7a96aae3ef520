#include "platform/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <set>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/quit_signals.h"

namespace {

constexpr int kMostLinksFollowed = 40;  // as the kernel allows before ELOOP
constexpr char kTemporaryName[] = ".velvis-XXXXXX";

void describe(char* error, std::size_t errorSize, const char* what, const char* path, int reason) {
  if (error != nullptr && errorSize > 0) std::snprintf(error, errorSize, "%s %s: %s", what, path, std::strerror(reason));
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// 1 or 2 when `path` names the pipe, socket or file that descriptor is open
// on ("-" is standard output), else -1. Through /dev/stdout and the like, a
// pipe or a socket is reached only by the descriptor: it has no name to open
// again. A device is opened by its name: many streams share one.
int standardStreamNamed(const char* path) {
  if (std::strcmp(path, "-") == 0) return 1;
  struct stat named = {};
  if (stat(path, &named) != 0 || S_ISCHR(named.st_mode) || S_ISBLK(named.st_mode)) return -1;
  for (int fd : {1, 2}) {
    struct stat open = {};
    if (fstat(fd, &open) == 0 && sameFile(open, named)) return fd;
  }
  return -1;
}

int connectedSocket(const char* path) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  if (std::strlen(path) >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::strcpy(address.sun_path, path);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  const int reason = errno;
  close(fd);
  errno = reason;
  return -1;
}

// A device, FIFO or socket, or a standard stream, opened to be written through.
// 0 when `path` names none of them (it is missing or a regular file), else the errno.
int openStream(OutputFile& file, const char* path) {
  const int standard = standardStreamNamed(path);
  struct stat info = {};
  if (standard < 0 && stat(path, &info) != 0) return errno == ENOENT ? 0 : errno;
  if (standard < 0 && S_ISREG(info.st_mode)) return 0;
  if (standard < 0 && S_ISDIR(info.st_mode)) return EISDIR;
  // A FIFO waits in open for its reader, and any stream may wait for it to
  // take the picture: no signal may be held back meanwhile.
  beginStreamWait();
  if (standard >= 0) {
    file.fd = fcntl(standard, F_DUPFD_CLOEXEC, 3);
  } else if (S_ISSOCK(info.st_mode)) {
    file.fd = connectedSocket(path);
  } else {
    file.fd = open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  }
  if (file.fd < 0) {
    const int reason = errno;
    endStreamWait();
    return reason;
  }
  file.target = OutputTarget::Stream;
  return 0;
}

// Puts into `resolved` the path that `path`'s symbolic links lead to, a relative
// link read from the link's own folder, and its lstat into `info`. 0, ENOENT
// when the file at the end is missing, or another errno.
int followLinks(const char* path, char (&resolved)[PATH_MAX], struct stat& info) {
  if (std::snprintf(resolved, sizeof resolved, "%s", path) >= static_cast<int>(sizeof resolved)) return ENAMETOOLONG;
  for (int hop = 0; hop <= kMostLinksFollowed; ++hop) {
    if (lstat(resolved, &info) != 0) return errno;
    if (!S_ISLNK(info.st_mode)) return 0;
    char target[PATH_MAX];
    const ssize_t length = readlink(resolved, target, sizeof target - 1);
    if (length < 0) return errno;
    target[length] = '\0';
    const char* slash = std::strrchr(resolved, '/');
    const int folderLength = target[0] == '/' || slash == nullptr ? 0 : static_cast<int>(slash - resolved) + 1;
    char next[PATH_MAX];
    if (std::snprintf(next, sizeof next, "%.*s%s", folderLength, resolved, target) >= static_cast<int>(sizeof next)) {
      return ENAMETOOLONG;
    }
    std::memcpy(resolved, next, sizeof next);
  }
  return ELOOP;
}

mode_t umaskMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A short name in the folder of `file.finalPath`, so that the rename stays in
// one file system and any name the folder takes can be replaced.
int createTemporary(OutputFile& file) {
  const char* slash = std::strrchr(file.finalPath, '/');
  const int folderLength = slash == nullptr ? 0 : static_cast<int>(slash - file.finalPath) + 1;
  const int length = std::snprintf(file.temporaryPath, sizeof file.temporaryPath, "%.*s%s", folderLength,
                                   file.finalPath, kTemporaryName);
  if (length >= static_cast<int>(sizeof file.temporaryPath)) return ENAMETOOLONG;
  file.fd = createGuardedTemporary(file.temporaryPath);
  if (file.fd < 0) {
    file.temporaryPath[0] = '\0';
    return errno;
  }
  return 0;
}

}  // namespace

bool namesStandardOutput(const char* path) { return path != nullptr && standardStreamNamed(path) == 1; }

bool openOutputFile(OutputFile& file, const char* path, char* error, std::size_t errorSize) {
  file = OutputFile{};
  file.path = path;
  if (path == nullptr || *path == '\0') {
    describe(error, errorSize, "cannot write", "\"\"", EINVAL);
    return false;
  }
  int reason = openStream(file, path);
  if (reason == 0 && file.target == OutputTarget::Stream) return true;
  struct stat info = {};
  if (reason == 0) reason = followLinks(path, file.finalPath, info);
  if (reason == 0 || reason == ENOENT) {
    // A replaced picture keeps its mode; a new one gets what the umask leaves.
    file.mode = reason == 0 ? info.st_mode & 07777 : umaskMode();
    reason = createTemporary(file);
    if (reason != 0) {
      describe(error, errorSize, "cannot create", path, reason);
      return false;
    }
    return true;
  }
  describe(error, errorSize, "cannot write", path, reason);
  return false;
}

bool commitOutputFile(OutputFile& file, char* error, std::size_t errorSize) {
  const bool isFile = file.target == OutputTarget::File;
  // Durable and with its mode before it takes the name.
  int reason = 0;
  if (isFile && (fchmod(file.fd, file.mode) != 0 || fsync(file.fd) != 0)) reason = errno;
  if (close(file.fd) != 0 && reason == 0) reason = errno;
  file.fd = -1;
  if (!isFile) endStreamWait();
  if (reason != 0) {
    if (isFile) releaseGuardedTemporary(file.temporaryPath, nullptr);
    describe(error, errorSize, "cannot write", file.path, reason);
    return false;
  }
  if (isFile) reason = releaseGuardedTemporary(file.temporaryPath, file.finalPath);
  if (reason != 0) {
    describe(error, errorSize, "cannot replace", file.path, reason);
    return false;
  }
  return true;
}

void abandonOutputFile(OutputFile& file) {
  if (file.fd >= 0) close(file.fd);
  file.fd = -1;
  if (file.target == OutputTarget::Stream) endStreamWait();
  if (file.target == OutputTarget::File && file.temporaryPath[0] != '\0') {
    releaseGuardedTemporary(file.temporaryPath, nullptr);
  }
}

bool stageOutputFile(OutputBatch& batch, OutputFile& file, char* error, std::size_t errorSize) {
  if (file.target != OutputTarget::File) return commitOutputFile(file, error, errorSize);
  int reason = fchmod(file.fd, file.mode) != 0 ? errno : 0;
  // Its writing begins now, while the rest are made, so that the sync at the end waits less.
  if (reason == 0) sync_file_range(file.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  if (close(file.fd) != 0 && reason == 0) reason = errno;
  file.fd = -1;
  if (reason != 0) {
    releaseGuardedTemporary(file.temporaryPath, nullptr);
    describe(error, errorSize, "cannot write", file.path, reason);
    return false;
  }
  batch.files.push_back({file.temporaryPath, file.finalPath, file.path});
  return true;
}

namespace {

std::string folderOfPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// 0, or the errno of the first file that could not be made durable, its
// mode with its bytes. Each file's own sync, not syncfs: that would wait as
// well for whatever else the file system holds unwritten, which on a busy
// machine is much.
int syncStaged(const OutputBatch& batch) {
  for (const OutputBatch::Staged& staged : batch.files) {
    const int fd = open(staged.temporaryPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int reason = fsync(fd) != 0 ? errno : 0;
    close(fd);
    if (reason != 0) return reason;
  }
  return 0;
}

int syncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int reason = fsync(fd) != 0 ? errno : 0;
  close(fd);
  return reason;
}

std::string failure(const char* what, const std::string& path, int reason) {
  return std::string(what) + " " + path + ": " + std::strerror(reason);
}

}  // namespace

OutputBatchResult commitOutputBatch(OutputBatch& batch) {
  OutputBatchResult result;
  std::vector<std::string>& failures = result.failures;
  if (batch.files.empty()) return result;
  const int syncReason = syncStaged(batch);
  std::set<std::string> folders;
  for (const OutputBatch::Staged& staged : batch.files) {
    if (syncReason != 0) {
      releaseGuardedTemporary(staged.temporaryPath.c_str(), nullptr);
      failures.push_back(failure("cannot write", staged.path, syncReason));
      continue;
    }
    const int reason = releaseGuardedTemporary(staged.temporaryPath.c_str(), staged.finalPath.c_str());
    if (reason != 0) {
      failures.push_back(failure("cannot replace", staged.path, reason));
      continue;
    }
    ++result.named;
    folders.insert(folderOfPath(staged.finalPath));
  }
  // The new names are durable only once their folders are.
  for (const std::string& folder : folders) {
    const int reason = syncFolder(folder);
    if (reason != 0) failures.push_back(failure("cannot make durable the folder", folder, reason));
  }
  batch.files.clear();
  return result;
}
