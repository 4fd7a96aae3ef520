#include "commands/picture_links.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "model/model_reader.h"
#include "support/rgb_image.h"
#include "support/svg_check.h"
#include "support/velvis_process.h"

namespace {

// Catches a link that climbs out of the wrong folder, or a name whose bytes
// break the address (a '#' cuts it, a '%' or a space is read as an escape).
TEST(RelativeAddress, FromOnePictureToAnother) {
  struct Case {
    const char* from;
    const char* to;
    const char* address;
  };
  const Case kCases[] = {
      {"out/main.svg", "out/alu.svg", "alu.svg"},                      // side by side
      {"main.svg", "alu.svg", "alu.svg"},                              // in the current folder
      {"out/main/pic.svg", "out/alu/pic.svg", "../alu/pic.svg"},       // a folder per circuit
      {"a/b/main.svg", "a/alu.svg", "../alu.svg"},                     // further up
      {"/tmp/x/main.svg", "/tmp/x/sub/alu.svg", "sub/alu.svg"},        // absolute paths
      {"./out//main.svg", "out/alu.svg", "alu.svg"},                   // the same folder written two ways
      {"out/main.svg", "out/a b#1%.svg", "a%20b%231%25.svg"},          // escaped bytes
      {"out/main.svg", "out/\xC3\xA9t\xC3\xA9.svg", "%C3%A9t%C3%A9.svg"},  // UTF-8, byte by byte
      {"out/main.svg", "out/c:d.svg", "c%3Ad.svg"},                    // no scheme
      {"out/main.svg", "out/main.svg", "main.svg"},                    // a circuit that holds itself
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    EXPECT_EQ(relativeAddress(c.from, c.to), c.address);
  }
}

const std::string kExamples = std::string(VELVIS_SOURCE_DIR) + "/examples";

// The links of an SVG: each href, and the title beside it, in order.
std::vector<std::pair<std::string, std::string>> svgLinks(const std::string& svg) {
  static const std::regex link("<a xlink:href=\"([^\"]*)\"><title>([^<]*)</title>");
  std::vector<std::pair<std::string, std::string>> links;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), link); it != std::sregex_iterator(); ++it) {
    links.push_back({(*it)[1], (*it)[2]});
  }
  return links;
}

// The names of the circuits of this file that a circuit places, one per instance.
std::vector<std::string> placedNames(const ModelFile& file, const ModelCircuit& circuit) {
  std::vector<std::string> names;
  for (const ModelComponent& component : circuit.components) {
    if (!component.lib.empty()) continue;
    for (const ModelCircuit& other : file.circuits) {
      if (other.name == component.name) {
        names.emplace_back(component.name);
        break;
      }
    }
  }
  return names;
}

// Every instance of a circuit in an SVG of --all is one link, to the file
// of that circuit's picture, by a path relative to the picture that links;
// the links draw nothing, in either style. Catches an instance without a
// link, a link to a path that was not written, and a link box that shows in
// the picture (in the classic style, the document's stroke around it).
TEST(AllPictureLinks, EveryInstanceLinksToItsCircuitsPicture) {
  SKIP_WITHOUT_SVG_TOOLS();
  const std::string folder = process::temporaryPath("links");
  std::remove(folder.c_str());
  for (const char* style : {"editor", "classic"}) {
    for (const char* example : {"processor.circ", "computer.circ"}) {
      SCOPED_TRACE(std::string(style) + " " + example);
      const std::string file = kExamples + "/" + example;
      ModelFile model;
      int fileErrno = 0;
      ModelRequest request;
      request.detail = ModelDetail::AllCircuits;
      ASSERT_NE(readModelFromFile(file.c_str(), request, model, fileErrno), ModelReadOutcome::Unreadable);
      mkdir(folder.c_str(), 0755);
      for (const ModelCircuit& circuit : model.circuits) mkdir((folder + "/" + circuit.name).c_str(), 0755);
      for (const char* kind : {"svg", "png"}) {
        const process::Outcome run = process::runVelvis({"--style", style, "--screen", "fit", "--all", "--snapshot",
                                                         folder + "/%c/picture." + kind, file});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
      }
      for (const ModelCircuit& circuit : model.circuits) {
        SCOPED_TRACE(circuit.name);
        const std::string base = folder + "/" + circuit.name + "/picture";
        const auto links = svgLinks(process::readWholeFile(base + ".svg"));
        const std::vector<std::string> placed = placedNames(model, circuit);
        ASSERT_EQ(links.size(), placed.size());
        for (std::size_t i = 0; i < links.size(); ++i) {
          EXPECT_EQ(links[i].second, placed[i]);
          EXPECT_EQ(links[i].first, "../" + placed[i] + "/picture.svg");
        }
        EXPECT_TRUE(svgcheck::wellFormed(base + ".svg"));
        if (std::string(style) == "classic") {
          EXPECT_TRUE(svgcheck::svgDrawsPicture(base + ".svg", svgcheck::decodePng(base + ".png")));
          continue;
        }
        ASSERT_EQ(svgcheck::runTool({"rsvg-convert", "-o", base + ".svg.png", base + ".svg"}), 0);
        EXPECT_TRUE(rgb::sameWithinAntialiasing(rgb::decodePngBytes(process::readWholeFile(base + ".svg.png")),
                                                rgb::decodePngBytes(process::readWholeFile(base + ".png"))));
      }
      std::filesystem::remove_all(folder);
    }
  }
}

