// `--diff --snapshot FILE.svg`: the overlay written as SVG, rasterised at 1:1
// against the PNG of the same run.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/svg_check.h"
#include "support/velvis_process.h"
#include "support/viewer_fixture.h"

namespace {

const std::string kWire = fixture::wire(10, 10, 50, 10);
const std::string kGate = fixture::component("AND Gate", 200, 100);
const std::string kMovedGate = fixture::component("AND Gate", 210, 100);
const std::string kLabelled = fixture::component("Register", 100, 200) + fixture::attribute("label", "R\xc3\xa9g");
const std::string kRelabelled = fixture::component("Register", 100, 200) + fixture::attribute("label", "Reg");

std::string project(const std::string& circuits) { return "<project>\n" + circuits + "</project>\n"; }
std::string mainOf(const std::string& body) { return project(fixture::circuit("main", body)); }

// The SVG and the PNG of the same comparison, the same exit status and summary.
void expectSvgDrawsThePng(const fixture::CircuitFile& older, const fixture::CircuitFile& newer,
                          const std::vector<std::string>& extra, const char* svgName = "shot.svg") {
  const std::string png = older.folder() + "/shot.png";
  const std::string svg = older.folder() + "/" + svgName;
  std::vector<std::string> arguments = extra;
  arguments.insert(arguments.end(), {"--diff", older.path(), newer.path(), "main"});
  std::vector<std::string> asPng = arguments, asSvg = arguments;
  asPng.insert(asPng.begin(), {"--snapshot", png});
  asSvg.insert(asSvg.begin(), {"--snapshot", svg});
  const process::Outcome pngRun = process::runVelvis(asPng);
  const process::Outcome svgRun = process::runVelvis(asSvg);
  EXPECT_EQ(svgRun.exitStatus, pngRun.exitStatus) << svgRun.err;
  EXPECT_EQ(svgRun.out, pngRun.out);
  EXPECT_EQ(svgRun.err, "");
  EXPECT_TRUE(svgcheck::svgDrawsPicture(svg, svgcheck::decodePng(png)));
  std::remove(png.c_str());
  std::remove(svg.c_str());
}

// A side drawn in its own colours, ink in both not black, a side that lacks
// the circuit not white, or a later pass's picture not the one written.
TEST(DiffSvgSnapshot, DrawsTheOverlayAsItsPng) {
  SKIP_WITHOUT_SVG_TOOLS();
  struct Case {
    const char* what;
    std::string older, newer;
    std::vector<std::string> extra;
  };
  const Case kCases[] = {
      {"identical", mainOf(kWire + kGate), mainOf(kWire + kGate), {}},
      {"a wire added", mainOf(kWire), mainOf(kWire + fixture::wire(20, 30, 80, 30)), {}},
      {"a wire removed", mainOf(kWire + fixture::wire(20, 30, 80, 30)), mainOf(kWire), {}},
      {"a gate moved by 10", mainOf(kWire + kGate), mainOf(kWire + kMovedGate), {}},
      {"a label changed", mainOf(kLabelled), mainOf(kRelabelled), {}},
      {"only in the old file", mainOf(kWire + kGate), project(""), {}},
      {"only in the new file", project(""), mainOf(kGate + kLabelled), {}},
      {"after keys", mainOf(kWire + kGate), mainOf(kWire + kMovedGate), {"--keys", "right,down,a"}},
      {"on another screen", mainOf(kGate + kLabelled), mainOf(kMovedGate + kRelabelled), {"--screen", "300x250"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fixture::CircuitFile older(c.older, "old.circ");
    fixture::CircuitFile newer(c.newer, "new.circ");
    expectSvgDrawsThePng(older, newer, c.extra);
  }
}

// --diff --all with an SVG pattern writing PNG data, an empty group for the
// side that lacks a circuit, or pictures other than those of the PNG pattern.
TEST(DiffSvgSnapshot, AllCircuitsAsSvgDrawAsTheirPng) {
  SKIP_WITHOUT_SVG_TOOLS();
  const std::string older = project(fixture::circuit("main", kWire + kGate) + fixture::circuit("gone", kLabelled) +
                                    fixture::circuit("same", kWire));
  const std::string newer = project(fixture::circuit("main", kWire + kMovedGate) + fixture::circuit("same", kWire) +
                                    fixture::circuit("new", kGate + kRelabelled));
  fixture::CircuitFile oldFile(older, "old.circ");
  fixture::CircuitFile newFile(newer, "new.circ");
  const std::string folder = oldFile.folder();
  const process::Outcome pngRun =
      process::runVelvis({"--diff", "--all", "--snapshot", folder + "/%c.png", oldFile.path(), newFile.path()});
  const process::Outcome svgRun =
      process::runVelvis({"--diff", "--all", "--snapshot", folder + "/%c.svg", oldFile.path(), newFile.path()});
  EXPECT_EQ(pngRun.exitStatus, 1) << pngRun.err;
  EXPECT_EQ(svgRun.exitStatus, 1) << svgRun.err;
  for (const char* name : {"main", "gone", "new"}) {
    SCOPED_TRACE(name);
    const std::string svg = folder + "/" + name + ".svg";
    const std::string png = folder + "/" + name + ".png";
    EXPECT_TRUE(svgcheck::svgDrawsPicture(svg, svgcheck::decodePng(png)));
    std::remove(svg.c_str());
    std::remove(png.c_str());
  }
}

// The format taken from the extension in one case only, as in the plain mode.
TEST(DiffSvgSnapshot, FollowsTheExtensionInAnyCase) {
  SKIP_WITHOUT_SVG_TOOLS();
  fixture::CircuitFile older(mainOf(kGate), "old.circ");
  fixture::CircuitFile newer(mainOf(kMovedGate), "new.circ");
  expectSvgDrawsThePng(older, newer, {}, "shot.SVG");
}

// The overlay's colours come from the blend: a rasteriser without it would
// draw ink in both red or green, which the picture tests above would catch;
// here the document itself is checked to hold one group per side.
TEST(DiffSvgSnapshot, HoldsOneGroupPerSideTheNewMultiplied) {
  fixture::CircuitFile older(mainOf(kGate), "old.circ");
  fixture::CircuitFile newer(mainOf(kMovedGate), "new.circ");
  const std::string svg = older.folder() + "/shot.svg";
  EXPECT_EQ(process::runVelvis({"--diff", "--snapshot", svg, older.path(), newer.path(), "main"}).exitStatus, 1);
  const std::string document = process::readWholeFile(svg);
  std::remove(svg.c_str());
  const std::size_t multiplied = document.find("<g style=\"mix-blend-mode:multiply\">");
  ASSERT_NE(multiplied, std::string::npos);
  EXPECT_LT(document.find("<g>\n"), multiplied);
  EXPECT_NE(document.find("stroke=\"#aa0000\""), std::string::npos);
  EXPECT_NE(document.find("stroke=\"#00aa00\"", multiplied), std::string::npos);
  EXPECT_EQ(document.find("stroke=\"#00aa00\""), document.find("stroke=\"#00aa00\"", multiplied));
}

}  // namespace
