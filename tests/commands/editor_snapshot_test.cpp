#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/circuit_drawing.h"
#include "model/model_reader.h"
#include "support/rgb_image.h"
#include "support/svg_check.h"
#include "support/velvis_process.h"

namespace {

const std::string kExamples = std::string(VELVIS_SOURCE_DIR) + "/examples";

std::vector<std::string> circuitNamesOf(const std::string& path) {
  ModelFile file;
  int fileErrno = 0;
  readModelFromFile(path.c_str(), ModelRequest{}, file, fileErrno);
  std::vector<std::string> names;
  for (const ModelCircuit& circuit : file.circuits) names.push_back(circuit.name);
  return names;
}

// The pixels of the circuit drawn straight from the model, at `view`, or the
// editor's export of it when `view` has no size.
rgb::RgbImage drawnDirectly(const std::string& path, const std::string& name, RenderView view) {
  auto file = std::make_unique<ModelFile>();
  ModelRequest request;
  request.circuitName = name;
  int fileErrno = 0;
  readModelFromFile(path.c_str(), request, *file, fileErrno);
  LibraryFiles libraries;
  libraries.folder = kExamples + "/";
  CircuitPicture picture;
  drawCircuit(*file, *selectedCircuit(*file), EditorOptions{}, libraries, picture);
  if (view.width == 0) view = exportView(picture.bounds, view.scale);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(view.width) * view.height);
  EXPECT_TRUE(renderPixels(picture.drawing, view, pixels.data(), view.width));
  rgb::RgbImage image;
  image.decoded = true;
  image.width = view.width;
  image.height = view.height;
  for (std::uint32_t pixel : pixels) image.pixels.push_back(pixel & 0xffffff);
  return image;
}

::testing::AssertionResult samePixels(const rgb::RgbImage& written, const rgb::RgbImage& drawn) {
  if (!written.decoded) return ::testing::AssertionFailure() << "no PNG written";
  if (written.width != drawn.width || written.height != drawn.height) {
    return ::testing::AssertionFailure() << "written " << written.width << " x " << written.height << ", drawn "
                                         << drawn.width << " x " << drawn.height;
  }
  for (int y = 0; y < drawn.height; ++y) {
    for (int x = 0; x < drawn.width; ++x) {
      if (written.at(x, y) != drawn.at(x, y)) return ::testing::AssertionFailure() << "pixel " << x << "," << y;
    }
  }
  return ::testing::AssertionSuccess();
}

// The command adds nothing to the drawing: every circuit of every example,
// fitted, is the pixels renderPixels gives the editor's export view.
// Catches a view framed, sized or scaled apart from the editor's export.
TEST(EditorSnapshot, FittedIsTheDrawingsPixels) {
  const std::string out = process::temporaryPath("editor-fit") + ".png";
  for (const auto& entry : std::filesystem::directory_iterator(kExamples)) {
    if (entry.path().extension() != ".circ") continue;
    for (const std::string& name : circuitNamesOf(entry.path())) {
      SCOPED_TRACE(entry.path().filename().string() + " " + name);
      const process::Outcome run =
          process::runVelvis({"--style", "editor", "--screen", "fit", "--snapshot", out, entry.path(), name});
      ASSERT_EQ(run.exitStatus, 0) << run.err;
      EXPECT_EQ(run.out, "Load \"" + entry.path().string() + "\"\nFound: \"" + name + "\"\n");
      EXPECT_TRUE(samePixels(rgb::decodePngBytes(process::readWholeFile(out)),
                             drawnDirectly(entry.path(), name, RenderView{})));
    }
  }
  std::remove(out.c_str());
}

