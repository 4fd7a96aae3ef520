#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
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

constexpr std::uint32_t kMarkAmber = 0xaa5500;  // the marks of what moved or changed

// A file of the circuits given, each as (name, body lines).
std::string circuitFile(const std::vector<std::pair<std::string, std::string>>& circuits) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
      "<project source=\"2.7.1\" version=\"1.0\">\n"
      "  <lib desc=\"#Wiring\" name=\"0\"/>\n  <lib desc=\"#Gates\" name=\"1\"/>\n  <main name=\"main\"/>\n";
  for (const auto& [name, body] : circuits) text += "  <circuit name=\"" + name + "\">\n" + body + "  </circuit>\n";
  return text + "</project>\n";
}

std::string writeFile(const std::string& text, const char* role) {
  const std::string path = process::temporaryPath(role) + ".circ";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string andGateAt(int x, int y) {
  return "    <comp lib=\"1\" loc=\"(" + std::to_string(x) + "," + std::to_string(y) + ")\" name=\"AND Gate\"/>\n";
}

const std::string kInput = "    <comp lib=\"0\" loc=\"(40,80)\" name=\"Pin\"/>\n";
const std::string kWire = "    <wire from=\"(40,80)\" to=\"(100,80)\"/>\n";
const std::string kLowWire = "    <wire from=\"(40,200)\" to=\"(160,200)\"/>\n";

// The circuit `name` of `path` drawn by the editor's rules, as a single
// snapshot draws it.
struct DirectPicture {
  std::unique_ptr<ModelFile> file = std::make_unique<ModelFile>();
  CircuitPicture picture;
  bool found = false;
};

std::unique_ptr<DirectPicture> drawDirectly(const std::string& path, const std::string& name) {
  auto direct = std::make_unique<DirectPicture>();
  ModelRequest request;
  request.circuitName = name;
  int fileErrno = 0;
  readModelFromFile(path.c_str(), request, *direct->file, fileErrno);
  const ModelCircuit* circuit = selectedCircuit(*direct->file);
  direct->found = circuit != nullptr;
  LibraryFiles libraries;
  if (circuit) drawCircuit(*direct->file, *circuit, EditorOptions{}, libraries, direct->picture);
  return direct;
}

std::vector<std::uint32_t> pixelsAt(const Drawing& drawing, const RenderView& view) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(view.width) * view.height);
  EXPECT_TRUE(renderPixels(drawing, view, pixels.data(), view.width));
  for (std::uint32_t& pixel : pixels) pixel &= 0xffffff;
  return pixels;
}

// The overlay's rule over two single pictures: ink in both black, only in
// OLD red, only in NEW green, else white, in the palette of the snapshot.
rgb::RgbImage overlayOf(const std::vector<std::uint32_t>& older, const std::vector<std::uint32_t>& newer,
                        const RenderView& view) {
  rgb::RgbImage image;
  image.decoded = true;
  image.width = view.width;
  image.height = view.height;
  constexpr std::uint32_t kColourOf[4] = {0xffffff, 0xaa0000, 0x00aa00, 0x000000};
  for (std::size_t i = 0; i < older.size(); ++i) {
    const unsigned inks = (older[i] != 0xffffff ? 1u : 0u) | (newer[i] != 0xffffff ? 2u : 0u);
    image.pixels.push_back(kColourOf[inks]);
  }
  return image;
}

struct ColourCounts {
  std::size_t red = 0, green = 0, black = 0, amber = 0;
};

ColourCounts countColours(const rgb::RgbImage& image) {
  ColourCounts counts;
  for (std::uint32_t pixel : image.pixels) {
    counts.red += pixel == 0xaa0000;
    counts.green += pixel == 0x00aa00;
    counts.black += pixel == 0x000000;
    counts.amber += pixel == 0xaa5500;
  }
  return counts;
}

