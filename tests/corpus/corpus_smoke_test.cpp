// Every circuit of every real circuit file in the corpus, listed and then drawn
// at two scroll positions: each run must end with 0, and a circuit that has a
// wire wholly on the screen must leave some ink there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/changed_corpus.h"
#include "support/picture.h"
#include "support/svg_check.h"
#include "support/viewer_fixture.h"

namespace {

namespace fs = std::filesystem;

struct ScrollCase {
  const char* keys;
  int scrollX, scrollY;
};

std::string repeated(const char* entry, int times) {
  std::string list;
  for (int i = 0; i < times; ++i) list += (i ? "," : "") + std::string(entry);
  return list;
}

const std::string kScrollKeys = repeated("right,down", 10);
const ScrollCase kScrolls[] = {{"", 0, 0}, {kScrollKeys.c_str(), 100, 100}};

using changed_corpus::corpusFiles;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The text after `name="` up to the next quote, as the viewer matches it; empty without one.
std::string nameIn(const std::string& line) {
  std::size_t start = line.find("name=\"");
  if (start == std::string::npos) return "";
  start += 6;
  return line.substr(start, line.find('"', start) - start);
}

// The circuit names from the listing's header lines, first appearance first.
std::vector<std::string> listedCircuits(const std::string& output) {
  std::vector<std::string> names;
  std::vector<std::string> lines = linesOf(output);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string name = nameIn(lines[i]);
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

struct Point {
  long x, y;
};

bool readPoint(const std::string& line, const char* marker, Point& point) {
  std::size_t at = line.find(marker);
  return at != std::string::npos && std::sscanf(line.c_str() + at + std::strlen(marker), "%ld,%ld", &point.x, &point.y) == 2;
}

// Well inside the screen, so that no bound of the wire cull can leave it out.
bool wellOnScreen(Point p, const ScrollCase& scroll) {
  const long x = p.x - scroll.scrollX, y = p.y - scroll.scrollY;
  return x >= 0 && x < 639 && y >= 0 && y < 349;
}

// Whether the body of the first circuit of that name holds a wire with both
// ends on the screen at the scroll position, read from the file directly.
bool hasWireOnScreen(const std::vector<std::string>& lines, const std::string& circuit, const ScrollCase& scroll) {
  bool inside = false;
  for (const std::string& line : lines) {
    if (!inside) {
      inside = line.find("<circuit") != std::string::npos && nameIn(line) == circuit;
      continue;
    }
    if (line.find("</circuit") != std::string::npos) return false;
    Point from{}, to{};
    if (line.find("<wire") != std::string::npos && readPoint(line, " from=\"(", from) &&
        readPoint(line, " to=\"(", to) && wellOnScreen(from, scroll) && wellOnScreen(to, scroll)) {
      return true;
    }
  }
  return false;
}

bool hasInk(const Surface& screen) { return !picture::allAre(screen, 15); }

std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void drawEveryCircuit(const fs::path& path) {
  const std::string file = path.string();
  fixture::RunResult listing = fixture::run(file, nullptr);
  ASSERT_EQ(listing.result, RunOutcome::Done);
  EXPECT_FALSE(listing.viewer->state.graphicsReady) << "listing opened the screen";
  const std::vector<std::string> circuits = listedCircuits(listing.viewer->output());
  EXPECT_FALSE(circuits.empty()) << "no circuit listed";
  const std::vector<std::string> lines = linesOf(readWhole(path));
  for (const std::string& circuit : circuits) {
    for (const ScrollCase& scroll : kScrolls) {
      SCOPED_TRACE(testing::Message() << path.filename().string() << ": circuit \"" << circuit << "\" at scroll ("
                                      << scroll.scrollX << ", " << scroll.scrollY << ")");
      fixture::RunResult run = fixture::run(file, circuit.c_str(), scroll.keys);
      EXPECT_EQ(run.result, RunOutcome::Done);
      EXPECT_EQ(run.viewer->state.schematic.view.scroll.x, scroll.scrollX);
      EXPECT_EQ(run.viewer->state.schematic.view.scroll.y, scroll.scrollY);
      if (hasWireOnScreen(lines, circuit, scroll)) {
        EXPECT_TRUE(hasInk(run.viewer->screen)) << "blank picture";
      }
    }
  }
}

// One test per corpus file, so that a crash or a hang names its file.
class CorpusFile : public testing::TestWithParam<fs::path> {};

// Catches crashes, hangs, failed runs and blank pictures on real circuit files.
TEST_P(CorpusFile, ListsAndDrawsEveryCircuit) { drawEveryCircuit(GetParam()); }

// Catches a real circuit whose SVG is not its picture or not well-formed XML.
TEST_P(CorpusFile, EveryCircuitDrawsAsItsSvg) {
  SKIP_WITHOUT_SVG_TOOLS();
  const std::string file = GetParam().string();
  fixture::RunResult listing = fixture::run(file, nullptr);
  ASSERT_EQ(listing.result, RunOutcome::Done);
  for (const std::string& circuit : listedCircuits(listing.viewer->output())) {
    for (const ScrollCase& scroll : kScrolls) {
      SCOPED_TRACE(testing::Message() << GetParam().filename().string() << ": circuit \"" << circuit
                                      << "\" at scroll (" << scroll.scrollX << ", " << scroll.scrollY << ")");
      EXPECT_TRUE(svgcheck::runDrawsAsSvg(file, circuit.c_str(), scroll.keys));
    }
  }
}

// Catches a fitted first picture whose SVG is not its PNG: shapes of the
// measuring screen left uncropped, missing, or moved by other than the origin;
// and the same after a redraw at the fitted size.
TEST_P(CorpusFile, EveryFittedCircuitDrawsAsItsSvg) {
  SKIP_WITHOUT_SVG_TOOLS();
  const std::string file = GetParam().string();
  fixture::RunResult listing = fixture::run(file, nullptr);
  ASSERT_EQ(listing.result, RunOutcome::Done);
  for (const std::string& circuit : listedCircuits(listing.viewer->output())) {
    for (const char* keys : {"", "space"}) {
      SCOPED_TRACE(testing::Message() << GetParam().filename().string() << ": circuit \"" << circuit
                                      << "\" fitted, keys \"" << keys << "\"");
      svgcheck::RecordedRun run = svgcheck::recordedRun(file, circuit.c_str(), keys, {}, true);
      if (run.result == RunOutcome::DoesNotFit) continue;  // too large: nothing is drawn
      ASSERT_EQ(run.result, RunOutcome::Done);
      EXPECT_TRUE(svgcheck::svgOfScreenDrawsIt(run.viewer->screen, *run.record, circuit.c_str()));
    }
  }
}

std::string testNameOf(const testing::TestParamInfo<fs::path>& info) {
  std::string name = info.param.stem().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusFile, testing::ValuesIn(corpusFiles()), testNameOf);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CorpusFile);

// Catches a corpus folder without circuit files; skipped where there is no corpus.
TEST(CorpusSmoke, FindsTheCorpus) {
  if (!fs::is_directory(VELVIS_CORPUS_DIR)) GTEST_SKIP() << "no corpus at " << VELVIS_CORPUS_DIR;
  EXPECT_FALSE(corpusFiles().empty()) << "no .circ file in " << VELVIS_CORPUS_DIR;
}

}  // namespace
