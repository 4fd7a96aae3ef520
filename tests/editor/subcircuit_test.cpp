#include "editor/subcircuit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/component_attributes.h"
#include "support/editor_fixture.h"

namespace {

struct PinSpec {
  int x, y;
  const char* facing = "east";
  bool output = false;
  int width = 1;
};

std::string pinText(const PinSpec& pin) {
  std::string text = "<comp lib=\"0\" loc=\"(" + std::to_string(pin.x) + "," + std::to_string(pin.y) + ")\" name=\"Pin\">";
  if (std::string_view(pin.facing) != "east") text += "<a name=\"facing\" val=\"" + std::string(pin.facing) + "\"/>";
  if (pin.output) text += "<a name=\"output\" val=\"true\"/>";
  if (pin.width != 1) text += "<a name=\"width\" val=\"" + std::to_string(pin.width) + "\"/>";
  return text + "</comp>\n";
}

std::string circuitText(const std::string& name, const std::vector<PinSpec>& pins, std::string_view appearance = {}) {
  std::string text = "  <circuit name=\"" + name + "\">\n";
  for (const PinSpec& pin : pins) text += pinText(pin);
  text += appearance;
  return text + "  </circuit>\n";
}

// The definitions of the measuring runs (/work/editor-lab cases of the
// subcircuit layout): west inputs, east outputs, north and south pins.
std::vector<PinSpec> westInputs(int count, int x = 100, int y = 100) {
  std::vector<PinSpec> pins;
  for (int i = 0; i < count; ++i) pins.push_back({x, y + 20 * i});
  return pins;
}
std::vector<PinSpec> eastOutputs(int count, int y = 100) {
  std::vector<PinSpec> pins;
  for (int i = 0; i < count; ++i) pins.push_back({400, y + 20 * i, "west", true});
  return pins;
}
std::vector<PinSpec> northPins(int count) {
  std::vector<PinSpec> pins;
  for (int i = 0; i < count; ++i) pins.push_back({100 + 20 * i, 50, "south"});
  return pins;
}
std::vector<PinSpec> southPins(int count) {
  std::vector<PinSpec> pins;
  for (int i = 0; i < count; ++i) pins.push_back({100 + 20 * i, 350, "north", true});
  return pins;
}
std::vector<PinSpec> joined(std::initializer_list<std::vector<PinSpec>> parts) {
  std::vector<PinSpec> pins;
  for (const auto& part : parts) pins.insert(pins.end(), part.begin(), part.end());
  return pins;
}

struct InstanceCase {
  const char* name;
  std::vector<PinSpec> pins;
  const char* attributes;  // the instance's <a> elements
  Box bounds;              // the editor's bounds relative to the location
};

// Editor bounds measured with measure.py (editor exports, tl/br files) of an
// instance at (300,300) of each definition; the names are those of the runs.
std::vector<InstanceCase> measuredInstances() {
  std::vector<InstanceCase> cases = {
      {"dW1", joined({westInputs(1), eastOutputs(1)}), "", {-31, -16, 1, 16}},
      {"dW2", joined({westInputs(2), eastOutputs(1)}), "", {-31, -11, 1, 21}},
      {"dW3", joined({westInputs(3), eastOutputs(1)}), "", {-31, -16, 1, 16}},
      {"dW4", joined({westInputs(4), eastOutputs(1)}), "", {-31, -16, 1, 26}},
      {"dW5", joined({westInputs(5), eastOutputs(1)}), "", {-31, -26, 1, 26}},
      {"dW6", joined({westInputs(6), eastOutputs(1)}), "", {-31, -26, 1, 36}},
      {"dW7", joined({westInputs(7), eastOutputs(1)}), "", {-31, -36, 1, 36}},
      {"dW8", joined({westInputs(8), eastOutputs(1)}), "", {-31, -36, 1, 46}},
      {"dE2", joined({westInputs(1), eastOutputs(2)}), "", {-31, -11, 1, 21}},
      {"dE3", joined({westInputs(1), eastOutputs(3)}), "", {-31, -6, 1, 26}},
      {"dE5", joined({westInputs(1), eastOutputs(5)}), "", {-31, -6, 1, 46}},
      {"dE8", joined({westInputs(1), eastOutputs(8)}), "", {-31, -6, 1, 76}},
      {"dN1", joined({northPins(1), westInputs(1, 100, 150), eastOutputs(1, 150)}), "", {-31, -11, 1, 21}},
      {"dN3", joined({northPins(3), westInputs(1, 100, 150), eastOutputs(1, 150)}), "", {-41, -11, 1, 21}},
      {"dN5", joined({northPins(5), westInputs(1, 100, 150), eastOutputs(1, 150)}), "", {-61, -11, 1, 21}},
      {"dN8", joined({northPins(8), westInputs(1, 100, 150), eastOutputs(1, 150)}), "", {-91, -11, 1, 21}},
      {"dS2", joined({southPins(2), westInputs(1, 50, 150), eastOutputs(1, 150)}), "", {-31, -11, 1, 21}},
      {"dS4", joined({southPins(4), westInputs(1, 50, 150), eastOutputs(1, 150)}), "", {-51, -11, 1, 21}},
      {"dNoEast", westInputs(2, 100, 100), "", {-1, -11, 31, 21}},
      {"dOnlyNorth", {{100, 50, "south"}, {150, 50, "south"}}, "", {-11, -1, 21, 31}},
      {"dOutEast", {{100, 100}, {100, 150, "east", true}, {400, 100, "west", true}}, "", {-31, -11, 1, 21}},
      {"dW2E5", joined({{{100, 100}, {100, 150}}, eastOutputs(5)}), "", {-31, -6, 1, 46}},
      {"dN5W1", joined({northPins(5), {{100, 150}}}), "", {-11, -1, 51, 31}},
      {"dS2W1", {{100, 350, "north", true}, {150, 350, "north", true}, {50, 150}}, "", {-1, -11, 31, 21}},
      {"dN1S1", {{100, 50, "south"}, {100, 350, "north", true}}, "", {-16, -1, 16, 31}},
      {"dS3", southPins(3), "", {-6, -31, 26, 1}},
      {"dW1N2S3", joined({{{50, 150}}, northPins(2), southPins(3)}), "", {-11, -1, 31, 31}},
      {"dE3N4", joined({eastOutputs(3), northPins(4)}), "", {-51, -11, 1, 31}},
      {"dE1_only", eastOutputs(1), "", {-31, -16, 1, 16}},
      {"dW1_only", westInputs(1), "", {-1, -16, 31, 16}},
      {"dNone (no pin)", {}, "", {-1, -1, 31, 31}},
  };
  const std::vector<PinSpec> all = joined({westInputs(3, 100, 100), {{400, 100, "west", true}, {400, 150, "west", true}},
                                           {{200, 50, "south"}, {250, 50, "south"}},
                                           {{200, 350, "north", true}, {250, 350, "north", true}}});
  const std::vector<PinSpec> w3 = joined({westInputs(3), eastOutputs(1)});
  const std::vector<PinSpec> w2 = joined({westInputs(2), eastOutputs(1)});
  const auto facing = [](const char* f) { return std::string("<a name=\"facing\" val=\"") + f + "\"/>"; };
  static std::vector<std::string> texts;  // the attribute texts outlive the cases
  texts = {facing("west"), facing("north"), facing("south")};
  const std::vector<InstanceCase> turned = {
      {"dAll", all, "", {-31, -11, 1, 31}},
      {"dAll west", all, texts[0].c_str(), {-1, -31, 31, 11}},
      {"dAll north", all, texts[1].c_str(), {-11, -1, 31, 31}},
      {"dAll south", all, texts[2].c_str(), {-31, -31, 11, 1}},
      {"dW3 west", w3, texts[0].c_str(), {-1, -16, 31, 16}},
      {"dW3 north", w3, texts[1].c_str(), {-16, -1, 16, 31}},
      {"dW3 south", w3, texts[2].c_str(), {-16, -31, 16, 1}},
      {"label north (default)", w2, "<a name=\"label\" val=\"HIxg\"/>", {-31, -25, 1, 21}},
      {"label south", w2, "<a name=\"label\" val=\"HIxg\"/><a name=\"labelloc\" val=\"south\"/>", {-31, -11, 1, 38}},
      {"label east", w2, "<a name=\"label\" val=\"HIxg\"/><a name=\"labelloc\" val=\"east\"/>", {-31, -11, 29, 21}},
      {"label west", w2, "<a name=\"label\" val=\"HIxg\"/><a name=\"labelloc\" val=\"west\"/>", {-59, -11, 1, 21}},
      {"facing north, label south", w2,
       "<a name=\"facing\" val=\"north\"/><a name=\"label\" val=\"HIxg\"/><a name=\"labelloc\" val=\"south\"/>",
       {-11, -1, 21, 48}},
      {"facing north, label west", w2,
       "<a name=\"facing\" val=\"north\"/><a name=\"label\" val=\"HIxg\"/><a name=\"labelloc\" val=\"west\"/>",
       {-39, -1, 21, 31}},
  };
  cases.insert(cases.end(), turned.begin(), turned.end());
  return cases;
}

SingleComponent instanceOf(const std::string& definition, std::string_view attributes, Drawing& drawing,
                           ComponentGeometry& geometry) {
  SingleComponent single;
  single.file = editorModel("<comp loc=\"(300,300)\" name=\"d\">" + std::string(attributes) + "</comp>", definition);
  const ModelCircuit* circuit = selectedCircuit(single.file);
  const ModelCircuit* defined = findCircuit(single.file, "d");
  EXPECT_TRUE(circuit != nullptr && defined != nullptr && circuit->components.size() == 1);
  if (circuit == nullptr || defined == nullptr || circuit->components.empty()) return single;
  drawSubcircuit(*defined, circuit->components.front(), drawing);
  geometry = subcircuitGeometry(*defined, circuit->components.front());
  single.pixels = renderAround(drawing, {300, 300});
  return single;
}

void expectBox(Box actual, Box expected) {
  EXPECT_EQ(actual.x0, expected.x0);
  EXPECT_EQ(actual.y0, expected.y0);
  EXPECT_EQ(actual.x1, expected.x1);
  EXPECT_EQ(actual.y1, expected.y1);
}

Box relative(Box box) { return {box.x0 - 300, box.y0 - 300, box.x1 - 300, box.y1 - 300}; }

// Catches a wrong size rule, pin offset or choice of the location's pin in
// the default appearance (the bounds move with each), and labels placed off.
TEST(DefaultAppearance, BoundsAsTheEditorMeasures) {
  for (const InstanceCase& c : measuredInstances()) {
    SCOPED_TRACE(c.name);
    Drawing drawing;
    ComponentGeometry geometry;
    instanceOf(circuitText("d", c.pins), c.attributes, drawing, geometry);
    expectBox(relative(geometry.bounds), c.bounds);
  }
}

// Catches pins placed on the wrong side or out of order: the port marks of
// dAll as the editor's picture shows them, with the definition's widths.
TEST(DefaultAppearance, PortsOfPinsOnAllFourSides) {
  const std::vector<PinSpec> pins = {{100, 100}, {100, 150, "east", false, 8}, {100, 200}, {400, 100, "west", true},
                                     {400, 150, "west", true}, {200, 50, "south"}, {250, 50, "south"},
                                     {200, 350, "north", true}, {250, 350, "north", true}};
  Drawing drawing;
  ComponentGeometry geometry;
  instanceOf(circuitText("d", pins), "", drawing, geometry);
  const FilePoint expected[] = {{270, 300}, {270, 310}, {270, 320}, {300, 300}, {300, 310},
                                {280, 290}, {290, 290}, {280, 330}, {290, 330}};
  ASSERT_EQ(geometry.ports.size(), std::size(expected));
  for (std::size_t i = 0; i < geometry.ports.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(geometry.ports[i].at.x, expected[i].x);
    EXPECT_EQ(geometry.ports[i].at.y, expected[i].y);
    EXPECT_EQ(geometry.ports[i].width, i == 1 ? 8 : 1);
  }
}

// Catches a port mark of another shape or place: the west edge of dW1's box
// about its pin and the east edge about the location, as the editor draws them
// (measured: editor export of i_dW1, rows y-2..y+2, columns x-3..x+2).
TEST(DefaultAppearance, PortMarksPixelForPixel) {
  Drawing drawing;
  ComponentGeometry geometry;
  const SingleComponent single = instanceOf(circuitText("d", joined({westInputs(1), eastOutputs(1)})), "", drawing, geometry);
  const char* const kMark[] = {
      "..##..",
      "..###.",
      ".####.",
      "..###.",
      "..##..",
  };
  for (const int edge : {270, 300}) {
    for (int row = 0; row < 5; ++row) {
      for (int column = 0; column < 6; ++column) {
        SCOPED_TRACE(testing::Message() << "edge " << edge << " row " << row << " column " << column);
        const int x = edge + column - 3, y = 298 + row;
        EXPECT_EQ(single.pixels.inked(x, y), kMark[row][column] == '#');
      }
    }
  }
}

// Catches the grey notch drawn elsewhere or another colour: it stays within
// 1 pixel of the editor's (measured: i_dW1, columns x-20..x-11, rows y-14..y-9).
TEST(DefaultAppearance, GreyNotchAtTheTopMiddle) {
  Drawing drawing;
  ComponentGeometry geometry;
  const SingleComponent single = instanceOf(circuitText("d", joined({westInputs(1), eastOutputs(1)})), "", drawing, geometry);
  Box grey = kEmptyBox;
  for (int y = 280; y < 300; ++y) {
    for (int x = 270; x < 300; ++x) {
      const std::size_t at = static_cast<std::size_t>(y - single.pixels.view.originY) * single.pixels.view.width +
                             (x - static_cast<int>(single.pixels.view.originX));
      if ((single.pixels.argb[at] & 0xFFFFFF) == 0x808080) grey = unitedBox(grey, {double(x), double(y), double(x), double(y)});
    }
  }
  EXPECT_NEAR(grey.x0 - 300, -20, 1);
  EXPECT_NEAR(grey.x1 - 300, -11, 1);
  EXPECT_EQ(grey.y0 - 300, -14);
  EXPECT_EQ(grey.y1 - 300, -9);
}

const char kAppearance[] =
    "<appear>\n"
    "<rect fill=\"none\" height=\"40\" stroke=\"#000000\" stroke-width=\"2\" width=\"40\" x=\"50\" y=\"50\"/>\n"
    "<text font-family=\"SansSerif\" font-size=\"12\" text-anchor=\"middle\" x=\"70\" y=\"74\">AB</text>\n"
    "<circ-port height=\"8\" pin=\"100,100\" width=\"8\" x=\"46\" y=\"56\"/>\n"
    "<circ-port height=\"8\" pin=\"100,150\" width=\"8\" x=\"46\" y=\"76\"/>\n"
    "<circ-port height=\"10\" pin=\"300,120\" width=\"10\" x=\"85\" y=\"65\"/>\n"
    "<circ-anchor facing=\"ANCHOR\" height=\"6\" width=\"6\" x=\"87\" y=\"67\"/>\n"
    "</appear>\n";

std::string appearanceCircuit(std::string_view anchorFacing) {
  std::string appearance = kAppearance;
  appearance.replace(appearance.find("ANCHOR"), 6, anchorFacing);
  return circuitText("d", {{100, 100}, {100, 150, "east", false, 8}, {300, 120, "west", true}}, appearance);
}

// Catches an appearance placed off its anchor, turned the wrong way (the
// instance's facing against the anchor's), or its label beside the wrong box
// (measured: editor exports of i_app1 and i_app3 and their facings).
TEST(CustomAppearance, BoundsAsTheEditorMeasures) {
  struct Case {
    const char* name;
    const char* anchor;
    const char* attributes;
    Box bounds;
  };
  const Case kCases[] = {
      {"app1", "east", "", {-41, -21, 1, 21}},
      {"app1 west", "east", "<a name=\"facing\" val=\"west\"/>", {-1, -21, 41, 21}},
      {"app1 north", "east", "<a name=\"facing\" val=\"north\"/>", {-21, -1, 21, 41}},
      {"app1 south", "east", "<a name=\"facing\" val=\"south\"/>", {-21, -41, 21, 1}},
      {"app1 label", "east", "<a name=\"label\" val=\"HIxg\"/>", {-41, -35, 1, 21}},
      {"app1 label south", "east", "<a name=\"label\" val=\"HIxg\"/><a name=\"labelloc\" val=\"south\"/>", {-41, -21, 1, 38}},
      {"anchor north, instance east", "north", "", {-21, -41, 21, 1}},
      {"anchor north, instance north", "north", "<a name=\"facing\" val=\"north\"/>", {-41, -21, 1, 21}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Drawing drawing;
    ComponentGeometry geometry;
    instanceOf(appearanceCircuit(c.anchor), c.attributes, drawing, geometry);
    expectBox(relative(geometry.bounds), c.bounds);
  }
}

// Catches ports taken from the anchor rather than each circ-port, or
// without the width of the pin that they name.
TEST(CustomAppearance, PortsAtTheCircPortsWithThePinsWidths) {
  Drawing drawing;
  ComponentGeometry geometry;
  const SingleComponent single = instanceOf(appearanceCircuit("east"), "", drawing, geometry);
  ASSERT_EQ(geometry.ports.size(), 3u);
  const FilePoint expected[] = {{260, 290}, {260, 310}, {300, 300}};
  const int widths[] = {1, 8, 1};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(geometry.ports[i].at.x, expected[i].x);
    EXPECT_EQ(geometry.ports[i].at.y, expected[i].y);
    EXPECT_EQ(geometry.ports[i].width, widths[i]);
  }
  // measured: i_app1, the ink box equals the editor's (the marks reach 2 past the west edge)
  expectBox(relative(inkBox(single.pixels)), {-42, -21, 1, 20});
}

}  // namespace

