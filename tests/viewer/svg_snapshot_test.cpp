// `--snapshot FILE.svg`: the same picture as the PNG of the same run, as
// vectors, rasterised by rsvg-convert and compared pixel by pixel.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/overlay.h"
#include "support/svg_check.h"
#include "support/velvis_process.h"
#include "support/viewer_fixture.h"

namespace {

const std::string kSourceDir = VELVIS_SOURCE_DIR;

struct ExampleCircuit {
  std::string file;
  std::string name;
};

// Every circuit of every bundled example, from the header lines.
std::vector<ExampleCircuit> exampleCircuits() {
  std::vector<ExampleCircuit> circuits;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(kSourceDir + "/examples")) {
    if (entry.path().extension() == ".circ") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  const std::string marker = "<circuit name=\"";
  for (const std::string& file : files) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      std::size_t start = line.find(marker);
      if (start == std::string::npos) continue;
      start += marker.size();
      circuits.push_back({file, line.substr(start, line.find('"', start) - start)});
    }
  }
  return circuits;
}

// Runs the program twice with `options`, once for each format, and compares
// the SVG with the PNG; the SVG's size in `svgBytes`.
::testing::AssertionResult svgMatchesPng(const std::vector<std::string>& options, const std::string& file,
                                         const std::string& circuit, std::size_t* svgBytes = nullptr) {
  const std::string base = process::temporaryPath("snapshot");
  const std::string png = base + ".png", svg = base + ".svg";
  std::vector<std::string> pngRun(options), svgRun(options);
  for (auto* run : {&pngRun, &svgRun})
    run->insert(run->end(), {"--snapshot", run == &pngRun ? png : svg, file, circuit});
  const process::Outcome pngOutcome = process::runVelvis(pngRun);
  const process::Outcome svgOutcome = process::runVelvis(svgRun);
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  if (pngOutcome.exitStatus != 0 || svgOutcome.exitStatus != 0) {
    result = ::testing::AssertionFailure() << "exit " << pngOutcome.exitStatus << " and " << svgOutcome.exitStatus
                                           << ": " << svgOutcome.err;
  } else if (pngOutcome.out != svgOutcome.out || pngOutcome.err != svgOutcome.err) {
    result = ::testing::AssertionFailure() << "the console differs: " << svgOutcome.out << svgOutcome.err;
  } else {
    result = svgcheck::svgDrawsPicture(svg, svgcheck::decodePng(png));
  }
  if (svgBytes) *svgBytes = process::readWholeFile(svg).size();
  std::remove(png.c_str());
  std::remove(svg.c_str());
  std::remove(base.c_str());
  return result;
}

void expectExamplesMatch(const std::vector<std::string>& options) {
  SKIP_WITHOUT_SVG_TOOLS();
  const std::vector<ExampleCircuit> circuits = exampleCircuits();
  ASSERT_GT(circuits.size(), 20u);
  for (const ExampleCircuit& c : circuits) {
    SCOPED_TRACE(c.file + " " + c.name);
    EXPECT_TRUE(svgMatchesPng(options, c.file, c.name));
  }
}

// Catches an example whose SVG is not its PNG, or one that grows past 100 KB.
TEST(SvgSnapshot, EveryExampleDrawsAsItsPngAndStaysSmall) {
  SKIP_WITHOUT_SVG_TOOLS();
  for (const ExampleCircuit& c : exampleCircuits()) {
    SCOPED_TRACE(c.file + " " + c.name);
    std::size_t bytes = 0;
    EXPECT_TRUE(svgMatchesPng({}, c.file, c.name, &bytes));
    EXPECT_LT(bytes, 100u * 1024u);
  }
}

// Catches a record that keeps the passes before the last key, or the scroll ignored.
TEST(SvgSnapshot, ExamplesAfterKeysDrawAsTheirPng) { expectExamplesMatch({"--keys", "right,right,down,a,down"}); }

