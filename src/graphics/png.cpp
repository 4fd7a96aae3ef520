#include "graphics/png.h"

#include <cerrno>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include "graphics/surface.h"

const unsigned kEgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

constexpr int kBitDepth = 4;  // 16 colours: two pixels a byte
constexpr int kRowBytes = kScreenWidth / 2;

// Where libpng's output goes, and why it stopped if it failed.
struct PngSink {
  int fd;
  char reason[160];
};

[[noreturn]] void failPng(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  std::snprintf(sink->reason, sizeof sink->reason, "%s", message);
  png_longjmp(png, 1);
}

void ignorePngWarning(png_structp, png_const_charp) {}

// Writes straight to the descriptor so a failure keeps its errno as the reason.
void writeToSink(png_structp png, png_bytep data, std::size_t size) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  while (size > 0) {
    const ssize_t written = write(sink->fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) failPng(png, written < 0 ? std::strerror(errno) : "nothing written");
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void flushSink(png_structp) {}

void writeImage(png_structp png, png_infop info, const Surface& screen) {
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, kBitDepth, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    palette[i].red = static_cast<png_byte>(kEgaPalette[i] >> 16);
    palette[i].green = static_cast<png_byte>(kEgaPalette[i] >> 8);
    palette[i].blue = static_cast<png_byte>(kEgaPalette[i]);
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  png_byte row[kRowBytes];
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int i = 0; i < kRowBytes; ++i) {
      const int left = screen.pixels[y][2 * i] & 15;
      const int right = screen.pixels[y][2 * i + 1] & 15;
      row[i] = static_cast<png_byte>(left << 4 | right);
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
}

// Encodes the screen into sink.fd. libpng reports errors by longjmp back here;
// nothing in this frame changes after setjmp, so nothing needs to be volatile.
bool encodeScreen(const Surface& screen, PngSink& sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, failPng, ignorePngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(sink.reason, sizeof sink.reason, "%s", std::strerror(ENOMEM));
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, writeToSink, flushSink);
  writeImage(png, info, screen);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool report(char* error, std::size_t errorSize, const char* what, const char* path, const char* reason) {
  if (error != nullptr && errorSize > 0) std::snprintf(error, errorSize, "%s %s: %s", what, path, reason);
  return false;
}

// Makes the finished picture durable and readable before it takes the name.
bool finishFile(PngSink& sink) {
  const bool ok = fchmod(sink.fd, 0644) == 0 && fsync(sink.fd) == 0;
  if (!ok) std::snprintf(sink.reason, sizeof sink.reason, "%s", std::strerror(errno));
  if (close(sink.fd) != 0 && ok) {
    std::snprintf(sink.reason, sizeof sink.reason, "%s", std::strerror(errno));
    return false;
  }
  return ok;
}

}  // namespace

bool writeScreenPng(const Surface& screen, const char* path, char* error, std::size_t errorSize) {
  if (path == nullptr || *path == '\0') return report(error, errorSize, "cannot write", "\"\"", std::strerror(EINVAL));
  char tempPath[PATH_MAX];
  const int length = std::snprintf(tempPath, sizeof tempPath, "%s.tmp.XXXXXX", path);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof tempPath) {
    return report(error, errorSize, "cannot write", path, std::strerror(ENAMETOOLONG));
  }
  PngSink sink{mkstemp(tempPath), {}};
  if (sink.fd < 0) return report(error, errorSize, "cannot create", path, std::strerror(errno));
  if (!encodeScreen(screen, sink)) {
    close(sink.fd);
    unlink(tempPath);
    return report(error, errorSize, "cannot write", path, sink.reason);
  }
  if (!finishFile(sink)) {
    unlink(tempPath);
    return report(error, errorSize, "cannot write", path, sink.reason);
  }
  if (std::rename(tempPath, path) != 0) {
    const int reason = errno;
    unlink(tempPath);
    return report(error, errorSize, "cannot replace", path, std::strerror(reason));
  }
  return true;
}
