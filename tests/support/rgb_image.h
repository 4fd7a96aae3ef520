#pragma once

// Pictures read back from PNG bytes as 0xRRGGBB, and the comparison of a
// vector output rasterised by another program against the crisp PNG.

#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/velvis_process.h"

namespace rgb {

// Pixels as 0xRRGGBB, row by row.
struct RgbImage {
  bool decoded = false;
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline RgbImage decodePngBytes(const std::string& bytes) {
  RgbImage image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return image;
  png.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(png));
  image.decoded = png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) != 0;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  png_image_free(&png);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    image.pixels.push_back(std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
  }
  return image;
}

inline std::string writeTemporary(const std::string& bytes, const char* role) {
  const std::string path = process::temporaryPath(role);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

inline int greyOf(std::uint32_t rgb) { return ((rgb >> 16 & 255) + (rgb >> 8 & 255) + (rgb & 255)) / 3; }

// `raster` (an anti-aliased rendering of the vector output) against `crisp`
// (the PNG): a pixel may be nearer the other side's colour only where the
// crisp picture has an edge within a pixel, and then on few pixels.
inline ::testing::AssertionResult sameWithinAntialiasing(const RgbImage& raster, const RgbImage& crisp) {
  if (!raster.decoded || raster.width != crisp.width || raster.height != crisp.height) {
    return ::testing::AssertionFailure() << "the raster is " << raster.width << " x " << raster.height
                                         << ", the PNG " << crisp.width << " x " << crisp.height;
  }
  int edgeDifferences = 0;
  for (int y = 0; y < crisp.height; ++y) {
    for (int x = 0; x < crisp.width; ++x) {
      if (std::abs(greyOf(raster.at(x, y)) - greyOf(crisp.at(x, y))) <= 128) continue;
      bool nearEdge = false;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= crisp.width || ny >= crisp.height) continue;
          nearEdge = nearEdge || crisp.at(nx, ny) != crisp.at(x, y);
        }
      }
      if (!nearEdge) return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") away from any edge";
      ++edgeDifferences;
    }
  }
  const int allowed = crisp.width * crisp.height / 100;
  if (edgeDifferences > allowed) {
    return ::testing::AssertionFailure() << edgeDifferences << " pixels at edges differ, more than " << allowed;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace rgb
