#pragma once

// An SVG picture checked against the PNG of the same run: rasterised at 1:1
// by rsvg-convert, compared pixel by pixel, and parsed by xmllint. Pixels may
// differ only where a sloped line or an ellipse lies (the rasteriser rounds
// curves its own way), and then on at most 0.5% of the picture.

#include <gtest/gtest.h>

#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/drawing_record.h"
#include "graphics/surface.h"
#include "graphics/svg.h"
#include "support/velvis_process.h"
#include "support/viewer_fixture.h"

namespace svgcheck {

// An image as EGA colour indices (-1 for a colour outside the palette).
struct IndexedImage {
  bool decoded = false;
  int width = 0;
  int height = 0;
  std::vector<int> pixels;
};

inline int paletteIndexOf(unsigned red, unsigned green, unsigned blue) {
  const std::uint32_t rgb = red << 16 | green << 8 | blue;
  for (int i = 0; i < 16; ++i) {
    if (kEgaPalette[i] == rgb) return i;
  }
  return -1;
}

inline IndexedImage decodePng(const std::string& path) {
  IndexedImage image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
  png.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(png));
  image.decoded = png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) != 0;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  png_image_free(&png);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    image.pixels.push_back(paletteIndexOf(rgb[i], rgb[i + 1], rgb[i + 2]));
  }
  return image;
}

inline IndexedImage imageOf(const Surface& screen) {
  IndexedImage image{true, screen.width, screen.height, {}};
  image.pixels.assign(screen.pixels, screen.pixels + static_cast<std::size_t>(screen.width) * screen.height);
  return image;
}

// Runs a tool with its arguments, without a shell; its exit status, or -1.
inline int runTool(const std::vector<std::string>& command, std::string* errorOutput = nullptr) {
  const std::string errPath = process::temporaryPath("tool-err");
  std::vector<std::string> copies(command);
  std::vector<char*> argv;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_TRUNC, 0);
  pid_t child = 0;
  int status = -1;
  if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int waited = 0;
    waitpid(child, &waited, 0);
    status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (errorOutput) *errorOutput = process::readWholeFile(errPath);
  std::remove(errPath.c_str());
  return status;
}

// Whether the tools are installed (scripts/bootstrap installs them).
inline bool haveTools() {
  static const bool installed = runTool({"rsvg-convert", "--version"}) == 0 && runTool({"xmllint", "--version"}) == 0;
  return installed;
}

#define SKIP_WITHOUT_SVG_TOOLS()                                                         \
  if (!svgcheck::haveTools()) GTEST_SKIP() << "rsvg-convert or xmllint is not installed " \
                                              "(Debian: librsvg2-bin, libxml2-utils)"