// Catches shapes clipped to the default screen, or a 4:3 picture of another size.
TEST(SvgSnapshot, ExamplesOnOtherScreensDrawAsTheirPng) {
  expectExamplesMatch({"--screen", "1280x700"});
  expectExamplesMatch({"--screen", "2000x1500"});
  expectExamplesMatch({"--screen", "100x60", "--keys", "right,down"});
}

// Catches a fitted first picture written from an empty or uncropped record,
// and a redraw at the fitted size and origin that differs from its PNG.
TEST(SvgSnapshot, FittedExamplesDrawAsTheirPng) {
  expectExamplesMatch({"--screen", "fit"});
  expectExamplesMatch({"--screen", "fit", "--keys", "space"});
  expectExamplesMatch({"--screen", "fit", "--keys", "right,down"});
}

// Every figure the viewer draws, on the screen, across its edges and past
// them; and texts in several languages.
std::string everyFigure() {
  static const char* const kNames[] = {
      "Button", "Constant", "n", "clk", "dmux", "mem", "HalfAdder", "xor", "and9", "alu", "dmux8",
      "Multiplexer", "Register", "D Flip-Flop", "S-R Flip-Flop", "AND Gate", "OR Gate", "XOR Gate",
      "NAND Gate", "NOR Gate", "XNOR Gate", "NOT Gate", "triada7seg", "7-Segment Display",
      "Hex Digit Display", "ROM", "Text", "Pull Resistor", "Ground", "Unknown", "Pin"};
  std::string body;
  int i = 0;
  for (const char* name : kNames) {
    for (const auto& [x, y] : {std::pair{60 + 70 * (i % 9), 50 + 80 * (i / 9)}, std::pair{635, 20 + 10 * i},
                               std::pair{5 + 20 * i, 345}}) {
      body += fixture::component(name, x, y) + fixture::attribute("label", "L\xc3\xa9") +
              fixture::attribute("text", "T\xc3\xa9xt \xe4\xb8\xad") + fixture::attribute("select", "3") +
              fixture::attribute("pull", "1") + "<a name=\"contents\">addr/data: 8 8\n";
    }
    ++i;
  }
  for (int fanout = 2; fanout <= 8; fanout += 2) {
    for (const char* appear : {"left", "right", "center"}) {
      for (const char* facing : {"east", "west", "north"}) {
        body += fixture::component("Splitter", 40 + 60 * fanout, 120 + 40 * (appear[0] - 'c')) +
                fixture::attribute("facing", facing) + fixture::attribute("appear", appear) +
                fixture::attribute("fanout", std::to_string(fanout));
      }
    }
  }
  body += fixture::component("Splitter", 300, 200) + fixture::attribute("fanout", "200");
  for (int k = 0; k < 12; ++k) body += fixture::wire(20 * k, 100, 20 * k + 30, 170 + 9 * k);
  body += fixture::wire(0, 200, 639, 200) + fixture::wire(320, 0, 320, 349) + fixture::wire(100, 200, 100, 260) +
          fixture::wire(100, 230, 140, 230) + fixture::wire(140, 200, 140, 230) + fixture::wire(-50, 300, 700, 300);
  return fixture::circuit("main", body);
}

// Catches a figure whose SVG differs from its pixels anywhere on the screen.
TEST(SvgSnapshot, EveryFigureDrawsAsItsPng) {
  SKIP_WITHOUT_SVG_TOOLS();
  fixture::CircuitFile file(everyFigure());
  for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
           {}, {"--keys", "right,down,down"}, {"--screen", "1000x500"}, {"--screen", "333x222"}}) {
    SCOPED_TRACE(options.empty() ? "default" : options[1]);
    EXPECT_TRUE(svgMatchesPng(options, file.path(), "main"));
  }
}

