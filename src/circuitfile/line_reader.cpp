#include "circuitfile/line_reader.h"

#include <cerrno>
#include <cstring>

#include "circuitfile/text_search.h"

namespace {

constexpr std::size_t kPieceLength = kLineLimit;
constexpr char kCtrlZ = 0x1A;

// Text-mode reading of `count` new bytes: carriage returns are dropped and a
// Ctrl-Z ends the file there. Returns how many bytes are kept; `moved` tells
// whether a dropped carriage return moved the bytes after it. Bytes without
// either, the common case, cost two memchr calls.
std::size_t filterText(char* bytes, std::size_t count, bool& endOfFile, bool& moved) {
  if (const void* ctrlZ = std::memchr(bytes, kCtrlZ, count)) {
    count = static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - bytes);
    endOfFile = true;
  }
  char* out = static_cast<char*>(std::memchr(bytes, '\r', count));
  moved = out != nullptr;
  if (!out) return count;
  const char* end = bytes + count;
  for (const char* in = out + 1;;) {
    const char* next = static_cast<const char*>(std::memchr(in, '\r', static_cast<std::size_t>(end - in)));
    const std::size_t kept = static_cast<std::size_t>((next ? next : end) - in);
    std::memmove(out, in, kept);
    out += kept;
    if (!next) break;
    in = next + 1;
  }
  return static_cast<std::size_t>(out - bytes);
}

// Moves what is left of the block to its front, reads the file into the room
// behind it. The maps are made afresh as the lines are taken.
void refill(FileReader& reader) {
  const std::size_t rest = reader.length - reader.position;
  std::uint64_t restAt = 0;
  reader.carriedAsInFile = rest == 0 || fileOffsetAt(reader, reader.position, restAt);
  std::memmove(reader.block, reader.block + reader.position, rest);
  reader.position = 0;
  reader.length = rest;
  errno = 0;
  const std::size_t count = std::fread(reader.block + rest, 1, kBlockSize - rest, reader.stream);
  reader.freshAt = reader.nextReadAt;
  reader.freshFrom = rest;
  reader.freshAsInFile = true;
  reader.nextReadAt += count;
  if (count == 0) {
    reader.atEnd = true;
    reader.failed = std::ferror(reader.stream) != 0;
    reader.error = errno;
  }
  // Carriage returns, Ctrl-Z and NUL bytes are rare: one look tells whether
  // the new bytes need the exact handling. What was left of the block had
  // been filtered already.
  const bool restHoldsNul = std::memchr(reader.block, '\0', rest) != nullptr;
  // What was left holds no CR: it has no newline, and a CR left in place has one after it.
  const bool rare = holdsAnyOf(reader.block + rest, count, '\r', kCtrlZ, '\0');
  reader.crBeforeNewlines = rare && holdsOnlyCrLf(reader.block + rest, count);
  if (rare && !reader.crBeforeNewlines) {
    bool moved = false;
    reader.length += filterText(reader.block + rest, count, reader.atEnd, moved);
    reader.freshAsInFile = !moved;
    reader.holdsNul = std::memchr(reader.block, '\0', reader.length) != nullptr;
  } else {
    reader.length += count;
    reader.holdsNul = restHoldsNul;
  }
  reader.mapped = 0;
  reader.skipKnown = false;
}

// Maps the block a few kilobytes at a time, just ahead of the lines taken from
// it: the text is then still in the first-level cache when the lines are handled.
void mapUpTo(FileReader& reader, std::size_t end) {
  constexpr std::size_t kMapStep = 4 * 1024;
  if (end <= reader.mapped || reader.mapped >= reader.length) return;
  // Nothing before the position is looked at again: lines skipped unread need no maps.
  const std::size_t skippedTo = reader.position / kMapWordBits * kMapWordBits;
  if (reader.mapped < skippedTo) reader.mapped = skippedTo;
  const std::size_t from = reader.mapped / kMapWordBits;
  const std::size_t wanted = end > reader.mapped + kMapStep ? end : reader.mapped + kMapStep;
  const std::size_t to = ((wanted < reader.length ? wanted : reader.length) + kMapWordBits - 1) / kMapWordBits;
  mapCharacters(reader.block + from * kMapWordBits, to - from,
                {reader.newlines + from, reader.brackets + from, reader.equals + from});
  reader.mapped = to * kMapWordBits;
}

