#include "platform/file_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Everything that can change what the name reads as, seen from its folder.
constexpr std::uint32_t kFolderEvents =
    IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

// Splits `path` into its folder ("." when it has none) and its last name.
bool splitPath(const char* path, char (&folder)[PATH_MAX], char (&name)[NAME_MAX + 1]) {
  const char* slash = std::strrchr(path, '/');
  const char* last = slash ? slash + 1 : path;
  if (std::strlen(last) > NAME_MAX || *last == '\0') return false;
  std::strcpy(name, last);
  if (!slash) {
    std::strcpy(folder, ".");
  } else if (slash == path) {
    std::strcpy(folder, "/");
  } else {
    const std::size_t length = static_cast<std::size_t>(slash - path);
    if (length >= PATH_MAX) return false;
    std::memcpy(folder, path, length);
    folder[length] = '\0';
  }
  return true;
}

bool addName(FileWatch& watch, const char* path) {
  constexpr int kMaxNames = sizeof watch.names / sizeof watch.names[0];
  if (watch.nameCount == kMaxNames) {
    errno = EMFILE;
    return false;
  }
  char folder[PATH_MAX];
  FileWatch::Name& entry = watch.names[watch.nameCount];
  if (!splitPath(path, folder, entry.name)) {
    errno = ENAMETOOLONG;
    return false;
  }
  entry.folder = inotify_add_watch(watch.fd, folder, kFolderEvents | IN_ONLYDIR);
  if (entry.folder < 0) return false;
  ++watch.nameCount;
  return true;
}

bool concernsFile(const FileWatch& watch, const inotify_event& event) {
  if ((event.mask & IN_Q_OVERFLOW) != 0) return true;  // events were lost: assume the worst
  if (event.len == 0) return false;
  for (int i = 0; i < watch.nameCount; ++i) {
    if (watch.names[i].folder == event.wd && std::strcmp(watch.names[i].name, event.name) == 0) return true;
  }
  return false;
}

timespec now() {
  timespec time;
  clock_gettime(CLOCK_MONOTONIC, &time);
  return time;
}

bool isEarlier(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

std::FILE* refuseFile(int fd) {
  if (fd >= 0) close(fd);
  errno = kNotRegularFile;
  return nullptr;
}

}  // namespace

bool startFileWatch(FileWatch& watch, const char* path, char* error, std::size_t errorSize) {
  watch = FileWatch{};
  watch.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch.fd >= 0) return watchAnotherFile(watch, path, error, errorSize);
  std::snprintf(error, errorSize, "cannot watch %s: %s", path, std::strerror(errno));
  return false;
}

bool watchAnotherFile(FileWatch& watch, const char* path, char* error, std::size_t errorSize) {
  bool started = addName(watch, path);
  // A link's own folder sees the link replaced; the target's folder sees the file saved.
  char target[PATH_MAX];
  if (started && realpath(path, target) != nullptr) started = addName(watch, target);
  if (!started) {
    const int reason = errno;
    std::snprintf(error, errorSize, "cannot watch %s: %s", path, std::strerror(reason));
    stopFileWatch(watch);
    errno = reason;  // the caller may tell a missing folder from the rest
  }
  return started;
}

void stopFileWatch(FileWatch& watch) {
  if (watch.fd >= 0) close(watch.fd);
  watch = FileWatch{};
}

void takeFileEvents(FileWatch& watch) {
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t length = read(watch.fd, buffer, sizeof buffer);
    if (length <= 0) return;
    bool changed = false;
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      changed = changed || concernsFile(watch, *event);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    if (!changed) continue;
    watch.pending = true;
    watch.quietAt = now();
    watch.quietAt.tv_nsec += kQuietMilliseconds * 1000000L;
    if (watch.quietAt.tv_nsec >= 1000000000L) {
      watch.quietAt.tv_nsec -= 1000000000L;
      ++watch.quietAt.tv_sec;
    }
  }
}

const timespec* timeUntilQuiet(const FileWatch& watch, timespec& timeout) {
  if (!watch.pending) return nullptr;
  const timespec current = now();
  timeout = {0, 0};
  if (isEarlier(current, watch.quietAt)) {
    timeout.tv_sec = watch.quietAt.tv_sec - current.tv_sec;
    timeout.tv_nsec = watch.quietAt.tv_nsec - current.tv_nsec;
    if (timeout.tv_nsec < 0) {
      timeout.tv_nsec += 1000000000L;
      --timeout.tv_sec;
    }
  }
  return &timeout;
}

bool takeSettledChange(FileWatch& watch) {
  if (!watch.pending || isEarlier(now(), watch.quietAt)) return false;
  watch.pending = false;
  return true;
}

ChangeWait waitForChange(FileWatch& watch) {
  sigset_t waking;
  sigprocmask(SIG_BLOCK, nullptr, &waking);
  quitWakingMask(waking);
  for (;;) {
    if (quitSignalCame()) return ChangeWait::Quit;
    if (takeSettledChange(watch)) return ChangeWait::Changed;
    pollfd input{watch.fd, POLLIN, 0};
    timespec timeout;
    if (ppoll(&input, 1, timeUntilQuiet(watch, timeout), &waking) > 0) takeFileEvents(watch);
  }
}

std::FILE* openWatchedFile(const char* path) {
  // Looked at before the open, so that a device is never opened at all, and
  // again after it, for a FIFO that took the name in between.
  struct stat info = {};
  if (stat(path, &info) != 0) return nullptr;
  if (!S_ISREG(info.st_mode)) return refuseFile(-1);
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return refuseFile(fd);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* stream = fdopen(fd, "rb");
  if (stream == nullptr) {
    const int reason = errno;
    close(fd);
    errno = reason;
  }
  return stream;
}
