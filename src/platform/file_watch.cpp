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

// Everything that can change what the name reads as, seen from its folder,
// and the folder itself going away. Every watch has this one mask, so that
// two names may share a folder's watch whatever each uses it for.
constexpr std::uint32_t kFolderEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE |
                                        IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;
constexpr std::size_t kNoFolderAbove = static_cast<std::size_t>(-1);
// A folder made and removed again and again while it is being followed.
constexpr int kMostFollowingTries = 8;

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

// The folders above a folder are the leading parts of its path: `length`
// characters of it, 0 standing for "." (the start of a relative path).
void copyLeading(const char* path, std::size_t length, char (&folder)[PATH_MAX]) {
  if (length == 0) {
    std::strcpy(folder, ".");
  } else {
    std::memcpy(folder, path, length);
    folder[length] = '\0';
  }
}

std::size_t folderAbove(const char* path, std::size_t length) {
  if (length == 0 || (length == 1 && path[0] == '/')) return kNoFolderAbove;
  while (length > 0 && path[length - 1] != '/') --length;
  while (length > 1 && path[length - 1] == '/') --length;
  return length;
}

// The name in the leading `length` characters of `path` that leads down
// towards the whole of it; false when there is none to wait for.
bool nameBelow(const char* path, std::size_t length, char (&name)[NAME_MAX + 1]) {
  const char* start = path + length;
  while (*start == '/') ++start;
  const std::size_t size = std::strcspn(start, "/");
  if (size == 0 || size > NAME_MAX) return false;
  std::memcpy(name, start, size);
  name[size] = '\0';
  return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

int watchFolder(int fd, const char* path, std::size_t length) {
  char folder[PATH_MAX];
  copyLeading(path, length, folder);
  return inotify_add_watch(fd, folder, kFolderEvents);
}

bool isFolder(const char* path, std::size_t length, const char* name) {
  char folder[PATH_MAX];
  copyLeading(path, length, folder);
  char below[PATH_MAX];
  struct stat info = {};
  return std::snprintf(below, sizeof below, "%s/%s", folder, name) < static_cast<int>(sizeof below) &&
         stat(below, &info) == 0 && S_ISDIR(info.st_mode);
}

// Watches the nearest folder of `path` that is there, itself first; its
// length in `length`. -1 when none can be watched.
int watchNearestFolder(int fd, const char* path, std::size_t& length) {
  for (length = std::strlen(path);;) {
    const int folder = watchFolder(fd, path, length);
    if (folder >= 0 || (errno != ENOENT && errno != ENOTDIR)) return folder;
    length = folderAbove(path, length);
    if (length == kNoFolderAbove) return -1;
  }
}

// Watches the entry's folder, or while it is gone the nearest one above it
// for the name that leads back down. True when the folder itself is watched.
bool followFolder(FileWatch& watch, FileWatch::Name& entry) {
  for (int tries = 0; tries < kMostFollowingTries; ++tries) {
    std::size_t length = 0;
    entry.folder = watchNearestFolder(watch.fd, entry.folderPath, length);
    entry.awaited[0] = '\0';
    if (entry.folder < 0 || length == std::strlen(entry.folderPath)) return entry.folder >= 0;
    if (!nameBelow(entry.folderPath, length, entry.awaited)) {
      entry.folder = -1;
      return false;
    }
    // Made between the look that missed it and the watch above it: look again.
    if (!isFolder(entry.folderPath, length, entry.awaited)) return false;
  }
  return false;
}

void dropUnusedWatch(FileWatch& watch, int folder) {
  for (int i = 0; i < watch.nameCount; ++i) {
    if (watch.names[i].folder == folder) return;
  }
  inotify_rm_watch(watch.fd, folder);
}

bool addName(FileWatch& watch, const char* path) {
  constexpr int kMaxNames = sizeof watch.names / sizeof watch.names[0];
  if (watch.nameCount == kMaxNames) {
    errno = EMFILE;
    return false;
  }
  FileWatch::Name& entry = watch.names[watch.nameCount];
  if (!splitPath(path, entry.folderPath, entry.name)) {
    errno = ENAMETOOLONG;
    return false;
  }
  entry.folder = inotify_add_watch(watch.fd, entry.folderPath, kFolderEvents);
  if (entry.folder < 0) return false;
  ++watch.nameCount;
  return true;
}

// What one event means for one name: nothing, a change of the file, or that
// where the name is looked for must be found again.
enum class NameEvent { None, Changed, FollowFolder };

NameEvent eventFor(const FileWatch::Name& entry, const inotify_event& event) {
  if ((event.mask & IN_Q_OVERFLOW) != 0) return NameEvent::FollowFolder;  // events were lost: look again
  if (entry.folder != event.wd) return NameEvent::None;
  if ((event.mask & kFolderGone) != 0) return NameEvent::FollowFolder;
  if (event.len == 0) return NameEvent::None;
  const char* looked = entry.awaited[0] != '\0' ? entry.awaited : entry.name;
  if (std::strcmp(looked, event.name) != 0) return NameEvent::None;
  return entry.awaited[0] != '\0' ? NameEvent::FollowFolder : NameEvent::Changed;
}

// A folder that went or came back is a change of the file in it. A watch
// left behind by a folder that was renamed away, or by one passed on the
// way down, is removed.
bool followFolders(FileWatch& watch, const bool (&lost)[2 * kMaxWatchedFiles]) {
  bool changed = false;
  for (int i = 0; i < watch.nameCount; ++i) {
    if (!lost[i]) continue;
    FileWatch::Name& entry = watch.names[i];
    const int previous = entry.folder;
    changed = changed || entry.awaited[0] == '\0';
    changed = followFolder(watch, entry) || changed;
    if (previous >= 0 && previous != entry.folder) dropUnusedWatch(watch, previous);
  }
  return changed;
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
    bool lost[2 * kMaxWatchedFiles] = {};
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      for (int i = 0; i < watch.nameCount; ++i) {
        const NameEvent meaning = eventFor(watch.names[i], *event);
        changed = changed || meaning == NameEvent::Changed || (event->mask & IN_Q_OVERFLOW) != 0;
        lost[i] = lost[i] || meaning == NameEvent::FollowFolder;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    changed = followFolders(watch, lost) || changed;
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
