#pragma once

// Helpers for tests that look at the screen: a region rendered as text rows so
// an expected picture can be written out by hand, and checks for the rest.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "graphics/surface.h"

namespace picture {

// Which pixels count as ink: those of one colour, or those of any other colour.
struct Ink {
  std::uint8_t colour;
  bool everyOtherColour;

  bool matches(std::uint8_t pixel) const { return (pixel == colour) != everyOtherColour; }
};

inline Ink inkOf(std::uint8_t colour) { return Ink{colour, false}; }
inline Ink inkNot(std::uint8_t background) { return Ink{background, true}; }

inline bool onScreen(const Surface& screen, int x, int y) {
  return x >= 0 && x < screen.width && y >= 0 && y < screen.height;
}

// Pixel (x, y) of the screen, to read or to set.
inline std::uint8_t& pixel(Surface& screen, int x, int y) {
  return screen.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(screen.width) + static_cast<std::size_t>(x)];
}
inline std::uint8_t pixel(const Surface& screen, int x, int y) { return pixelAt(screen, x, y); }

inline std::size_t pixelCount(const Surface& screen) {
  return static_cast<std::size_t>(screen.width) * static_cast<std::size_t>(screen.height);
}

// Every pixel set to `colour`.
inline void fill(Surface& screen, std::uint8_t colour) { std::memset(screen.pixels, colour, pixelCount(screen)); }

// How many pixels have `colour`.
inline int countOf(const Surface& screen, std::uint8_t colour) {
  int count = 0;
  for (std::size_t i = 0; i < pixelCount(screen); ++i) count += screen.pixels[i] == colour;
  return count;
}

// Both screens have the same size and the same pixels.
inline bool samePixels(const Surface& a, const Surface& b) {
  return a.width == b.width && a.height == b.height && std::memcmp(a.pixels, b.pixels, pixelCount(a)) == 0;
}

// A screen on the heap, opened (black) at `size`.
inline std::unique_ptr<Surface> openScreen(ScreenSize size = {}) {
  auto screen = std::make_unique<Surface>();
  EXPECT_TRUE(initgraph(*screen, size));
  return screen;
}

// An opened screen whose pixels have guard bytes on both sides, so that a
// write just outside them shows up even without a sanitizer.
class GuardedScreen {
 public:
  explicit GuardedScreen(ScreenSize size = {}) {
    initgraph(screen_, size);
    pixelBytes_ = pixelCount(screen_);
    storage_.reset(new unsigned char[kGuardSize + pixelBytes_ + kGuardSize]);
    std::memset(storage_.get(), kGuardByte, kGuardSize + pixelBytes_ + kGuardSize);
    screen_.pixels = storage_.get() + kGuardSize;
    std::memset(screen_.pixels, 0, pixelBytes_);
  }
  GuardedScreen(const GuardedScreen&) = delete;
  GuardedScreen& operator=(const GuardedScreen&) = delete;

  Surface& operator*() { return screen_; }
  Surface* operator->() { return &screen_; }

  ::testing::AssertionResult guardsIntact() const {
    const unsigned char* bytes = storage_.get();
    if (untouched(bytes) && untouched(bytes + kGuardSize + pixelBytes_)) return ::testing::AssertionSuccess();
    const std::size_t total = kGuardSize + pixelBytes_ + kGuardSize;
    for (std::size_t i = 0; i < total; ++i) {
      if (i == kGuardSize) i += pixelBytes_;
      if (bytes[i] != kGuardByte) {
        return ::testing::AssertionFailure() << "written outside the screen, at byte " << i << " of the guarded block";
      }
    }
    return ::testing::AssertionSuccess();
  }

 private:
  static constexpr std::size_t kGuardSize = 64 * 1024;  // 100 rows either way on the default screen
  static constexpr unsigned char kGuardByte = 0xa5;     // not a colour index
  Surface screen_;
  std::size_t pixelBytes_ = 0;
  std::unique_ptr<unsigned char[]> storage_;

  // Every byte of the guard at `guard` still holds kGuardByte (quick: runs once per drawing).
  static bool untouched(const unsigned char* guard) {
    return guard[0] == kGuardByte && std::memcmp(guard, guard + 1, kGuardSize - 1) == 0;
  }
};

// The width x height region at (left, top) as rows of '#' (ink) and '.', each
// row ending in '\n'. Points off the screen show as ' '.
inline std::string render(const Surface& screen, int left, int top, int width, int height, Ink ink) {
  std::string text;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      if (!onScreen(screen, x, y)) text += ' ';
      else text += ink.matches(pixel(screen, x, y)) ? '#' : '.';
    }
    text += '\n';
  }
  return text;
}

// The region as rows of hexadecimal colour digits, for pictures with several colours.
inline std::string renderColours(const Surface& screen, int left, int top, int width, int height) {
  std::string text;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      text += onScreen(screen, x, y) ? "0123456789abcdef"[pixel(screen, x, y) & 15] : ' ';
    }
    text += '\n';
  }
  return text;
}

// Every pixel outside the width x height region at (left, top) has `colour`.
inline ::testing::AssertionResult outsideIs(const Surface& screen, int left, int top, int width, int height,
                                            std::uint8_t colour) {
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const bool inside = x >= left && x < left + width && y >= top && y < top + height;
      if (!inside && pixel(screen, x, y) != colour) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") has colour "
                                             << int{pixel(screen, x, y)} << ", not " << int{colour};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Every pixel of the screen has `colour`.
inline ::testing::AssertionResult allAre(const Surface& screen, std::uint8_t colour) {
  return outsideIs(screen, 0, 0, 0, 0, colour);
}

// `moved` is `reference` shifted by (dx, dy): each pixel of `moved` equals the
// one of `reference` it came from, and is `background` where that was off screen.
inline ::testing::AssertionResult isShiftedCopy(const Surface& moved, const Surface& reference, int dx, int dy,
                                                std::uint8_t background) {
  for (int y = 0; y < moved.height; ++y) {
    for (int x = 0; x < moved.width; ++x) {
      const int fromX = x - dx;
      const int fromY = y - dy;
      const std::uint8_t want = onScreen(reference, fromX, fromY) ? pixel(reference, fromX, fromY) : background;
      if (pixel(moved, x, y) != want) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") has colour "
                                             << int{pixel(moved, x, y)} << ", expected " << int{want};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace picture