// Catches a name or text from the file that breaks the XML or is lost from it.
TEST(SvgSnapshot, HostileNamesAndTextsStayWellFormed) {
  SKIP_WITHOUT_SVG_TOOLS();
  const std::string hostile = "<&\"'> ]]> <!-- \xff\xfe\x01\x1f\x7f \xc3 \xed\xa0\x80 \xef\xbf\xbf &#0; \t";
  std::string name = "n" + hostile;  // a name ends at its first double quote
  name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
  std::string body;
  for (int k = 0; k < 8; ++k) {
    body += fixture::component("Text", 300, 30 + 40 * k) + "<a name=\"text\" val=\"" + hostile.substr(k) + "\"/>\n";
    body +=
        fixture::component("Register", 100, 40 + 40 * k) + "<a name=\"label\" val=\"" + hostile.substr(k) + "\"/>\n";
    body += fixture::component("Button", 500, 40 + 40 * k) + "<a name=\"label\" val=\"" + hostile.substr(k) + "\"/>\n";
  }
  body += fixture::component("ROM", 600, 300) + "<a name=\"contents\">addr " + hostile + "\n";
  fixture::CircuitFile file("<project>\n  <circuit name=\"" + name + "\">\n" + body + "  </circuit>\n");
  EXPECT_TRUE(svgMatchesPng({}, file.path(), name));
  const std::string svg = file.folder() + "/hostile.svg";
  ASSERT_EQ(process::runVelvis({"--snapshot", svg, file.path(), name}).exitStatus, 0);
  const std::string written = process::readWholeFile(svg);
  EXPECT_NE(written.find("<title>n&lt;&amp;&apos;&gt; ]]&gt; &lt;!-- "), std::string::npos) << written;
  std::remove(svg.c_str());
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Catches a format taken from anything but the path's last four characters,
// or case that matters.
TEST(SvgSnapshot, FormatFollowsTheExtensionInAnyCase) {
  fixture::CircuitFile file(fixture::circuit("main", fixture::wire(10, 10, 50, 10)));
  struct Case {
    const char* name;
    bool svg;
  };
  const Case kCases[] = {{"a.svg", true},  {"b.SVG", true},     {"c.Svg", true},  {"d.png", false},
                         {"e", false},     {"f.svg.png", false}, {"g.svgz", false}, {".svg", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = file.folder() + "/" + c.name;
    const process::Outcome outcome = process::runVelvis({"--snapshot", path, file.path(), "main"});
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
    const std::string bytes = process::readWholeFile(path);
    EXPECT_EQ(startsWith(bytes, "<?xml"), c.svg);
    EXPECT_EQ(startsWith(bytes, "\x89PNG"), !c.svg);
    std::remove(path.c_str());
  }
}

// Catches an SVG written over the circuit file, partly written, or a failure
// reported as success.
TEST(SvgSnapshot, IsWrittenWholeAndNeverOverTheCircuit) {
  const std::string contents = fixture::circuit("main", fixture::wire(10, 10, 50, 10));
  fixture::CircuitFile file(contents, "circuit.svg");
  process::Outcome outcome = process::runVelvis({"--snapshot", file.path(), file.path(), "main"});
  EXPECT_EQ(outcome.exitStatus, 2);
  EXPECT_EQ(process::readWholeFile(file.path()), contents);

  const std::string missing = file.folder() + "/no-such-folder/shot.svg";
  outcome = process::runVelvis({"--snapshot", missing, file.path(), "main"});
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_NE(outcome.err.find(missing), std::string::npos) << outcome.err;

  const std::string svg = file.folder() + "/shot.svg";
  std::ofstream(svg) << "an older picture";
  EXPECT_EQ(process::runVelvis({"--snapshot", svg, file.path(), "main"}).exitStatus, 0);
  EXPECT_TRUE(startsWith(process::readWholeFile(svg), "<?xml"));
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(file.folder())) entries += entry.exists();
  EXPECT_EQ(entries, 2u) << "a temporary file was left behind";
  std::remove(svg.c_str());
}

// Catches a file that grows with the pixels rather than with what is drawn.
TEST(SvgSnapshot, AnEmptyCircuitIsUnderTwoKilobytes) {
  fixture::CircuitFile file(fixture::circuit("main", ""));
  for (const char* screen : {"640x350", "32767x4000"}) {
    SCOPED_TRACE(screen);
    const std::string svg = file.folder() + "/empty.svg";
    EXPECT_EQ(process::runVelvis({"--screen", screen, "--snapshot", svg, file.path(), "main"}).exitStatus, 0);
    const std::string written = process::readWholeFile(svg);
    EXPECT_GT(written.size(), 0u);
    EXPECT_LT(written.size(), 2048u);
    std::remove(svg.c_str());
  }
}

// The lengths of the runs of ink that `count` pixels from `first` on, `step` apart, cross.
std::vector<int> inkRuns(const svgcheck::IndexedImage& image, std::size_t first, std::size_t step, int count) {
  std::vector<int> runs;
  int run = 0;
  for (int i = 0; i <= count; ++i) {
    const bool ink = i < count && image.pixels[first + static_cast<std::size_t>(i) * step] != kBackgroundColour;
    if (ink) ++run;
    if (!ink && run > 0) {
      runs.push_back(run);
      run = 0;
    }
  }
  return runs;
}

// Catches lines whose thickness depends on where they fall when the picture
// is shown at another size than its pixels (the default screen is declared
// 640 x 480 for its 350 rows): 46 horizontal wires, one every 7 rows, and 13
// vertical ones, one every 7 columns, each crossed by one column or row of
// the rasterised picture, all one thickness at the declared size and its
// multiples. (At other sizes it takes strokes that do not scale, which
// rsvg-convert does not draw.)
TEST(SvgSnapshot, EveryLineIsOneThicknessAtTheDeclaredSizeAndItsMultiples) {
  SKIP_WITHOUT_SVG_TOOLS();
  std::string body;
  for (int y = 20; y <= 335; y += 7) body += fixture::wire(100, y, 600, y);
  for (int x = 10; x <= 94; x += 7) body += fixture::wire(x, 20, x, 330);
  fixture::CircuitFile file(fixture::circuit("main", body));
  const std::string svg = file.folder() + "/lines.svg";
  ASSERT_EQ(process::runVelvis({"--snapshot", svg, file.path(), "main"}).exitStatus, 0);
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{640, 480}, Size{1280, 960}, Size{1920, 1440}, Size{640, 350}}) {
    SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
    const svgcheck::IndexedImage image = svgcheck::rasterise(svg, size.width, size.height);
    ASSERT_TRUE(image.decoded);
    const std::size_t width = static_cast<std::size_t>(image.width);
    const std::vector<int> across = inkRuns(image, width / 2, width, image.height);  // the middle column
    const std::size_t middleRow = width * static_cast<std::size_t>(image.height / 2);
    const std::vector<int> down = inkRuns(image, middleRow, 1, image.width * 100 / 640);  // left of x = 100
    ASSERT_EQ(across.size(), 46u);
    ASSERT_EQ(down.size(), 13u);
    for (const std::vector<int>* runs : {&across, &down}) {
      EXPECT_EQ(std::count(runs->begin(), runs->end(), runs->front()), static_cast<long>(runs->size()))
          << testing::PrintToString(*runs);
    }
  }
  std::remove(svg.c_str());
}

// Catches a redraw that leaves the passes before it in the file: after three
// redraws and a scroll, only the last pass's wire is there, where it shows.
TEST(SvgSnapshot, HoldsOnlyTheLastPass) {
  fixture::CircuitFile file(fixture::circuit("main", fixture::wire(20, 30, 80, 30)));
  const std::string svg = file.folder() + "/passes.svg";
  EXPECT_EQ(process::runVelvis({"--keys", "a,a,right", "--snapshot", svg, file.path(), "main"}).exitStatus, 0);
  const std::string written = process::readWholeFile(svg);
  EXPECT_EQ(written.find("<line", written.find("<line") + 1), std::string::npos) << written;
  EXPECT_NE(written.find("<line x1=\"10.5\" y1=\"30.5\" x2=\"70.5\" y2=\"30.5\" class=\"h\"/>"), std::string::npos)
      << written;
  std::remove(svg.c_str());
}

}  // namespace