// The written overlay against the rule's, but where the written one has
// the marks' amber: the marks go over the overlay.
::testing::AssertionResult samePixels(const rgb::RgbImage& written, const rgb::RgbImage& expected) {
  if (!written.decoded) return ::testing::AssertionFailure() << "no PNG written";
  if (written.width != expected.width || written.height != expected.height) {
    return ::testing::AssertionFailure() << "written " << written.width << " x " << written.height << ", expected "
                                         << expected.width << " x " << expected.height;
  }
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      if (written.at(x, y) != expected.at(x, y) && written.at(x, y) != kMarkAmber) {
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex << written.at(x, y)
                                             << ", not " << expected.at(x, y);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The overlay's colour nearest a rasterised pixel: white, red, green, black or the marks' amber.
std::uint32_t nearestOverlayColour(std::uint32_t rgb) {
  constexpr std::uint32_t kColours[] = {0xffffff, 0xaa0000, 0x00aa00, 0x000000, kMarkAmber};
  std::uint32_t nearest = kColours[0];
  long best = -1;
  for (std::uint32_t colour : kColours) {
    long distance = 0;
    for (int shift : {16, 8, 0}) {
      const long d = static_cast<long>(rgb >> shift & 255) - static_cast<long>(colour >> shift & 255);
      distance += d * d;
    }
    if (best < 0 || distance < best) best = distance, nearest = colour;
  }
  return nearest;
}

// A rasterised vector overlay against the PNG, colour by colour (red is
// not green, though both are as dark): a pixel may be another colour only
// next to an edge of the PNG, and then on at most 1% of the picture.
::testing::AssertionResult sameOverlayColours(const rgb::RgbImage& raster, const rgb::RgbImage& crisp) {
  if (!raster.decoded || raster.width != crisp.width || raster.height != crisp.height) {
    return ::testing::AssertionFailure() << "the raster is " << raster.width << " x " << raster.height << ", the PNG "
                                         << crisp.width << " x " << crisp.height;
  }
  int edgeDifferences = 0;
  for (int y = 0; y < crisp.height; ++y) {
    for (int x = 0; x < crisp.width; ++x) {
      if (nearestOverlayColour(raster.at(x, y)) == crisp.at(x, y)) continue;
      bool nearEdge = false;
      for (int ny = std::max(0, y - 1); ny <= std::min(crisp.height - 1, y + 1); ++ny) {
        for (int nx = std::max(0, x - 1); nx <= std::min(crisp.width - 1, x + 1); ++nx) {
          nearEdge = nearEdge || crisp.at(nx, ny) != crisp.at(x, y);
        }
      }
      if (!nearEdge) {
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << raster.at(x, y)
                                             << " away from any edge, not " << crisp.at(x, y);
      }
      ++edgeDifferences;
    }
  }
  if (edgeDifferences > crisp.width * crisp.height / 100) {
    return ::testing::AssertionFailure() << edgeDifferences << " pixels at edges differ";
  }
  return ::testing::AssertionSuccess();
}

Box unitedBounds(Box a, Box b) {
  if (a.x0 > a.x1) return b;
  if (b.x0 > b.x1) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

struct FixturePair {
  const char* what;
  std::string older, newer;  // the bodies of circuit main
  bool marked;  // a box and a line mark the change on the default screen
};

const FixturePair kPairs[] = {
    {"a gate moved", kInput + kWire + andGateAt(150, 80), kInput + kWire + andGateAt(250, 120), true},
    {"a wire removed", kInput + kWire + kLowWire + andGateAt(150, 80), kInput + kWire + andGateAt(150, 80), false},
    {"a gate moved far off the first screen", kInput + andGateAt(150, 80), kInput + andGateAt(900, 500), true},
};

// Every pixel of the overlay is the rule applied to the two single editor
// pictures at the same view: the default screen, a --screen size, and with
// --screen fit the editor's export of the union of both circuits' bounds.
// Catches the sides drawn at different views, the fit taken from one side
// only, or ink told from paper by anything but the background colour.
TEST(EditorDiff, OverlayIsTheRuleOverTheTwoPictures) {
  const std::string out = process::temporaryPath("editor-diff") + ".png";
  for (const FixturePair& pair : kPairs) {
    const std::string older = writeFile(circuitFile({{"main", pair.older}}), "editor-diff-old");
    const std::string newer = writeFile(circuitFile({{"main", pair.newer}}), "editor-diff-new");
    const auto olderPicture = drawDirectly(older, "main");
    const auto newerPicture = drawDirectly(newer, "main");
    RenderView fitted = exportView(unitedBounds(olderPicture->picture.bounds, newerPicture->picture.bounds), 1);
    RenderView screen;
    screen.width = 300;
    screen.height = 200;
    struct Case {
      std::vector<std::string> view;
      RenderView expected;
    };
    const Case kCases[] = {
        {{}, RenderView{0, 0, 640, 350}},       // the default screen from the origin
        {{"--screen", "300x200"}, screen},      // a size of its own
        {{"--screen", "fit"}, fitted},          // both circuits whole
    };
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(pair.what) + (c.view.empty() ? "" : " " + c.view.back()));
      std::vector<std::string> arguments = {"--style", "editor", "--diff", "--snapshot", out};
      arguments.insert(arguments.end(), c.view.begin(), c.view.end());
      arguments.insert(arguments.end(), {older, newer, "main"});
      const process::Outcome run = process::runVelvis(arguments);
      EXPECT_EQ(run.exitStatus, 1) << run.err;
      const rgb::RgbImage expected =
          overlayOf(pixelsAt(olderPicture->picture.drawing, c.expected), pixelsAt(newerPicture->picture.drawing, c.expected),
                    c.expected);
      const rgb::RgbImage written = rgb::decodePngBytes(process::readWholeFile(out));
      EXPECT_TRUE(samePixels(written, expected));
      if (c.view.empty() || c.view.back() == "fit") {
        const ColourCounts counts = countColours(written);
        EXPECT_GT(counts.red, 0u);  // the fixture shows what it is for
        EXPECT_GT(counts.black, 0u);
        EXPECT_EQ(counts.amber > 0, pair.marked);
      }
    }
    std::remove(older.c_str());
    std::remove(newer.c_str());
  }
  std::remove(out.c_str());
}

// The outcomes and the lines of the classic --diff: 0 the same pictures,
// 1 they differ (also a circuit in one file only), 2 trouble; the line
// summary of a circuit that differs. Catches a difference that ends with 0,
// trouble taken for a comparison, or a picture left behind by a refusal.
TEST(EditorDiff, StatusesAndSummaries) {
  const std::string base = kInput + kWire + andGateAt(150, 80);
  const std::string older = writeFile(circuitFile({{"main", base}, {"gone", kLowWire}}), "editor-diff-status-old");
  const std::string newer = writeFile(circuitFile({{"main", kInput + kWire + andGateAt(160, 80)}, {"new", kLowWire}}),
                                      "editor-diff-status-new");
  const std::string out = process::temporaryPath("editor-diff-status") + ".png";
  struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* printed;  // on standard output
    const char* said;     // on standard error
    bool written;
  };
  const Case kCases[] = {
      {{"--snapshot", out, older, older, "main"}, 0, "", "", true},
      {{"--snapshot", out, older, newer, "main"}, 1, "main: 1 moved, wires -0 +0\n", "", true},
      {{"--snapshot", out, older, newer, "gone"}, 1, "gone: wires -1 +0\n", "", true},
      {{"--snapshot", out, older, newer, "new"}, 1, "new: wires -0 +1\n", "", true},
      {{"--snapshot", out, older, newer, "mian"}, 2, "", "; did you mean 'main'?", false},
      {{"--snapshot", out, "/nonexistent/a.circ", newer, "main"}, 2, "", "cannot read '/nonexistent/a.circ'", false},
      {{"--snapshot", out, older}, 2, "", "--diff needs two circuit files", false},
      // Watched, a file that cannot be read at the start ends the run as without --watch.
      {{"--watch", "--snapshot", out, "/nonexistent/a.circ", newer, "main"},
       2, "", "cannot read '/nonexistent/a.circ'", false},
      {{"--snapshot", older, older, newer, "main"}, 2, "", "refusing to write the snapshot", false},
      {{"--snapshot", out, older, newer}, 2,  // the listing, then the refusal
       "!\tmain\n-\tgone\n+\tnew\nmain: 1 moved, wires -0 +0\ngone: wires -1 +0\n"
       "new: wires -0 +1\n",
       "no circuit named; nothing written", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments.back() + " " + c.said);
    std::remove(out.c_str());
    std::vector<std::string> arguments = {"--style", "editor", "--diff"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const process::Outcome run = process::runVelvis(arguments);
    EXPECT_EQ(run.exitStatus, c.status) << run.err;
    EXPECT_EQ(run.out, c.printed);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    struct stat info;
    EXPECT_EQ(stat(out.c_str(), &info) == 0, c.written);
  }
  std::remove(older.c_str());
  std::remove(newer.c_str());
  std::remove(out.c_str());
}

// The listing marks each circuit as the classic one does (= same, ! differs,
// - only in OLD, + only in NEW) and ends with the summaries; --all writes a
// picture of each circuit that differs, the one a run for it alone writes.
// Catches a circuit whose editor picture differs marked by the classic
// picture, or a picture of --all at another view than its own run's.
TEST(EditorDiff, ListingAndEveryCircuit) {
  const std::string same = kInput + kWire;
  const std::string older =
      writeFile(circuitFile({{"main", same}, {"moved", andGateAt(150, 80)}, {"gone", kLowWire}}), "editor-list-old");
  const std::string newer =
      writeFile(circuitFile({{"main", same}, {"moved", andGateAt(150, 90)}, {"new", kLowWire}}), "editor-list-new");
  const process::Outcome listing = process::runVelvis({"--style", "editor", "--diff", older, newer});
  EXPECT_EQ(listing.exitStatus, 1) << listing.err;
  EXPECT_EQ(listing.out,
            "=\tmain\n!\tmoved\n-\tgone\n+\tnew\n"
            "moved: 1 moved, wires -0 +0\n"
            "gone: wires -1 +0\n"
            "new: wires -0 +1\n");
  const std::string pattern = process::temporaryPath("editor-all") + "-%n-%c.png";
  const process::Outcome all =
      process::runVelvis({"--style", "editor", "--diff", "--all", "--screen", "fit", "--snapshot", pattern, older, newer});
  EXPECT_EQ(all.exitStatus, 1) << all.err;
  const std::string prefix = pattern.substr(0, pattern.size() - 10);
  EXPECT_EQ(all.out.substr(0, all.out.find("moved:")), "2\t" + prefix + "-2-moved.png\tmoved\n3\t" + prefix +
                                                           "-3-gone.png\tgone\n4\t" + prefix + "-4-new.png\tnew\n");
  struct stat info;
  EXPECT_NE(stat((prefix + "-1-main.png").c_str(), &info), 0);  // the same pictures: none written
  const std::string single = process::temporaryPath("editor-single") + ".png";
  for (const char* name : {"moved", "gone", "new"}) {
    SCOPED_TRACE(name);
    const process::Outcome alone =
        process::runVelvis({"--style", "editor", "--diff", "--screen", "fit", "--snapshot", single, older, newer, name});
    EXPECT_EQ(alone.exitStatus, 1) << alone.err;
    const std::string path = prefix + "-" + std::to_string(name == std::string("moved") ? 2 : name == std::string("gone") ? 3 : 4) +
                             "-" + name + ".png";
    EXPECT_EQ(process::readWholeFile(path), process::readWholeFile(single));
    std::remove(path.c_str());
  }
  for (const std::string& path : {older, newer, single}) std::remove(path.c_str());
}

// The SVG and the PDF of a comparison draw what its PNG does, up to the
// anti-aliasing of their rasterisers: red, green and black where the PNG
// has them. Catches a vector overlay whose sides cover each other instead
// of mixing, or one at another view.
TEST(EditorDiff, SvgAndPdfDrawThePng) {
  SKIP_WITHOUT_SVG_TOOLS();
  if (svgcheck::runTool({"pdftoppm", "-v"}) != 0) GTEST_SKIP() << "pdftoppm is not installed (Debian: poppler-utils)";
  const std::string older = writeFile(circuitFile({{"main", kInput + kWire + kLowWire + andGateAt(150, 80)}}), "editor-vec-old");
  const std::string newer = writeFile(circuitFile({{"main", kInput + kWire + andGateAt(200, 100)}}), "editor-vec-new");
  const std::string base = process::temporaryPath("editor-diff-vector");
  for (const char* format : {".png", ".svg", ".pdf"}) {
    const process::Outcome run = process::runVelvis(
        {"--style", "editor", "--diff", "--screen", "fit", "--snapshot", base + format, older, newer, "main"});
    ASSERT_EQ(run.exitStatus, 1) << format << ": " << run.err;
  }
  const rgb::RgbImage png = rgb::decodePngBytes(process::readWholeFile(base + ".png"));
  const ColourCounts counts = countColours(png);
  EXPECT_GT(counts.red, 0u);
  EXPECT_GT(counts.green, 0u);
  EXPECT_TRUE(svgcheck::wellFormed(base + ".svg"));
  ASSERT_EQ(svgcheck::runTool({"rsvg-convert", "-o", base + ".svg.png", base + ".svg"}), 0);
  EXPECT_TRUE(sameOverlayColours(rgb::decodePngBytes(process::readWholeFile(base + ".svg.png")), png));
  ASSERT_EQ(svgcheck::runTool({"pdftoppm", "-r", "72", "-png", "-singlefile", base + ".pdf", base + ".pdf"}), 0);
  EXPECT_TRUE(sameOverlayColours(rgb::decodePngBytes(process::readWholeFile(base + ".pdf.png")), png));
  for (const std::string& path : {older, newer}) std::remove(path.c_str());
  for (const char* suffix : {".png", ".svg", ".pdf", ".svg.png", ".pdf.png"}) std::remove((base + suffix).c_str());
}

}  // namespace