inline ::testing::AssertionResult wellFormed(const std::string& svgPath) {
  std::string errors;
  if (runTool({"xmllint", "--noout", svgPath}, &errors) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "xmllint refuses " << svgPath << ": " << errors.substr(0, 600);
}

// The SVG drawn at `width` x `height` pixels.
inline IndexedImage rasterise(const std::string& svgPath, int width, int height) {
  const std::string base = process::temporaryPath("raster");
  const std::string pngPath = base + ".png";
  std::string errors;
  IndexedImage image;
  if (runTool({"rsvg-convert", "-w", std::to_string(width), "-h", std::to_string(height), "-o", pngPath, svgPath},
              &errors) == 0) {
    image = decodePng(pngPath);
  }
  std::remove(pngPath.c_str());
  std::remove(base.c_str());
  return image;
}

// Where the rasteriser may round otherwise: within two pixels of an
// ellipse's bounds, or 1.5 pixels of a sloped line.
struct Curves {
  struct Box {
    double left, top, right, bottom;
  };
  struct Segment {
    double x1, y1, x2, y2;
  };
  std::vector<Box> ellipses;
  std::vector<Segment> slopes;
};

// The numeric attribute `name` of the element that starts at `tag`.
inline double numberIn(const std::string& svg, std::size_t tag, const char* name) {
  const std::size_t end = svg.find('>', tag);
  const std::size_t at = svg.find(std::string(" ") + name + "=\"", tag);
  if (at == std::string::npos || at > end) return 0;
  return std::strtod(svg.c_str() + at + std::strlen(name) + 3, nullptr);
}

inline Curves curvesOf(const std::string& svg) {
  Curves curves;
  for (std::size_t at = svg.find("<ellipse "); at != std::string::npos; at = svg.find("<ellipse ", at + 1)) {
    const double cx = numberIn(svg, at, "cx"), cy = numberIn(svg, at, "cy");
    const double rx = numberIn(svg, at, "rx") + 2, ry = numberIn(svg, at, "ry") + 2;
    curves.ellipses.push_back({cx - rx, cy - ry, cx + rx, cy + ry});
  }
  for (std::size_t at = svg.find("<line "); at != std::string::npos; at = svg.find("<line ", at + 1)) {
    const Curves::Segment s{numberIn(svg, at, "x1"), numberIn(svg, at, "y1"), numberIn(svg, at, "x2"),
                            numberIn(svg, at, "y2")};
    if (s.x1 != s.x2 && s.y1 != s.y2) curves.slopes.push_back(s);
  }
  return curves;
}

inline double distanceToSegment(const Curves::Segment& s, double x, double y) {
  const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  const double t = std::clamp(((x - s.x1) * dx + (y - s.y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  const double px = s.x1 + t * dx - x, py = s.y1 + t * dy - y;
  return std::sqrt(px * px + py * py);
}

inline bool nearCurve(const Curves& curves, int x, int y) {
  const double cx = x + 0.5, cy = y + 0.5;
  for (const Curves::Box& b : curves.ellipses) {
    if (cx >= b.left && cx <= b.right && cy >= b.top && cy <= b.bottom) return true;
  }
  for (const Curves::Segment& s : curves.slopes) {
    if (distanceToSegment(s, cx, cy) <= 1.5) return true;
  }
  return false;
}

// The rasterised SVG against the picture: the same size, at least 99.5% of
// the pixels equal, and every differing pixel near a curve or sloped line.
inline ::testing::AssertionResult matchesPicture(const IndexedImage& raster, const IndexedImage& picture,
                                                 const std::string& svg) {
  if (!raster.decoded || !picture.decoded) return ::testing::AssertionFailure() << "an image could not be read";
  if (raster.width != picture.width || raster.height != picture.height) {
    return ::testing::AssertionFailure() << "the SVG rasterises to " << raster.width << " x " << raster.height
                                         << ", the picture is " << picture.width << " x " << picture.height;
  }
  const Curves curves = curvesOf(svg);
  std::size_t differing = 0, straight = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::size_t i =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x);
      if (raster.pixels[i] == picture.pixels[i]) continue;
      ++differing;
      if (nearCurve(curves, x, y)) continue;
      if (straight++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  }
  const std::size_t total = picture.pixels.size();
  if (straight == 0 && differing * 200 <= total) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << differing << " of " << total << " pixels differ";
  if (straight > 0)
    failure << ", " << straight << " away from any curve, the first at (" << firstX << ", " << firstY << ")";
  return failure;
}

// The SVG file checked whole: well-formed, and drawing `picture` at its size.
inline ::testing::AssertionResult svgDrawsPicture(const std::string& svgPath, const IndexedImage& picture) {
  ::testing::AssertionResult xml = wellFormed(svgPath);
  if (!xml) return xml;
  return matchesPicture(rasterise(svgPath, picture.width, picture.height), picture, process::readWholeFile(svgPath));
}

// The SVG of the screen and its record, written to a temporary file, checked
// against the screen itself.
inline ::testing::AssertionResult svgOfScreenDrawsIt(const Surface& screen, const DrawingRecord& record,
                                                     const char* title = "main") {
  const std::string base = process::temporaryPath("drawn");
  const std::string svgPath = base + ".svg";
  {
    std::ofstream out(svgPath, std::ios::binary);
    out << svgDocument(screen, record, title);
  }
  ::testing::AssertionResult result = svgDrawsPicture(svgPath, imageOf(screen));
  std::remove(svgPath.c_str());
  std::remove(base.c_str());
  return result;
}

// A whole run in-process, as fixture::run, with the screen recording.
struct RecordedRun {
  std::unique_ptr<fixture::Viewer> viewer;
  std::unique_ptr<DrawingRecord> record;
  RunOutcome result = RunOutcome::Done;
};

inline RecordedRun recordedRun(const std::string& path, const char* circuitName, const char* keyList = "",
                               ScreenSize size = {}, bool fitScreen = false) {
  RecordedRun run{std::make_unique<fixture::Viewer>(size), std::make_unique<DrawingRecord>(), RunOutcome::Done};
  run.viewer->screen.record = run.record.get();
  run.viewer->state.fitScreen = fitScreen;
  if (keyList[0] != '\0') {
    const char* bad = nullptr;
    std::size_t badLength = 0;
    EXPECT_TRUE(parseKeyList(keyList, run.viewer->keys, bad, badLength)) << keyList;
  }
  const char* arguments[2] = {path.c_str(), circuitName};
  run.result = runViewer(run.viewer->state, 2, arguments);
  return run;
}

// The run's SVG draws what the run's screen shows.
inline ::testing::AssertionResult runDrawsAsSvg(const std::string& path, const char* circuitName,
                                                const char* keyList = "", ScreenSize size = {}) {
  RecordedRun run = recordedRun(path, circuitName, keyList, size);
  if (run.result != RunOutcome::Done) return ::testing::AssertionFailure() << "the run ended with outcome " << static_cast<int>(run.result);
  return svgOfScreenDrawsIt(run.viewer->screen, *run.record, circuitName);
}

}  // namespace svgcheck
