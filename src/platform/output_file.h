#pragma once

#include <climits>
#include <cstddef>

#include <string>
#include <vector>

#include <sys/types.h>

// What an output path turns out to name when it is opened.
enum class OutputTarget {
  File,    // a regular file, or none yet: replaced or created whole
  Stream,  // standard output, a device, a FIFO or a socket: written through
};

// A file written whole or not at all: the bytes go to a temporary file in the
// folder of the regular file named (its symbolic links followed), which takes
// that file's name only once everything is written, so a failed write never
// leaves a partial file behind, nor does SIGINT, SIGTERM or SIGHUP during it.
// A path that is not a regular file is never replaced: it is written through
// as a stream, and a quit signal ends the run while it waits on the reader.
struct OutputFile {
  int fd = -1;
  OutputTarget target = OutputTarget::File;
  const char* path = nullptr;  // as given, for messages
  mode_t mode = 0;             // of the file when it takes its name
  char finalPath[PATH_MAX] = {};
  char temporaryPath[PATH_MAX] = {};
};

// Whether `path` is "-" or another name of the pipe, socket or file that
// standard output is open on, so that the output would share it with the
// console. A device (a terminal, /dev/null) is not: it is opened by its name.
bool namesStandardOutput(const char* path);

// Opens `path` for writing into `file.fd`: a temporary file beside the regular
// file it names, or the stream itself. False, with a message naming the file
// and the reason in `error`, when it cannot be opened.
bool openOutputFile(OutputFile& file, const char* path, char* error, std::size_t errorSize);

// Makes the written bytes durable and gives them the target's name (the mode
// of the file replaced, or the umask's for a new one). False, with a message
// in `error`, when that fails; nothing is left behind then.
bool commitOutputFile(OutputFile& file, char* error, std::size_t errorSize);

// Drops what was written: a file target stays as it was.
void abandonOutputFile(OutputFile& file);

// Files replaced whole as a set, each as commitOutputFile replaces one, but
// made durable together: one sync for them all instead of one each, then
// each takes its name, then their folders are made durable once each.
struct OutputBatch {
  struct Staged {
    std::string temporaryPath, finalPath, path;
  };
  std::vector<Staged> files;  // written and closed, under their temporary names
};

// Hands `file`, opened by openOutputFile and written, to the batch: its
// bytes keep their temporary name until commitOutputBatch. A stream target
// is finished at once. False, with a message in `error`, when that fails;
// nothing is left behind then.
bool stageOutputFile(OutputBatch& batch, OutputFile& file, char* error, std::size_t errorSize);

// What committing a batch came to.
struct OutputBatchResult {
  int named = 0;                      // files that took their names
  std::vector<std::string> failures;  // a message each: a file (nothing is left of it) or a folder
};

// Makes the staged files durable and gives each its name; the batch is
// empty after.
OutputBatchResult commitOutputBatch(OutputBatch& batch);