namespace {

// Catches the circuit's own label (`clabel`) left out of the default box
// (measured: corpus 8bit-processor, instr_counter's "IC" in the middle of its box).
TEST(DefaultAppearance, CircuitLabelInTheMiddle) {
  std::string definition = circuitText("d", joined({westInputs(1), eastOutputs(1)}));
  definition.insert(definition.find('\n') + 1, "<a name=\"clabel\" val=\"IC\"/><a name=\"clabelup\" val=\"north\"/>\n");
  Drawing drawing;
  ComponentGeometry geometry;
  instanceOf(definition, "", drawing, geometry);
  const DrawText* label = nullptr;
  for (const DrawItem& item : drawing.items) {
    if (const auto* text = std::get_if<DrawText>(&item); text && text->text == "IC") label = text;
  }
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->x, 285);  // the middle of the box (-30,-15)-(0,15)
  EXPECT_EQ(label->y, 300);
  EXPECT_EQ(label->h, HAlign::Centre);
  EXPECT_EQ(label->v, VAlign::Middle);
  expectBox(relative(geometry.bounds), {-31, -16, 1, 16});
}

}  // namespace

namespace {

// Catches an undefined conversion of a port past the 32-bit range: it wraps
// modulo 2^32 as the file's coordinates do.
TEST(DefaultAppearance, PortsPastTheRangeWrap) {
  ModelFile file = editorModel("<comp loc=\"(2147483640,0)\" name=\"d\"><a name=\"facing\" val=\"west\"/></comp>",
                               circuitText("d", joined({westInputs(1), eastOutputs(1)})));
  const ModelCircuit* circuit = selectedCircuit(file);
  ASSERT_TRUE(circuit != nullptr && circuit->components.size() == 1);
  const ComponentGeometry geometry = subcircuitGeometry(*findCircuit(file, "d"), circuit->components.front());
  ASSERT_EQ(geometry.ports.size(), 2u);
  EXPECT_EQ(geometry.ports[0].at.x, -2147483626);  // 2147483640 + 30, wrapped
  EXPECT_EQ(geometry.ports[1].at.x, 2147483640);
}

}  // namespace

namespace {

// Catches the circuit's own label left out of a custom appearance (measured:
// corpus ungood-logisim-cpu, counter_4bit's "CNT" in the middle of its rect).
TEST(CustomAppearance, CircuitLabelInTheMiddleOfTheShapes) {
  std::string definition = appearanceCircuit("east");
  definition.insert(definition.find('\n') + 1, "<a name=\"clabel\" val=\"CNT\"/>\n");
  Drawing drawing;
  ComponentGeometry geometry;
  instanceOf(definition, "", drawing, geometry);
  const DrawText* label = nullptr;
  for (const DrawItem& item : drawing.items) {
    if (const auto* text = std::get_if<DrawText>(&item); text && text->text == "CNT") label = text;
  }
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->x, 280);  // the middle of the rect (-40,-20)-(0,20)
  EXPECT_EQ(label->y, 300);
}

}  // namespace