// The SVG of one circuit alone links nowhere: there is no picture to lead to.
TEST(AllPictureLinks, OneCircuitAloneHasNoLinks) {
  const std::string out = process::temporaryPath("alone") + ".svg";
  for (const char* style : {"editor", "classic"}) {
    SCOPED_TRACE(style);
    const process::Outcome run =
        process::runVelvis({"--style", style, "--snapshot", out, kExamples + "/processor.circ", "main"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_TRUE(svgLinks(process::readWholeFile(out)).empty());
  }
  std::remove(out.c_str());
}

// The classic pictures are named by the circuits' names as the line reader
// gives them, escapes and all: a link by the name read as XML led to no file.
TEST(AllPictureLinks, ClassicLinksReachCircuitsOfEscapedNames) {
  const std::string folder = process::temporaryPath("escaped");
  std::remove(folder.c_str());
  std::filesystem::create_directory(folder);
  const std::string file = folder + "/e.circ";
  std::ofstream(file) << "<?xml version=\"1.0\"?>\n<project version=\"1.0\"><main name=\"a&amp;b\"/>\n"
                         "<circuit name=\"a&amp;b\"><comp loc=\"(200,100)\" name=\"x&lt;y\"/></circuit>\n"
                         "<circuit name=\"x&lt;y\"><wire from=\"(10,10)\" to=\"(50,10)\"/></circuit>\n</project>\n";
  const process::Outcome run = process::runVelvis({"--all", "--snapshot", folder + "/%c.svg", file});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const auto links = svgLinks(process::readWholeFile(folder + "/a_amp_b.svg"));
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].first, "x_lt_y.svg");
  EXPECT_EQ(links[0].second, "x&lt;y");
  EXPECT_TRUE(std::filesystem::exists(folder + "/" + links[0].first));
  std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

// The pixels of page `page` of a PDF, rasterised by poppler's cairo back end
// at 72 dpi (one pixel a point), which shows an image at 1:1 without smoothing.
rgb::RgbImage pdfPage(const std::string& pdf, int page) {
  const std::string out = process::temporaryPath("pdf-page");
  const std::string number = std::to_string(page);
  EXPECT_EQ(svgcheck::runTool({"pdftocairo", "-r", "72", "-f", number, "-l", number, "-png", "-singlefile", pdf, out}),
            0);
  const rgb::RgbImage image = rgb::decodePngBytes(process::readWholeFile(out + ".png"));
  std::remove(out.c_str());
  std::remove((out + ".png").c_str());
  return image;
}

// Each page of the book is the picture of its circuit: in the editor style
// the PDF of that circuit alone, in the classic style its PNG, pixel for
// pixel. Catches a page of another circuit, view or size, and a classic
// screen smoothed or shifted on its page.
TEST(PictureBook, EachPageIsItsCircuitsPicture) {
  if (svgcheck::runTool({"pdftocairo", "-v"}) != 0) GTEST_SKIP() << "pdftocairo is not installed (Debian: poppler-utils)";
  const std::string file = kExamples + "/processor.circ";
  const std::string base = process::temporaryPath("book");
  for (const char* style : {"editor", "classic"}) {
    SCOPED_TRACE(style);
    const process::Outcome book =
        process::runVelvis({"--style", style, "--screen", "fit", "--all", "--snapshot", base + ".pdf", file});
    ASSERT_EQ(book.exitStatus, 0) << book.err;
    const std::vector<std::string> names = {"main", "alu4", "zero4"};
    for (std::size_t page = 0; page < names.size(); ++page) {
      SCOPED_TRACE(names[page]);
      const bool editor = std::string(style) == "editor";
      const std::string single = base + (editor ? "-single.pdf" : "-single.png");
      const process::Outcome run =
          process::runVelvis({"--style", style, "--screen", "fit", "--snapshot", single, file, names[page]});
      ASSERT_EQ(run.exitStatus, 0) << run.err;
      const rgb::RgbImage drawn = pdfPage(base + ".pdf", static_cast<int>(page) + 1);
      const rgb::RgbImage alone = editor ? pdfPage(single, 1) : rgb::decodePngBytes(process::readWholeFile(single));
      ASSERT_TRUE(drawn.decoded && alone.decoded);
      EXPECT_EQ(drawn.width, alone.width);
      EXPECT_EQ(drawn.height, alone.height);
      EXPECT_TRUE(drawn.pixels == alone.pixels);
    }
  }
  for (const char* suffix : {"", ".pdf", "-single.pdf", "-single.png"}) std::remove((base + suffix).c_str());
}

// The 640 x 350 classic screen is a 640 x 480 page, its 4:3 look, as its SVG
// is declared; other sizes have square pixels. The book's options are
// checked as --all's. Catches a squashed page, and a book asked for where it
// is not written yet.
TEST(PictureBook, PageSizesAndRefusals) {
  const std::string file = kExamples + "/processor.circ";
  const std::string book = process::temporaryPath("book-size") + ".pdf";
  const process::Outcome run = process::runVelvis({"--all", "--snapshot", book, file});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  if (svgcheck::runTool({"pdfinfo", "-v"}) == 0) {
    const process::Outcome shown = process::runVelvis({book}, "", "/usr/bin/pdfinfo");
    EXPECT_NE(shown.out.find("640 x 480 pts"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("Pages:           3"), std::string::npos) << shown.out;
  }
  struct Case {
    std::vector<std::string> arguments;
    const char* said;
  };
  const Case kCases[] = {
      {{"--snapshot", book, file, "main"}, "the classic style writes PNG and SVG pictures only"},
      {{"--diff", "--all", "--format", "json", "--snapshot", book, file, file}, "names each circuit's picture"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.said);
    const process::Outcome refused = process::runVelvis(c.arguments);
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_NE(refused.err.find(c.said), std::string::npos) << refused.err;
  }
  std::remove(book.c_str());
}

}  // namespace
