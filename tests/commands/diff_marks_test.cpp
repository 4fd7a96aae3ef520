// The marks over a comparison's overlay: which change gets which mark,
// and where the raster draws them.

#include <gtest/gtest.h>

#include <string>

#include "commands/diff_marks.h"
#include "graphics/overlay.h"
#include "model/model_reader.h"

namespace {

std::string project(const std::string& body) {
  return "<?xml version=\"1.0\"?>\n<project source=\"2.7.1\" version=\"1.0\">\n"
         "  <lib desc=\"#Wiring\" name=\"0\"/>\n  <lib desc=\"#Gates\" name=\"1\"/>\n"
         "  <circuit name=\"main\">\n" + body + "  </circuit>\n</project>\n";
}

std::string gate(int x, int y, const char* label = nullptr) {
  std::string text = "    <comp lib=\"1\" loc=\"(" + std::to_string(x) + "," + std::to_string(y) + ")\" name=\"AND Gate\"";
  if (!label) return text + "/>\n";
  return text + ">\n      <a name=\"label\" val=\"" + label + "\"/>\n    </comp>\n";
}

std::string wire(int x0, int y0, int x1, int y1) {
  return "    <wire from=\"(" + std::to_string(x0) + "," + std::to_string(y0) + ")\" to=\"(" + std::to_string(x1) + "," +
         std::to_string(y1) + ")\"/>\n";
}

DiffMarks marksBetween(const std::string& older, const std::string& newer) {
  ModelFile files[2];
  const std::string texts[2] = {project(older), project(newer)};
  ModelRequest request;
  request.circuitName = "main";
  for (int i = 0; i < 2; ++i) readModelFromBytes(texts[i].data(), texts[i].size(), request, files[i]);
  const ModelCircuit* circuits[2] = {selectedCircuit(files[0]), selectedCircuit(files[1])};
  return diffMarksOf(compareCircuitModels(files[0], circuits[0], files[1], circuits[1]), files[0], circuits[0],
                     files[1], circuits[1]);
}

// Each kind of change and its marks. Catches a moved component without
// its line, a changed one not boxed, or a short wire lost in a large
// picture without a ring (and a long one ringed for nothing).
TEST(DiffMarks, EachChangeItsMark) {
  struct Case {
    const char* what;
    std::string older, newer;
    std::size_t boxes, lines, rings;
  };
  const Case kCases[] = {
      {"nothing", gate(100, 100), gate(100, 100), 0, 0, 0},
      {"moved", gate(100, 100), gate(200, 150), 1, 1, 0},
      {"changed", gate(100, 100, "R"), gate(100, 100, "R-type"), 1, 0, 0},
      {"moved and changed", gate(100, 100, "R"), gate(200, 100, "R-type"), 2, 1, 0},
      {"a short wire added", "", wire(10, 10, 20, 10), 0, 0, 1},
      {"a long wire removed", wire(10, 10, 300, 10), "", 0, 0, 0},
      {"a gate added, large enough to be seen", "", gate(100, 100), 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const DiffMarks marks = marksBetween(c.older, c.newer);
    EXPECT_EQ(marks.boxes.size(), c.boxes);
    EXPECT_EQ(marks.lines.size(), c.lines);
    EXPECT_EQ(marks.rings.size(), c.rings);
  }
}

// The box stands off the component's bounds and the line joins the two
// places, in the picture's pixels from its origin; nothing is drawn past
// the edges. Catches marks drawn in file units on a scrolled picture.
TEST(DiffMarks, DrawnWhereTheViewShowsThem) {
  DiffMarks marks;
  marks.boxes.push_back({20, 30, 60, 50});
  marks.lines.push_back({{20, 80}, {70, 80}});
  Surface overlay;
  ASSERT_TRUE(initgraph(overlay, {100, 100}));
  setfillstyle(overlay, 1, 15);
  bar(overlay, 0, 0, 99, 99);
  drawDiffMarks(overlay, marks, {10, 20, 1}, kRedGreenColours.marks);
  EXPECT_EQ(pixelAt(overlay, 10, 10), kRedGreenColours.marks);  // the box's corner, (20, 30) less the origin
  EXPECT_EQ(pixelAt(overlay, 11, 11), kRedGreenColours.marks);  // two pixels wide
  EXPECT_EQ(pixelAt(overlay, 12, 12), 15);
  EXPECT_EQ(pixelAt(overlay, 50, 30), kRedGreenColours.marks);  // the far corner
  EXPECT_EQ(pixelAt(overlay, 35, 60), kRedGreenColours.marks);  // the line, (45, 80) less the origin
  EXPECT_EQ(pixelAt(overlay, 35, 61), kRedGreenColours.marks);
  EXPECT_EQ(pixelAt(overlay, 35, 62), 15);
  EXPECT_EQ(pixelAt(overlay, 70, 60), 15);  // past the line's end
}

}  // namespace
