/*
 * Encodes a surface as a palette PNG, one packed row at a time, straight to a file descriptor.
 * writePng owns the row buffer and the PngSink, and encode runs libpng with that sink as both its
 * error and its output pointer. A failure in libpng or in write ends in failPng, which stores the
 * reason in the sink and jumps back into encode, where the libpng structures are freed. The
 * caller's reason is written only on failure.
 */
#include "graphics/png.h"

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <png.h>
#include <unistd.h>

namespace {

constexpr int kBitDepth = 4;  // 16 colours: two pixels a byte

// Where libpng's output goes, and why it stopped if it failed.
struct PngSink {
  int fd;
  // A longer message is cut to 159 characters by snprintf, which keeps the final zero.
  char reason[160];
};

// libpng requires that its error handler does not return. The message is copied before the jump,
// while it is still certain to exist.
[[noreturn]] void failPng(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  std::snprintf(sink->reason, sizeof sink->reason, "%s", message);
  png_longjmp(png, 1);
}

// With a handler set, libpng does not print its warnings to stderr.
void ignorePngWarning(png_structp, png_const_charp) {}

// Writes straight to the descriptor so a failure keeps its errno as the reason.
void writeToSink(png_structp png, png_bytep data, std::size_t size) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  while (size > 0) {
    const ssize_t written = write(sink->fd, data, size);
    // A signal came before any byte was written, so the same bytes are tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) failPng(png, written < 0 ? std::strerror(errno) : "nothing written");
    // write may take only part of the data; the loop goes on with the rest.
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

// write keeps no buffer in this process, so there is nothing to flush. Without a function here
// libpng would use its own, which takes the output pointer for a FILE*.
void flushSink(png_structp) {}

// The left pixel goes into the high half of the byte, as PNG orders it: colours 4 and 15 give
// 0x4F. An odd width leaves the last low half 0.
void packRow(const Surface& screen, int y, png_byte* row) {
  const std::uint8_t* pixels = rowOf(screen, y);
  for (int x = 0; x < screen.width; x += 2) {
    const int left = pixels[x] & 15;
    const int right = x + 1 < screen.width ? pixels[x + 1] & 15 : 0;
    row[x / 2] = static_cast<png_byte>(left << 4 | right);
  }
}

void writeImage(png_structp png, png_infop info, const Surface& screen, png_byte* row) {
  png_set_IHDR(png, info, static_cast<png_uint_32>(screen.width), static_cast<png_uint_32>(screen.height), kBitDepth,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    // Entries are read as 0xRRGGBB; the casts drop the higher bits, so 0xAA5500 gives 170, 85, 0.
    palette[i].red = static_cast<png_byte>(kEgaPalette[i] >> 16);
    palette[i].green = static_cast<png_byte>(kEgaPalette[i] >> 8);
    palette[i].blue = static_cast<png_byte>(kEgaPalette[i]);
  }
  png_set_PLTE(png, info, palette, 16);
  // This writes the header and the palette, so both must be set before it.
  png_write_info(png, info);
  for (int y = 0; y < screen.height; ++y) {
    packRow(screen, y, row);
    png_write_row(png, row);
  }
  png_write_end(png, info);
}

// libpng reports errors by longjmp back here; nothing in this frame changes
// after setjmp, so nothing needs to be volatile.
bool encode(const Surface& screen, PngSink& sink, png_byte* row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, failPng, ignorePngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(sink.reason, sizeof sink.reason, "%s", std::strerror(ENOMEM));
    return false;
  }
  // Must stand before the first call that writes, since failPng jumps to the place saved here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, writeToSink, flushSink);
  writeImage(png, info, screen, row);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool writePng(const Surface& screen, int fd, char* reason, std::size_t reasonSize) {
  PngSink sink{fd, {}};
  // Half the width plus one also covers an odd width: 5 pixels need 3 bytes and get 3. It is
  // allocated outside encode so that the longjmp skips no destructor.
  std::unique_ptr<png_byte[]> row(new (std::nothrow) png_byte[static_cast<std::size_t>(screen.width) / 2 + 1]);
  const bool written = row && encode(screen, sink, row.get());
  if (!row) std::snprintf(sink.reason, sizeof sink.reason, "%s", std::strerror(ENOMEM));
  if (!written) std::snprintf(reason, reasonSize, "%s", sink.reason);
  return written;
}