// --screen WxH shows the file from its origin, the arrows scroll by 10 units
// and stop at the origin or, where the drawing reaches left of or above it,
// a step before passing its export margin; --scale enlarges. Catches the
// scroll taken in pixels, Left and Up let past that, or kept from what is drawn there.
TEST(EditorSnapshot, ScreenFromTheOriginScrolledByTheArrows) {
  const std::string file = kExamples + "/processor.circ";
  const std::string out = process::temporaryPath("editor-screen") + ".png";
  struct Case {
    const char* keys;
    const char* scale;
    double originX, originY;
  };
  const Case kCases[] = {
      {"a", "1", 0, 0},                                 // no arrow
      {"right,right,down", "1", 20, 10},                // 10 units a step
      {"up,up", "1", 0, 0},                             // stopped at the origin: nothing drawn above it
      {"left,right,left,left", "1", -20, 0},            // past it as far as the drawing reaches (x -30)
      {"left,left,left,left", "1", -30, 0},             // no step past the margin of 5 before it
      {"right,down,esc,right", "1", 10, 10},            // nothing read after Esc
      {"right,right,right,down", "2", 30, 10},          // units, not pixels, at scale 2
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.keys + std::string(" at scale ") + c.scale);
    const process::Outcome run = process::runVelvis({"--style=editor", "--screen", "300x120", "--scale", c.scale,
                                                     "--keys", c.keys, "--snapshot", out, file, "main"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    RenderView view;
    view.scale = std::stod(c.scale);
    view.width = static_cast<int>(300 * view.scale);
    view.height = static_cast<int>(120 * view.scale);
    view.originX = c.originX;
    view.originY = c.originY;
    EXPECT_TRUE(samePixels(rgb::decodePngBytes(process::readWholeFile(out)), drawnDirectly(file, "main", view)));
  }
  std::remove(out.c_str());
}

// The wheel zooms by the square root of 2 about its pixel, which keeps the
// file point under it, smoothed below 1:1; a drag moves the drawing with the pointer; neither
// takes the view left of the drawing's reach (x -30, with the margin of 5)
// nor above the origin. Catches a zoom about the corner, a drag the wrong
// way, a place taken in file units, or the floor forgotten.
TEST(EditorSnapshot, WheelZoomsAboutItsPixelAndDragMovesTheDrawing) {
  const std::string file = kExamples + "/processor.circ";
  const std::string out = process::temporaryPath("editor-zoom") + ".png";
  const double root2 = std::sqrt(2.0);
  struct Case {
    const char* keys;
    int scale;
    double originX, originY, zoom;
  } const kCases[] = {
      {"wheelup@100,80", 1, 100 - 100 / root2, 80 - 80 / root2, root2},
      {"wheelup@0,0,wheelup@0,0", 1, 0, 0, 2},
      {"wheelup@200,160", 2, 100 - 100 / root2, 80 - 80 / root2, root2},  // the picture's pixels
      {"wheeldown@320,175", 1, -35, 0, 1 / root2},                       // held at the floor
      {"wheelup@50,60,wheeldown@50,60", 1, 0, 0, 1},
      {"wheelup@100,80,0", 1, -35, 0, 1},  // 0: back to 1:1 about the middle, held at the floor
      {"drag@100,100:-30,20", 1, 30, 0, 1},
      {"drag@100,100:50,-40", 1, -35, 40, 1},
      {"wheelup@0,0,wheelup@0,0,drag@9,9:-20,-20", 1, 10, 10, 2},  // pixels, not units, when zoomed
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.keys + std::string(" at scale ") + std::to_string(c.scale));
    const process::Outcome run = process::runVelvis({"--style=editor", "--scale", std::to_string(c.scale), "--keys",
                                                     c.keys, "--snapshot", out, file, "main"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    RenderView view;
    view.scale = c.scale * c.zoom;
    view.width = 640 * c.scale;
    view.height = 350 * c.scale;
    view.originX = c.originX;
    view.originY = c.originY;
    view.antialias = c.zoom < 1;  // smoothed when zoomed out
    EXPECT_TRUE(samePixels(rgb::decodePngBytes(process::readWholeFile(out)), drawnDirectly(file, "main", view)));
  }
  std::remove(out.c_str());
}

// A click on a subcircuit instance gives the picture of that circuit as its
// own snapshot draws it (fitted too); back gives the circuit above again, as
// it was viewed; a click elsewhere opens nothing. Catches the level drawn
// without its wires (the file read for one circuit only), opened at the
// view of the level above, or a view lost on the way back.
TEST(EditorSnapshot, ClickOpensTheSubcircuitAndBackReturns) {
  const std::string file = kExamples + "/processor.circ";
  const std::string out = process::temporaryPath("editor-open") + ".png";
  const std::string expected = process::temporaryPath("editor-open-expected") + ".png";
  struct Case {
    const char* keys;
    std::vector<std::string> options;
    const char* circuit;  // whose snapshot it is, with the options
    const char* expectedKeys;
  } const kCases[] = {
      {"click@380,200", {}, "alu4", ""},                          // the ALU's drawn appearance
      {"click@380,200,back", {}, "main", ""},
      {"click@415,100", {"--screen", "fit"}, "alu4", ""},
      {"click@415,100,back", {"--screen", "fit"}, "main", ""},
      {"click@10,10", {}, "main", ""},                            // nothing there
      {"right,wheelup@60,60,click@380,200,back", {}, "main", "right,wheelup@60,60"},
      {"click@380,200,right,down", {}, "alu4", "right,down"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.keys);
    std::vector<std::string> arguments = {"--style", "editor"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    std::vector<std::string> reference = arguments;
    arguments.insert(arguments.end(), {"--keys", c.keys, "--snapshot", out, file, "main"});
    const process::Outcome run = process::runVelvis(arguments);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    if (c.expectedKeys[0] != '\0') reference.insert(reference.end(), {"--keys", c.expectedKeys});
    reference.insert(reference.end(), {"--snapshot", expected, file, c.circuit});
    ASSERT_EQ(process::runVelvis(reference).exitStatus, 0);
    EXPECT_TRUE(process::readWholeFile(out) == process::readWholeFile(expected));
  }
  std::remove(out.c_str());
  std::remove(expected.c_str());
}

// The SVG and the PDF of a run draw what its PNG does (up to anti-aliasing
// at the edges). Catches a vector picture of another view or size.
TEST(EditorSnapshot, SvgAndPdfDrawThePng) {
  SKIP_WITHOUT_SVG_TOOLS();
  if (svgcheck::runTool({"pdftoppm", "-v"}) != 0) GTEST_SKIP() << "pdftoppm is not installed (Debian: poppler-utils)";
  const std::string file = kExamples + "/showcase.circ";
  const std::string base = process::temporaryPath("editor-vector");
  for (const char* format : {".png", ".svg", ".pdf"}) {
    const process::Outcome run =
        process::runVelvis({"--style", "editor", "--screen", "fit", "--snapshot", base + format, file, "main"});
    ASSERT_EQ(run.exitStatus, 0) << format << ": " << run.err;
  }
  const rgb::RgbImage png = rgb::decodePngBytes(process::readWholeFile(base + ".png"));
  EXPECT_TRUE(svgcheck::wellFormed(base + ".svg"));
  ASSERT_EQ(svgcheck::runTool({"rsvg-convert", "-o", base + ".svg.png", base + ".svg"}), 0);
  EXPECT_TRUE(rgb::sameWithinAntialiasing(rgb::decodePngBytes(process::readWholeFile(base + ".svg.png")), png));
  EXPECT_EQ(process::readWholeFile(base + ".pdf").rfind("%PDF-", 0), 0u);
  ASSERT_EQ(svgcheck::runTool({"pdftoppm", "-r", "72", "-png", "-singlefile", base + ".pdf", base + ".pdf"}), 0);
  EXPECT_TRUE(rgb::sameWithinAntialiasing(rgb::decodePngBytes(process::readWholeFile(base + ".pdf.png")), png));
  for (const char* suffix : {"", ".png", ".svg", ".pdf", ".svg.png", ".pdf.png"}) std::remove((base + suffix).c_str());
}

std::string writeFile(const std::string& text, const char* role) {
  const std::string path = process::temporaryPath(role) + ".circ";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// A picture to standard output is the PNG alone: the Load line moves to
// standard error. Catches the console's lines mixed into the picture.
TEST(EditorSnapshot, ToStandardOutputAlone) {
  const std::string file = kExamples + "/processor.circ";
  const std::string out = process::temporaryPath("editor-stdout");
  const process::Outcome run = process::runVelvis({"--style", "editor", "--snapshot", "-", file, "main"}, out);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::string bytes = process::readWholeFile(out);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  EXPECT_NE(run.err.find("Load \""), std::string::npos);
  std::remove(out.c_str());
}

// The statuses and messages of the editor style's snapshot, as the classic
// one's where they share a cause. Catches a failure that ends with 0, or a
// picture left behind by one.
TEST(EditorSnapshot, StatusesAndMessages) {
  const std::string good = kExamples + "/processor.circ";
  const std::string broken = writeFile(
      "<?xml version=\"1.0\"?>\n<project version=\"1.0\">\n<circuit name=\"main\">\n"
      "<wire from=\"(10,10)\" to=\"(60,10)\"/>\n<wire from=\"(10,10)\" to=\n",
      "editor-broken");
  const std::string out = process::temporaryPath("editor-status") + ".png";
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string said;  // on standard error
    bool written;
  };
  const Case kCases[] = {
      {{"--snapshot", out, "/nonexistent/x.circ", "main"}, 254, "velvis: cannot read '/nonexistent/x.circ'", false},
      {{"--snapshot", out, good, "mian"}, 1, "; nothing written; did you mean 'main'?", false},
      {{"--snapshot", out, broken, "main"}, 0, "line 5 column 1: ", true},  // drawn as far as it is XML
      {{"--snapshot", good, good, "main"}, 2, "refusing to write the snapshot", false},
      {{good, "mian"}, 0, "velvis: no circuit 'mian' in '" + good + "'; did you mean 'main'?", false},  // no window
      {{"--all", "--watch", "--snapshot", "/tmp/%c.png", "/nonexistent/x.circ"}, 254, "velvis: cannot read", false},
      {{"--diff", "--watch", "--snapshot", out, good, "/nonexistent/y.circ", "main"},
       2, "cannot read '/nonexistent/y.circ'", false},
      {{"--snapshot", out, good}, 1, "no circuit named; nothing written", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.said);
    std::remove(out.c_str());
    std::vector<std::string> arguments = {"--style", "editor"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const process::Outcome run = process::runVelvis(arguments);
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    struct stat info;
    EXPECT_EQ(stat(out.c_str(), &info) == 0, c.written);
  }
  std::remove(out.c_str());
  std::remove(broken.c_str());
}

// --all gives the classic --all's lines and paths, and each picture is the
// one a run for that circuit alone writes. Catches a circuit drawn with
// another's parts when the file is read once for all, or names made apart.
TEST(EditorSnapshot, AllIsEachCircuitsSnapshotWithTheClassicLines) {
  const std::string file = kExamples + "/processor.circ";
  const std::string folder = process::temporaryPath("editor-all");
  std::remove(folder.c_str());
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const std::string pattern = folder + "/%n-%c.png";
  const process::Outcome classic = process::runVelvis({"--all", "--snapshot", pattern, file});
  const process::Outcome editor =
      process::runVelvis({"--style", "editor", "--screen", "fit", "--all", "--snapshot", pattern, file});
  ASSERT_EQ(editor.exitStatus, 0) << editor.err;
  EXPECT_EQ(editor.out, classic.out);
  const std::string single = folder + "/single.png";
  int position = 0;
  for (const std::string& name : circuitNamesOf(file)) {
    SCOPED_TRACE(name);
    const std::string path = folder + "/" + std::to_string(++position) + "-" + name + ".png";
    ASSERT_EQ(process::runVelvis({"--style", "editor", "--screen", "fit", "--snapshot", single, file, name}).exitStatus,
              0);
    EXPECT_EQ(process::readWholeFile(path), process::readWholeFile(single));
    std::remove(path.c_str());
  }
  std::remove(single.c_str());
  rmdir(folder.c_str());
}

}  // namespace
