#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "circuitfile/character_map.h"
#include "circuitfile/line_buffer.h"

inline constexpr std::size_t kBlockSize = 64 * 1024;
inline constexpr std::size_t kBlockWords = kBlockSize / kMapWordBits + 1;

// The open circuit file, read in blocks and turned into lines the way a
// text-mode read did: carriage returns are dropped and Ctrl-Z ends the file.
// In a block whose only CRs stand right before newlines (a CR LF file) they
// are left in place and each line ends before its CR.
// Lines are handed out in place inside the block: the line end is overwritten
// with the NUL that ends the text. A line that a block cuts off is moved to
// the front and the block filled up behind it, so every line lies whole in one
// block.
struct FileReader {
  std::FILE* stream;
  alignas(64) char block[kBlockSize + kLineSlack];
  std::uint64_t newlines[kBlockWords];
  std::uint64_t brackets[kBlockWords];
  std::uint64_t equals[kBlockWords];
  std::size_t position;  // where the next line starts
  std::size_t length;
  std::size_t mapped;    // the maps cover the block up to here
  std::size_t heldAt;    // a 255-character piece's NUL covers this byte...
  char heldByte;         // ...which was this, put back before the next line
  std::size_t skippedUpTo;  // no line before this marker's begins in the block: nothing is left to skip
  bool skipKnown;           // ...and the skip is known for the block as it is
  bool holding;
  bool holdsNul;  // the block holds a NUL byte: a text may end before its line does
  bool crBeforeNewlines;  // the block's CRs are left in place, each right before a newline
  bool atEnd;     // end of the file, or a Ctrl-Z byte, was met
  bool failed;    // the stream reported a read error
  int error;      // its errno, for the message
  // Where the block's bytes stand in the file: those the last refill read
  // begin at `freshFrom`, from file offset `freshAt`; the bytes before them
  // were carried over from the block before.
  std::uint64_t nextReadAt;  // the file offset of the next byte the stream gives
  std::uint64_t freshAt;
  std::size_t freshFrom;
  bool freshAsInFile;    // no carriage return was dropped from the fresh bytes
  bool carriedAsInFile;  // nor from those carried over
};

// Starts reading `stream`, whose next byte stands at `fileOffset` in its file.
void startReading(FileReader& reader, std::FILE* stream, std::uint64_t fileOffset = 0);

// The file offset of the block's byte at `position` (a line's origin), when
// the bytes from there to the block's end stand there as in the file: false
// where dropped carriage returns moved them. A reader started at that offset
// hands out the same lines from there on.
bool fileOffsetAt(const FileReader& reader, std::size_t position, std::uint64_t& offset);

// Passes over the lines that cannot hold `marker` (a text that begins with
// '<'), as far as the current block shows, up to the first line that may: the
// next readLine reads that line, or the line the block cuts off. Every call
// of a pass gives the same marker.
void skipLinesWithout(FileReader& reader, const char* marker, std::size_t markerLength);

// Makes the next line of the file `line`: up to and without its newline, at
// most 255 characters (a longer line comes in pieces). Returns false when the
// file has no character left.
bool readLine(FileReader& reader, LineBuffer& line);
