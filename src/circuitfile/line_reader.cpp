#include "circuitfile/line_reader.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "viewer/viewer_state.h"

namespace {

constexpr std::size_t kMaxLineLength = 255;
constexpr unsigned char kCtrlZ = 0x1A;

// Text-mode reading, done once for a whole block: its carriage returns are
// dropped and a Ctrl-Z ends the file there. A block without either, the
// common case, costs two memchr calls.
void filterBlock(FileReader& reader) {
  unsigned char* bytes = reader.block;
  if (const void* ctrlZ = std::memchr(bytes, kCtrlZ, reader.length)) {
    reader.length = static_cast<std::size_t>(static_cast<const unsigned char*>(ctrlZ) - bytes);
    reader.atEnd = true;
  }
  unsigned char* out = static_cast<unsigned char*>(std::memchr(bytes, '\r', reader.length));
  if (!out) return;
  const unsigned char* end = bytes + reader.length;
  for (const unsigned char* in = out + 1;;) {
    const unsigned char* next = static_cast<const unsigned char*>(std::memchr(in, '\r', static_cast<std::size_t>(end - in)));
    const std::size_t kept = static_cast<std::size_t>((next ? next : end) - in);
    std::memmove(out, in, kept);
    out += kept;
    if (!next) break;
    in = next + 1;
  }
  reader.length = static_cast<std::size_t>(out - bytes);
}

// Reads the next block that has something left after filtering.
bool refill(FileReader& reader) {
  while (!reader.atEnd) {
    std::size_t count = std::fread(reader.block, 1, sizeof reader.block, reader.stream);
    if (count == 0) {
      reader.atEnd = true;
      reader.failed = std::ferror(reader.stream) != 0;
      return false;
    }
    reader.position = 0;
    reader.length = count;
    filterBlock(reader);
    if (reader.length > 0) return true;
  }
  return false;
}

// Copies the first `count` bytes up to and with the first newline among them,
// and returns how many that is; the newline is stored as NUL, which ends the
// text. Sixteen bytes at a time, the copy and the search are one step, and the
// step that meets the newline stores NULs from the newline on: the text is
// ended by the same store that wrote it, so the classifier's 16-byte reads of
// the fresh line come straight from the store. No step writes past `count`.
std::size_t copyUntilNewline(const unsigned char* in, char* out, std::size_t count) {
  std::size_t done = 0;
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i offsets = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  for (; done + 16 <= count; done += 16) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done));
    const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, newline));
    if (hits != 0) {
      const int at = __builtin_ctz(static_cast<unsigned>(hits));
      chunk = _mm_and_si128(chunk, _mm_cmplt_epi8(offsets, _mm_set1_epi8(static_cast<char>(at))));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), chunk);
      return done + static_cast<std::size_t>(at) + 1;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), chunk);
  }
#endif
  const void* found = std::memchr(in + done, '\n', count - done);
  const std::size_t length = found ? static_cast<std::size_t>(static_cast<const unsigned char*>(found) - in) + 1 : count;
  std::memcpy(out + done, in + done, length - done);
  if (found) out[length - 1] = '\0';
  return length;
}

// Takes the next piece of the line from the current block. True when the
// piece ends with the newline.
bool copyFromBlock(FileReader& reader, char* out, std::size_t& stored) {
  const unsigned char* bytes = reader.block + reader.position;
  std::size_t available = reader.length - reader.position;
  std::size_t room = kMaxLineLength - stored;
  std::size_t segment = copyUntilNewline(bytes, out + stored, available < room ? available : room);
  stored += segment;
  reader.position += segment;
  return bytes[segment - 1] == '\n';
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
  bool lineEnded = false;
  while (stored < kMaxLineLength && !lineEnded) {
    if (reader.position == reader.length && !refill(reader)) break;
    lineEnded = copyFromBlock(reader, out, stored);
  }
  if (out[kMaxLineLength] != '\0') out[kMaxLineLength] = '\0';
  // The copy stored the newline as the NUL that ends the text; reading it back
  // here, right after that store, would cost more than the whole copy.
  if (lineEnded) return true;
  out[stored] = '\0';
  // A last line without a newline is still a line of the file: it is handled.
  return stored != 0;
}