// The `count` characters at the reader's position become the current line;
// `skipped` more (its newline) are passed over.
void takeLine(FileReader& reader, LineBuffer& line, std::size_t count, std::size_t skipped) {
  char* text = reader.block + reader.position;
  text[count] = '\0';
  line.text = text;
  line.length = static_cast<int>(reader.holdsNul ? strnlen(text, count) : count);
  line.brackets = reader.brackets;
  line.equals = reader.equals;
  line.origin = reader.position;
  reader.position += count + skipped;
}

// A piece of a long line: the byte after it is held while its NUL stands there.
void takePiece(FileReader& reader, LineBuffer& line) {
  reader.heldAt = reader.position + kPieceLength;
  reader.heldByte = reader.block[reader.heldAt];
  reader.holding = true;
  takeLine(reader, line, kPieceLength, 0);
}

// A piece's NUL stands where the next piece begins: the byte is put back.
void restoreHeldByte(FileReader& reader) {
  if (!reader.holding) return;
  reader.block[reader.heldAt] = reader.heldByte;
  reader.holding = false;
}

}  // namespace

void skipLinesWithout(FileReader& reader, const char* marker, std::size_t markerLength) {
  restoreHeldByte(reader);
  // Until the reader passes the marker found last, the lines before it are
  // skipped already: a stretch without a newline, read in 255-character
  // pieces, is searched once and not again for every piece.
  if (reader.skipKnown && reader.position <= reader.skippedUpTo) return;
  const char* rest = reader.block + reader.position;
  const std::size_t restLength = reader.length - reader.position;
  // A marker that runs past the block may go on in the next one; it is not
  // found here, but the line it stands in is the block's last and is kept.
  const std::size_t found = findText(rest, restLength, marker, markerLength);
  const void* newline = memrchr(rest, '\n', found);
  reader.skippedUpTo = reader.position + found;
  reader.skipKnown = true;
  if (newline) reader.position += static_cast<std::size_t>(static_cast<const char*>(newline) - rest) + 1;
}

bool fileOffsetAt(const FileReader& reader, std::size_t position, std::uint64_t& offset) {
  // Carried bytes stand right before the fresh ones in the file only when
  // neither part lost a carriage return.
  if (!reader.freshAsInFile || (position < reader.freshFrom && !reader.carriedAsInFile)) return false;
  offset = reader.freshAt - reader.freshFrom + position;
  return true;
}

void startReading(FileReader& reader, std::FILE* stream, std::uint64_t fileOffset) {
  reader.stream = stream;
  reader.nextReadAt = reader.freshAt = fileOffset;
  reader.freshFrom = 0;
  reader.freshAsInFile = reader.carriedAsInFile = true;
  reader.position = 0;
  reader.length = 0;
  reader.mapped = 0;
  reader.skipKnown = false;
  reader.holding = false;
  reader.holdsNul = false;
  reader.crBeforeNewlines = false;
  reader.atEnd = false;
  reader.failed = false;
  reader.error = 0;
}

bool readLine(FileReader& reader, LineBuffer& line) {
  restoreHeldByte(reader);
  for (;;) {
    const std::size_t available = reader.length - reader.position;
    // A CR left before the newline is not a character of the line: the
    // newline may then stand one byte further.
    const std::size_t limit = kPieceLength + (reader.crBeforeNewlines ? 1 : 0);
    const std::size_t window = available < limit ? available : limit;
    mapUpTo(reader, reader.position + window);
    const std::size_t newline = nextSetBit(reader.newlines, reader.position, reader.position + window);
    if (newline < reader.position + window) {
      const std::size_t count = newline - reader.position;
      const std::size_t cr = reader.crBeforeNewlines && count > 0 && reader.block[newline - 1] == '\r' ? 1 : 0;
      if (count - cr < kPieceLength) {
        takeLine(reader, line, count - cr, cr + 1);
        return true;
      }
    }
    if (available >= kPieceLength) {
      takePiece(reader, line);
      return true;
    }
    if (!reader.atEnd) {
      refill(reader);
      continue;
    }
    if (available == 0) return false;
    // A last line without a newline is still a line of the file: it is handled.
    takeLine(reader, line, available, 0);
    return true;
  }
}
