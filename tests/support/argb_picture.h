#pragma once

// Drawings of render/ rendered into memory for tests: the pixels with guard
// columns and rows around them, and a region shown as rows of '#' (any colour
// but the background) and '.', so that an expected picture reads as one.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/render.h"

namespace argb {

constexpr std::uint32_t kWhite = 0xffffffffu;
constexpr std::uint32_t kBlack = 0xff000000u;

// The pixels of a rendered view, with a guard of `kGuard` pixels on every
// side that renderPixels must leave as it was.
class Picture {
 public:
  static constexpr int kGuard = 8;
  static constexpr std::uint32_t kGuardPixel = 0x12345678u;

  explicit Picture(const RenderView& view)
      : width_(view.width), height_(view.height), stride_(view.width + 2 * kGuard),
        pixels_(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(view.height + 2 * kGuard), kGuardPixel) {}

  std::uint32_t* first() { return &pixels_[index(0, 0)]; }
  int stride() const { return stride_; }
  int width() const { return width_; }
  int height() const { return height_; }

  std::uint32_t at(int x, int y) const { return pixels_[index(x, y)]; }

  ::testing::AssertionResult guardsIntact() const {
    for (int y = -kGuard; y < height_ + kGuard; ++y) {
      for (int x = -kGuard; x < width_ + kGuard; ++x) {
        const bool inside = x >= 0 && x < width_ && y >= 0 && y < height_;
        if (!inside && at(x, y) != kGuardPixel) {
          return ::testing::AssertionFailure() << "written outside the picture at (" << x << ", " << y << ")";
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

 private:
  int width_, height_, stride_;
  std::vector<std::uint32_t> pixels_;

  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y + kGuard) * static_cast<std::size_t>(stride_) +
           static_cast<std::size_t>(x + kGuard);
  }
};

// A view of width x height pixels whose top-left pixel is file point (left, top), at scale 1.
inline RenderView viewAt(double left, double top, int width, int height, double scale = 1) {
  RenderView view;
  view.originX = left;
  view.originY = top;
  view.width = width;
  view.height = height;
  view.scale = scale;
  return view;
}

// The drawing rendered in `view`; a failed render fails the test.
inline Picture rendered(const Drawing& drawing, const RenderView& view) {
  Picture picture(view);
  EXPECT_TRUE(renderPixels(drawing, view, picture.first(), picture.stride()));
  EXPECT_TRUE(picture.guardsIntact());
  return picture;
}

// The whole picture as rows of '#' (not white) and '.', each ending in '\n'.
inline std::string rows(const Picture& picture) {
  std::string text;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) text += picture.at(x, y) == kWhite ? '.' : '#';
    text += '\n';
  }
  return text;
}

// The box of pixels that are not white: first and last column and row, or all -1.
struct InkBox {
  int left = -1, top = -1, right = -1, bottom = -1;
  friend bool operator==(const InkBox&, const InkBox&) = default;
};

inline InkBox inkBox(const Picture& picture) {
  InkBox box;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (picture.at(x, y) == kWhite) continue;
      if (box.left < 0 || x < box.left) box.left = x;
      if (box.right < x) box.right = x;
      if (box.top < 0) box.top = y;
      box.bottom = y;
    }
  }
  return box;
}

inline std::ostream& operator<<(std::ostream& out, const InkBox& box) {
  return out << "columns " << box.left << ".." << box.right << ", rows " << box.top << ".." << box.bottom;
}

}  // namespace argb
