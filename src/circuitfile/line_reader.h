#pragma once

#include <cstddef>
#include <cstdio>

struct ViewerState;

// The open circuit file, read in blocks and turned into lines the way a
// text-mode read did: carriage returns are dropped and Ctrl-Z ends the file.
struct FileReader {
  std::FILE* stream;
  unsigned char block[64 * 1024];
  std::size_t position;
  std::size_t length;
  bool atEnd;   // end of the file, or a Ctrl-Z byte, was met
  bool failed;  // the stream reported a read error
};

void startReading(FileReader& reader, std::FILE* stream);

// Reads the next line into the line buffer: up to and without its newline,
// at most 255 characters (a longer line comes in pieces). Returns false when
// the file has no character left.
bool readLine(ViewerState& state);
