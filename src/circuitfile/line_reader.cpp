#include "circuitfile/line_reader.h"

#include <cstring>

#include "viewer/viewer_state.h"

namespace {

constexpr std::size_t kMaxLineLength = 255;
constexpr unsigned char kCtrlZ = 0x1A;

bool refill(FileReader& reader) {
  if (reader.atEnd) return false;
  std::size_t count = std::fread(reader.block, 1, sizeof reader.block, reader.stream);
  if (count == 0) {
    reader.atEnd = true;
    reader.failed = std::ferror(reader.stream) != 0;
    return false;
  }
  reader.position = 0;
  reader.length = count;
  return true;
}

enum class CopyOutcome { NeedMore, LineEnded, FileEnded };

// Copies up to `count` raw bytes, dropping carriage returns, stopping after a
// newline or at a Ctrl-Z.
CopyOutcome copyFiltered(FileReader& reader, std::size_t count, char* out, std::size_t& stored) {
  const unsigned char* bytes = reader.block + reader.position;
  for (std::size_t i = 0; i < count; ++i) {
    unsigned char c = bytes[i];
    if (c == kCtrlZ) {
      reader.atEnd = true;
      reader.position = reader.length;
      return CopyOutcome::FileEnded;
    }
    if (c == '\r') continue;
    out[stored++] = static_cast<char>(c);
    if (c == '\n') {
      reader.position += i + 1;
      return CopyOutcome::LineEnded;
    }
  }
  reader.position += count;
  return CopyOutcome::NeedMore;
}

// Takes the next piece of the line from the current block. The common case,
// a line without carriage return or Ctrl-Z, is one memchr and one memcpy.
CopyOutcome copyFromBlock(FileReader& reader, char* out, std::size_t& stored) {
  const unsigned char* bytes = reader.block + reader.position;
  std::size_t available = reader.length - reader.position;
  std::size_t room = kMaxLineLength - stored;
  std::size_t count = available < room ? available : room;
  const void* newline = std::memchr(bytes, '\n', count);
  std::size_t segment = newline ? static_cast<std::size_t>(static_cast<const unsigned char*>(newline) - bytes) + 1 : count;
  if (std::memchr(bytes, '\r', segment) || std::memchr(bytes, kCtrlZ, segment)) {
    return copyFiltered(reader, segment, out, stored);
  }
  std::memcpy(out + stored, bytes, segment);
  stored += segment;
  reader.position += segment;
  return newline ? CopyOutcome::LineEnded : CopyOutcome::NeedMore;
}

}  // namespace

void startReading(FileReader& reader, std::FILE* stream) {
  reader.stream = stream;
  reader.position = 0;
  reader.length = 0;
  reader.atEnd = false;
  reader.failed = false;
}

bool readLine(ViewerState& state) {
  FileReader& reader = state.reader;
  char* out = state.line.text;
  std::size_t stored = 0;
  CopyOutcome outcome = CopyOutcome::NeedMore;
  while (stored < kMaxLineLength && outcome == CopyOutcome::NeedMore) {
    if (reader.position == reader.length && !refill(reader)) break;
    outcome = copyFromBlock(reader, out, stored);
  }
  out[stored] = '\0';
  out[kMaxLineLength] = '\0';
  // A last line without a newline is still a line of the file: it is handled.
  if (stored == 0) return false;
  if (out[stored - 1] == '\n') out[stored - 1] = '\0';
  return true;
}
