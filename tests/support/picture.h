#pragma once

// Helpers for tests that look at the screen: a region rendered as text rows so
// an expected picture can be written out by hand, and checks for the rest.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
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

inline bool onScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

// A screen on the heap (it is too big for a test's stack), opened and black.
inline std::unique_ptr<Surface> openScreen() {
  auto screen = std::make_unique<Surface>();
  initgraph(*screen, 3, 1, "");
  return screen;
}

// An opened screen with guard bytes on both sides, so that a write just
// outside the pixels shows up even without a sanitizer.
class GuardedScreen {
 public:
  GuardedScreen() {
    std::memset(storage_.get(), kGuardByte, kStorageSize);
    screen_ = new (storage_.get() + kGuardSize) Surface();
    initgraph(*screen_, 3, 1, "");
  }
  GuardedScreen(const GuardedScreen&) = delete;
  GuardedScreen& operator=(const GuardedScreen&) = delete;

  Surface& operator*() const { return *screen_; }
  Surface* operator->() const { return screen_; }

  ::testing::AssertionResult guardsIntact() const {
    const unsigned char* bytes = storage_.get();
    if (untouched(bytes) && untouched(bytes + kGuardSize + sizeof(Surface))) return ::testing::AssertionSuccess();
    for (std::size_t i = 0; i < kStorageSize; ++i) {
      if (i == kGuardSize) i += sizeof(Surface);
      if (bytes[i] != kGuardByte) {
        return ::testing::AssertionFailure() << "written outside the screen, at byte " << i << " of the guarded block";
      }
    }
    return ::testing::AssertionSuccess();
  }

 private:
  static constexpr std::size_t kGuardSize = 64 * 1024;  // 100 rows either way
  static constexpr std::size_t kStorageSize = kGuardSize + sizeof(Surface) + kGuardSize;
  static constexpr unsigned char kGuardByte = 0xa5;  // not a colour index
  std::unique_ptr<unsigned char[]> storage_{new unsigned char[kStorageSize]};
  Surface* screen_ = nullptr;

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
      if (!onScreen(x, y)) text += ' ';
      else text += ink.matches(screen.pixels[y][x]) ? '#' : '.';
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
      text += onScreen(x, y) ? "0123456789abcdef"[screen.pixels[y][x] & 15] : ' ';
    }
    text += '\n';
  }
  return text;
}

// Every pixel outside the width x height region at (left, top) has `colour`.
inline ::testing::AssertionResult outsideIs(const Surface& screen, int left, int top, int width, int height,
                                            std::uint8_t colour) {
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool inside = x >= left && x < left + width && y >= top && y < top + height;
      if (!inside && screen.pixels[y][x] != colour) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") has colour "
                                             << int{screen.pixels[y][x]} << ", not " << int{colour};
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
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const int fromX = x - dx;
      const int fromY = y - dy;
      const std::uint8_t want = onScreen(fromX, fromY) ? reference.pixels[fromY][fromX] : background;
      if (moved.pixels[y][x] != want) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") has colour "
                                             << int{moved.pixels[y][x]} << ", expected " << int{want};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace picture
