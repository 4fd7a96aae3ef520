#pragma once

#include <climits>
#include <cstddef>

// A file written whole or not at all: the bytes go to a temporary file beside
// the target, which takes the target's name only once everything is written,
// so a failed write never leaves a partial file behind.
struct OutputFile {
  int fd = -1;
  const char* path = nullptr;
  char temporaryPath[PATH_MAX] = {};
};

// Opens a temporary file beside `path` for writing into `file.fd`. False,
// with a message naming the file and the reason in `error`, when it cannot be made.
bool openOutputFile(OutputFile& file, const char* path, char* error, std::size_t errorSize);

// Makes the written bytes durable and gives them the target's name. False,
// with a message in `error`, when that fails; nothing is left behind then.
bool commitOutputFile(OutputFile& file, char* error, std::size_t errorSize);

// Drops what was written: the target stays as it was.
void abandonOutputFile(OutputFile& file);
