#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "render/render.h"
#include "support/and_gate_drawing.h"
#include "support/argb_picture.h"
#include "support/rgb_image.h"
#include "support/svg_check.h"
#include "support/velvis_process.h"

namespace {

using rgb::decodePngBytes;
using rgb::RgbImage;
using rgb::sameWithinAntialiasing;
using rgb::writeTemporary;

RgbImage pngOfSample(double scale) {
  std::string bytes, error;
  EXPECT_TRUE(renderPng(samples::andGateDrawing(), samples::andGateView(scale), bytes, error)) << error;
  return decodePngBytes(bytes);
}

// The PNG holds the pixels that renderPixels draws, as 8-bit RGB without
// alpha (colour type 2), as the editor's exports. Catches a channel swapped
// or premultiplied, or an alpha channel written.
TEST(RenderPng, SamePixelsAsRenderPixels) {
  for (const double scale : {1.0, 3.0}) {
    SCOPED_TRACE(scale);
    const RenderView view = samples::andGateView(scale);
    std::string bytes, error;
    ASSERT_TRUE(renderPng(samples::andGateDrawing(), view, bytes, error)) << error;
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_EQ(bytes[24], 8) << "bit depth";
    EXPECT_EQ(bytes[25], 2) << "colour type RGB";
    const RgbImage image = decodePngBytes(bytes);
    ASSERT_TRUE(image.decoded);
    const argb::Picture pixels = argb::rendered(samples::andGateDrawing(), view);
    ASSERT_EQ(image.width, view.width);
    ASSERT_EQ(image.height, view.height);
    int grey = 0;
    for (int y = 0; y < view.height; ++y) {
      for (int x = 0; x < view.width; ++x) {
        ASSERT_EQ(image.at(x, y), pixels.at(x, y) & 0xffffff) << "pixel " << x << "," << y;
        grey += image.at(x, y) == 0x808080;
      }
    }
    EXPECT_GT(grey, 0) << "the port mark";
  }
}

// The SVG, rasterised by rsvg-convert, is the PNG up to anti-aliasing at the
// edges; at scale 2 too. Catches the vector outputs placed, scaled or sized
// apart from the pixels.
TEST(RenderSvg, RasterisedEqualsThePng) {
  SKIP_WITHOUT_SVG_TOOLS();
  for (const double scale : {1.0, 2.0}) {
    SCOPED_TRACE(scale);
    std::string svg, error;
    ASSERT_TRUE(renderSvg(samples::andGateDrawing(), samples::andGateView(scale), svg, error)) << error;
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    const std::string svgPath = writeTemporary(svg, "render-svg");
    const std::string pngPath = svgPath + ".png";
    EXPECT_TRUE(svgcheck::wellFormed(svgPath));
    ASSERT_EQ(svgcheck::runTool({"rsvg-convert", "-o", pngPath, svgPath}), 0);
    EXPECT_TRUE(sameWithinAntialiasing(decodePngBytes(process::readWholeFile(pngPath)), pngOfSample(scale)));
    std::remove(svgPath.c_str());
    std::remove(pngPath.c_str());
  }
}

// The PDF is a PDF, one page the picture's size in points, which pdftoppm at
// 72 dpi rasterises to the PNG up to anti-aliasing; the same bytes each time
// (catches the creation date written).
TEST(RenderPdf, RasterisedEqualsThePng) {
  std::string pdf, error;
  ASSERT_TRUE(renderPdf(samples::andGateDrawing(), samples::andGateView(), pdf, error)) << error;
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
  std::string again;
  ASSERT_TRUE(renderPdf(samples::andGateDrawing(), samples::andGateView(), again, error)) << error;
  EXPECT_EQ(again, pdf) << "the same bytes for the same drawing";
  if (svgcheck::runTool({"pdftoppm", "-v"}) != 0) GTEST_SKIP() << "pdftoppm is not installed (Debian: poppler-utils)";
  const std::string pdfPath = writeTemporary(pdf, "render-pdf");
  ASSERT_EQ(svgcheck::runTool({"pdftoppm", "-r", "72", "-png", "-singlefile", pdfPath, pdfPath}), 0);
  const std::string pngPath = pdfPath + ".png";
  EXPECT_TRUE(sameWithinAntialiasing(decodePngBytes(process::readWholeFile(pngPath)), pngOfSample(1)));
  std::remove(pdfPath.c_str());
  std::remove(pngPath.c_str());
}

// A view without pixels is refused with a reason, nothing written; the
// caller's pixels stay as they were.
TEST(RenderView, WithoutPixelsIsRefused) {
  const Drawing drawing = samples::andGateDrawing();
  RenderView view = samples::andGateView();
  view.width = 0;
  std::string bytes = "old", error;
  EXPECT_FALSE(renderPng(drawing, view, bytes, error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(renderSvg(drawing, view, bytes, error));
  EXPECT_FALSE(renderPdf(drawing, view, bytes, error));
  view = samples::andGateView();
  view.scale = 0;
  EXPECT_FALSE(renderPng(drawing, view, bytes, error));
  std::vector<std::uint32_t> pixels(16, 7);
  view = argb::viewAt(0, 0, 4, 4);
  EXPECT_FALSE(renderPixels(drawing, view, pixels.data(), 3)) << "a stride shorter than a row";
  for (const std::uint32_t pixel : pixels) EXPECT_EQ(pixel, 7u);
}

// Shapes reaching past every side of the picture are cut at its edges: no
// pixel outside the rows and the row length is written, with a wider stride.
TEST(RenderView, DrawsOnlyInsideThePicture) {
  Drawing drawing;
  StrokeStyle wide;
  wide.width = 5;
  addLine(drawing, {-100, 3}, {100, 3}, wide);
  addLine(drawing, {3, -100}, {3, 100}, wide);
  addEllipse(drawing, {-50, -50, 60, 60}, ShapeStyle{true, {}, false, {}});
  addText(drawing, DrawText{"HHHHHHHHHH", FontSpec{}, -20, 8, HAlign::Left, VAlign::Baseline, {}});
  const argb::Picture picture = argb::rendered(drawing, argb::viewAt(0, 0, 12, 9));
  EXPECT_TRUE(picture.guardsIntact());
  EXPECT_EQ(picture.at(0, 0), argb::kBlack);
}

// The view's origin is the file point at the first pixel's top-left corner,
// and the background its colour.
TEST(RenderView, OriginAndBackground) {
  Drawing drawing;
  addRectangle(drawing, {-7, 12, -5, 13}, ShapeStyle{true, {}, false, {}});
  RenderView view = argb::viewAt(-9, 11, 5, 3);
  view.background = {0, 0, 255};
  const argb::Picture picture = argb::rendered(drawing, view);
  EXPECT_EQ(picture.at(2, 1), argb::kBlack);
  EXPECT_EQ(picture.at(3, 1), argb::kBlack);
  EXPECT_EQ(picture.at(1, 1), 0xff0000ffu);
  EXPECT_EQ(picture.at(2, 0), 0xff0000ffu);
}

}  // namespace
