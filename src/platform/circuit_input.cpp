#include "platform/circuit_input.h"
#include "platform/quit_signals.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The bytes in pieces of one size, so that a large input is never copied
// to grow: it takes its own size in memory and no more.
constexpr std::size_t kPieceSize = 1 << 20;

struct HeldInput {
  std::string path;
  int fd = -1;  // open from the first pass on, until the end of the file
  std::vector<std::unique_ptr<char[]>> pieces;
  std::size_t size = 0;  // bytes kept
  bool ended = false;    // the file has no more: its end, or an error
  int error = 0;         // of the read that ended it early, or 0
};

// The inputs of the run: at most the two files of a comparison.
std::vector<std::unique_ptr<HeldInput>>& heldInputs() {
  static std::vector<std::unique_ptr<HeldInput>> inputs;
  return inputs;
}

HeldInput* findHeld(const char* path) {
  for (const auto& input : heldInputs()) {
    if (input->path == path) return input.get();
  }
  return nullptr;
}

// One read of the file, as much as it gives at once, kept behind the rest.
void readMore(HeldInput& input) {
  if (input.size == input.pieces.size() * kPieceSize) {
    input.pieces.emplace_back(new char[kPieceSize]);  // left unset: read into
  }
  const std::size_t within = input.size % kPieceSize;
  ssize_t count;
  // The writer of a pipe may never write: a quit signal still ends the run.
  beginStreamWait();
  do {
    count = ::read(input.fd, input.pieces.back().get() + within, kPieceSize - within);
  } while (count < 0 && errno == EINTR);
  endStreamWait();
  if (count > 0) {
    input.size += static_cast<std::size_t>(count);
    return;
  }
  input.error = count < 0 ? errno : 0;
  input.ended = true;
  close(input.fd);
  input.fd = -1;
}

struct HeldStream {
  HeldInput* input;
  std::size_t position;
};

ssize_t readHeld(void* cookie, char* destination, size_t size) {
  auto& stream = *static_cast<HeldStream*>(cookie);
  HeldInput& input = *stream.input;
  if (stream.position >= input.size && !input.ended) readMore(input);
  if (stream.position >= input.size) {
    if (input.error == 0) return 0;
    errno = input.error;
    return -1;
  }
  const std::size_t within = stream.position % kPieceSize;
  const std::size_t count = std::min({size, kPieceSize - within, input.size - stream.position});
  std::memcpy(destination, input.pieces[stream.position / kPieceSize].get() + within, count);
  stream.position += count;
  return static_cast<ssize_t>(count);
}

// From the start or from here; the end is not known before it is read.
int seekHeld(void* cookie, off_t* offset, int whence) {
  auto& stream = *static_cast<HeldStream*>(cookie);
  const off_t base = whence == SEEK_CUR ? static_cast<off_t>(stream.position) : 0;
  if (whence == SEEK_END || *offset < -base) {
    errno = EINVAL;
    return -1;
  }
  stream.position = static_cast<std::size_t>(base + *offset);
  *offset = static_cast<off_t>(stream.position);
  return 0;
}

int closeHeld(void* cookie) {
  delete static_cast<HeldStream*>(cookie);
  return 0;
}

bool isReadOnce(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

}  // namespace

void holdCircuitInput(const char* path) {
  if (findHeld(path) || !isReadOnce(path)) return;
  auto input = std::make_unique<HeldInput>();
  input->path = path;
  heldInputs().push_back(std::move(input));
}

std::FILE* openCircuitInput(const char* path) {
  HeldInput* input = findHeld(path);
  if (!input) return std::fopen(path, "rb");
  // Opened as the first pass would open the file itself: a FIFO waits for
  // its writer here. A failed open is tried again by the next pass.
  if (input->fd < 0 && !input->ended && input->size == 0) {
    beginStreamWait();  // a FIFO without a writer: a quit signal still ends the run
    input->fd = open(path, O_RDONLY | O_CLOEXEC);
    endStreamWait();
    if (input->fd < 0) return nullptr;
  }
  const cookie_io_functions_t functions = {readHeld, nullptr, seekHeld, closeHeld};
  auto* cookie = new HeldStream{input, 0};
  std::FILE* stream = fopencookie(cookie, "rb", functions);
  if (!stream) delete cookie;
  return stream;
}
