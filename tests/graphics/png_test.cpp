#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <png.h>

#include "graphics/png.h"
#include "graphics/surface.h"
#include "support/picture.h"
#include "commands/snapshot_target.h"

namespace {

namespace fs = std::filesystem;

// What the file says, as libpng reads it back.
struct DecodedPng {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colourType = 0;
  int paletteSize = 0;
  png_color palette[256] = {};
  std::vector<std::uint8_t> pixels;  // read only for a palette image, one byte a pixel
};

// Reads the header, palette and (for a palette image) every pixel, one byte
// each. The frame holds only plain data, as longjmp requires.
bool decodePng(const char* path, DecodedPng& out) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_get_IHDR(png, info, &out.width, &out.height, &out.bitDepth, &out.colourType, nullptr, nullptr, nullptr);
  png_colorp palette = nullptr;
  if (png_get_PLTE(png, info, &palette, &out.paletteSize) != 0) {
    for (int i = 0; i < out.paletteSize; ++i) out.palette[i] = palette[i];
  }
  if (out.colourType == PNG_COLOR_TYPE_PALETTE) {
    png_set_packing(png);
    png_read_update_info(png, info);
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (png_uint_32 y = 0; y < out.height; ++y) png_read_row(png, out.pixels.data() + y * out.width, nullptr);
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return true;
}

// A directory of its own for each test, removed afterwards.
class ScreenPng : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "velvis_png_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> filesInDir() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path dir_;
  char error_[512] = {};
};

std::unique_ptr<Surface> everyColourScreen(ScreenSize size = {}) {
  auto screen = picture::openScreen(size);
  for (int y = 0; y < screen->height; ++y) {
    for (int x = 0; x < screen->width; ++x) {
      picture::pixel(*screen, x, y) = static_cast<std::uint8_t>((x + 3 * y + x / 16) & 15);
    }
  }
  return screen;
}

// The decoded pixels as a screen, to compare with the one written.
std::unique_ptr<Surface> screenOf(const DecodedPng& decoded) {
  auto screen = picture::openScreen({static_cast<int>(decoded.width), static_cast<int>(decoded.height)});
  std::memcpy(screen->pixels, decoded.pixels.data(), decoded.pixels.size());
  return screen;
}

bool writeScreenPng(const Surface& screen, const char* path, char* error, std::size_t errorSize) {
  return writeSnapshot(screen, path, error, errorSize);
}

// Catches wrong dimensions, palette, pixel packing or nibble order in the file.
TEST_F(ScreenPng, RoundTripsEveryPixelAndThePalette) {
  const unsigned kEga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                             0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  auto screen = everyColourScreen();
  const std::string path = (dir_ / "shot.png").string();
  ASSERT_TRUE(writeScreenPng(*screen, path.c_str(), error_, sizeof error_)) << error_;
  auto decoded = std::make_unique<DecodedPng>();
  ASSERT_TRUE(decodePng(path.c_str(), *decoded));
  EXPECT_EQ(decoded->width, 640u);
  EXPECT_EQ(decoded->height, 350u);
  EXPECT_EQ(decoded->colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_TRUE(decoded->bitDepth == 4 || decoded->bitDepth == 8) << decoded->bitDepth;
  ASSERT_EQ(decoded->paletteSize, 16);
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kEgaPalette[i], kEga[i]);
    const png_color& entry = decoded->palette[i];
    EXPECT_EQ(unsigned{entry.red} << 16 | unsigned{entry.green} << 8 | unsigned{entry.blue}, kEga[i]);
  }
  EXPECT_TRUE(picture::samePixels(*screenOf(*decoded), *screen));
}

// Catches a picture of the default size whatever the screen, or an odd
// width whose last pixel is lost in the packing of two pixels a byte.
TEST_F(ScreenPng, RoundTripsScreensOfAnySize) {
  const ScreenSize kSizes[] = {{1, 1}, {8, 8}, {641, 351}, {1280, 700}, {32767, 1}, {3, 2000}};
  for (const ScreenSize size : kSizes) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    auto screen = everyColourScreen(size);
    const std::string path = (dir_ / "sized.png").string();
    ASSERT_TRUE(writeScreenPng(*screen, path.c_str(), error_, sizeof error_)) << error_;
    auto decoded = std::make_unique<DecodedPng>();
    ASSERT_TRUE(decodePng(path.c_str(), *decoded));
    EXPECT_EQ(decoded->width, static_cast<png_uint_32>(size.width));
    EXPECT_EQ(decoded->height, static_cast<png_uint_32>(size.height));
    EXPECT_EQ(decoded->colourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_TRUE(picture::samePixels(*screenOf(*decoded), *screen));
  }
}

// Catches a write that leaves its temporary file behind or fails to replace an old picture.
TEST_F(ScreenPng, ReplacesAnExistingFileAndLeavesNothingElse) {
  const std::string path = (dir_ / "shot.png").string();
  std::ofstream(path) << "an older picture";
  auto screen = everyColourScreen();
  ASSERT_TRUE(writeScreenPng(*screen, path.c_str(), error_, sizeof error_)) << error_;
  EXPECT_EQ(filesInDir(), std::vector<std::string>{"shot.png"});
  auto decoded = std::make_unique<DecodedPng>();
  ASSERT_TRUE(decodePng(path.c_str(), *decoded));
  EXPECT_TRUE(picture::samePixels(*screenOf(*decoded), *screen));
}

// Catches failures that report success, say nothing useful, or leave a partial file.
TEST_F(ScreenPng, FailureNamesTheFileAndLeavesNothingBehind) {
  struct Case {
    const char* name;
    fs::path target;
  };
  fs::create_directory(dir_ / "taken.png");  // a directory cannot be replaced by a file
  const Case kCases[] = {
      {"directory missing", dir_ / "missing" / "shot.png"},
      {"target is a directory", dir_ / "taken.png"},
  };
  auto screen = everyColourScreen();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::snprintf(error_, sizeof error_, "untouched");
    EXPECT_FALSE(writeScreenPng(*screen, c.target.c_str(), error_, sizeof error_));
    EXPECT_NE(std::string(error_).find(c.target.string()), std::string::npos) << error_;
    EXPECT_NE(std::string(error_).find(':'), std::string::npos) << "no reason given: " << error_;
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"taken.png"});
    EXPECT_TRUE(fs::is_directory(dir_ / "taken.png"));
    EXPECT_TRUE(fs::is_empty(dir_ / "taken.png"));
  }
}

// Catches overruns of a small or missing error buffer.
TEST_F(ScreenPng, FailureRespectsTheErrorBufferSize) {
  auto screen = everyColourScreen();
  const std::string path = (dir_ / "missing" / "shot.png").string();
  char small[8];
  std::memset(small, 'x', sizeof small);
  EXPECT_FALSE(writeScreenPng(*screen, path.c_str(), small, 6));
  EXPECT_EQ(std::strlen(small), 5u);
  EXPECT_EQ(small[6], 'x');
  EXPECT_FALSE(writeScreenPng(*screen, path.c_str(), nullptr, 0));
}

}  // namespace
