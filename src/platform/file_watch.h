#pragma once

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <ctime>

#include "platform/quit_signals.h"

// The files one watch follows: as many as a comparison has.
inline constexpr int kMaxWatchedFiles = 2;

// Changes to a file (or to each of two), seen by its name: the folder is
// watched, not the file's inode, so that a file written in place, written
// anew and renamed over the old one, deleted or made again is followed alike.
// While the folder is gone (deleted, or renamed away), the nearest folder
// above it that is there is watched until the way back down is made again.
// A symbolic link is followed to the file it points to when the watch starts.
// Linux inotify; nothing here polls: the caller sleeps on `fd`.
struct FileWatch {
  struct Name {
    char folderPath[PATH_MAX] = {};  // the file's folder as the path gives it
    char name[NAME_MAX + 1] = {};    // the file's name in it
    // The watch descriptor of the folder or, while it is gone, of the nearest
    // folder above it that is there; -1 when none can be watched.
    int folder = -1;
    char awaited[NAME_MAX + 1] = {};  // while the folder is gone: the name there that leads back to it
  };
  int fd = -1;       // readable when something happened in a watched folder
  // For each file, the path as given and where its link points.
  Name names[2 * kMaxWatchedFiles];
  int nameCount = 0;
  bool pending = false;  // a change seen, the file not yet quiet
  timespec quietAt = {}; // when a burst counts as over (CLOCK_MONOTONIC)
};

// How long the file must stay unchanged before a burst of changes counts as over.
inline constexpr long kQuietMilliseconds = 50;

// Starts watching `path`. False, with the reason in `error`, when it cannot.
bool startFileWatch(FileWatch& watch, const char* path, char* error, std::size_t errorSize);

// Watches `path` as well, on the same descriptor: a change of either file
// is a change. False, with the watch stopped, as for startFileWatch.
bool watchAnotherFile(FileWatch& watch, const char* path, char* error, std::size_t errorSize);

void stopFileWatch(FileWatch& watch);

// Reads the events waiting on `fd` without blocking; each change of the file
// starts the quiet period again.
void takeFileEvents(FileWatch& watch);

// How long a sleep may last before the current burst is over, in `timeout`;
// null when no change is pending and the sleep needs no limit.
const timespec* timeUntilQuiet(const FileWatch& watch, timespec& timeout);

// True, once, when a burst of changes is over.
bool takeSettledChange(FileWatch& watch);

// The errno of openWatchedFile for a file that is not a regular file: no
// open of a file can fail with it otherwise.
inline constexpr int kNotRegularFile = EINVAL;

// Opens the watched file to read it without ever waiting in open: only a
// regular file is read, so that a FIFO or a device put at the watched name
// cannot hold the run. Null, with errno, when not.
std::FILE* openWatchedFile(const char* path);

enum class ChangeWait { Changed, Quit };

// Sleeps until a burst of changes of the file is over, or SIGINT or SIGTERM comes.
ChangeWait waitForChange(FileWatch& watch);
