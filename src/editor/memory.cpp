/*
 * Works out the bounds, ports and printer-view drawing of the memory components. The table at the
 * end pairs a component's name with a draw function and a geometry function; both start from the
 * component's loc and read its attributes afresh, so no state passes between calls. A draw
 * function gets its port marks from the matching geometry function, which keeps marks and ports on
 * the same points. Box offsets, clock positions and attribute defaults are often written out in
 * both, so a change to one needs the same change in the other. Flip-flops, registers, counters and
 * Random add the label to their bounds; shift registers and memories return the bare box.
 */
#include <string>
#include <string_view>
#include <vector>

#include "editor/box_marks.h"
#include "editor/component_attributes.h"
#include "editor/component_rule.h"

// The Memory library as the editor draws it in printer view: boxes with a
// 2-pixel outline, port marks, clock triangles, black port letters and grey
// pin names, the label centred above. None of them turns: the library's
// components have no facing.

namespace {

// Offsets are in file units from the loc, with y growing downwards: (-40, -10, 0, 30) is a 40 x 40
// box whose east edge passes through the loc, 10 units below its top.
Box offsetBox(FilePoint loc, double x0, double y0, double x1, double y1) {
  return {loc.x + x0, loc.y + y0, loc.x + x1, loc.y + y1};
}

Point offsetPoint(FilePoint loc, double dx, double dy) { return {loc.x + dx, loc.y + dy}; }

// The label's box above `body`, drawn into `drawing` (a scratch drawing when
// only the bounds are wanted).
Box labelAbove(const ModelComponent& component, Box body, Drawing& drawing) {
  // The gap of 0 must match the one given to labelAnchorBeside in withLabelAbove, or the bounds
  // would no longer fit the label as drawn.
  return drawLabelBeside(component, body, LabelPlace::North, 0, drawing);
}

// Builds the geometry of a component whose label sits above its box. There are two ways to the
// label's bounds: from its anchor alone, or by really drawing it and keeping the box that comes
// back.
ComponentGeometry withLabelAbove(const ModelComponent& component, const EditorContext& context, Box body,
                                 std::vector<Port> ports) {
  // An empty label takes the drawing path below even when the context asks for label bounds.
  if (context.boundsLabels && !textAttribute(component, "label").empty()) {
    const Box label = labelBoundAt(component, labelAnchorBeside(body, LabelPlace::North, 0).at);
    return {unitedBox(body, wholeLabelBox(label)), std::move(ports), false};
  }
  // The scratch drawing is thrown away on return; the box from labelAbove is what counts, so the
  // bounds come from the same code that draws the label.
  Drawing scratch;
  return {unitedBox(body, wholeLabelBox(labelAbove(component, body, scratch))), std::move(ports)};
}

// The y offset is the text's baseline, whereas blackLetter takes the middle of the letter. Moving
// a text from one helper to the other therefore needs a new offset.
void greyName(Drawing& drawing, FilePoint loc, std::string_view text, double dx, double baseline, HAlign h) {
  drawBoxText(drawing, text, pinNameFont(), offsetPoint(loc, dx, baseline), h, VAlign::Baseline, kGrey);
}

// Centred vertically on dy, so a letter given its port's own dy lines up with that port.
void blackLetter(Drawing& drawing, FilePoint loc, std::string_view text, double dx, double dy, HAlign h) {
  drawBoxText(drawing, text, boxTextFont(), offsetPoint(loc, dx, dy), h, VAlign::Middle, kInk);
}

// ---- Flip-flops: a 40 x 40 box, Q at the loc, Q' 20 below; the inputs on
// the west edge, preset "1", enable "en" and clear "0" on the south edge.

struct FlipFlopKind {
  // Compared with the component's name, so it must be spelt exactly as in kMemoryRules.
  std::string_view name;
  std::string_view firstInput, secondInput;  // the letters at y and y+20 (empty: the clock's place)
  // Goes together with firstInput: a clock in the middle leaves the place at y free for a letter
  // and a port, while a clock at y takes that place, so firstInput is empty there.
  bool clockInMiddle;                         // the clock at y+10 (J-K, S-R) or at y (D, T)
};

constexpr FlipFlopKind kFlipFlops[] = {
    {"D Flip-Flop", "", "D", false},
    {"T Flip-Flop", "", "T", false},
    {"J-K Flip-Flop", "J", "K", true},
    {"S-R Flip-Flop", "S", "R", true},
};

// Finds the row by exact name; a name not in the table gets the first row, the D flip-flop. The
// reference points into a constant table and stays valid after the call.
const FlipFlopKind& flipFlopOf(const ModelComponent& component) {
  for (const FlipFlopKind& kind : kFlipFlops) {
    if (kind.name == component.name) return kind;
  }
  return kFlipFlops[0];
}

// The port order is Q, Q', the input at y if there is one, the input at y+20, the clock, then the
// three on the south edge. That makes 7 ports for D and T and 8 for J-K and S-R, so the clock's
// index differs between them.
std::vector<Port> flipFlopPorts(const ModelComponent& component) {
  const FilePoint loc = component.loc;
  const FlipFlopKind& kind = flipFlopOf(component);
  std::vector<Port> ports{portAt(loc, 0, 0, 1), portAt(loc, 0, 20, 1)};
  if (kind.clockInMiddle) ports.push_back(portAt(loc, -40, 0, 1));
  ports.push_back(portAt(loc, -40, 20, 1));
  ports.push_back(portAt(loc, -40, kind.clockInMiddle ? 10 : 0, 1));
  for (int dx : {-30, -20, -10}) ports.push_back(portAt(loc, dx, 30, 1));
  return ports;
}

ComponentGeometry flipFlopGeometry(const ModelComponent& component, const EditorContext& context) {
  return withLabelAbove(component, context, offsetBox(component.loc, -40, -10, 0, 30), flipFlopPorts(component));
}

void drawFlipFlop(const ModelComponent& component, const EditorContext&, Drawing& drawing) {
  const FilePoint loc = component.loc;
  const FlipFlopKind& kind = flipFlopOf(component);
  const Box body = offsetBox(loc, -40, -10, 0, 30);
  drawBoxOutline(drawing, body);
  // Must agree with the clock's port in flipFlopPorts, since the triangle and the point handed to
  // drawPortMarks are both placed from it.
  const int clockY = kind.clockInMiddle ? 10 : 0;
  drawClockTriangle(drawing, {loc.x - 40, loc.y + clockY}, ClockEdge::West);
  // The grey names first: where "1" meets the letter above it, the letter wins.
  greyName(drawing, loc, "1", -30, 27, HAlign::Centre);
  greyName(drawing, loc, "en", -28, 27, HAlign::Left);
  greyName(drawing, loc, "0", -10.5, 27, HAlign::Centre);
  if (!kind.firstInput.empty()) blackLetter(drawing, loc, kind.firstInput, -37, 0, HAlign::Left);
  blackLetter(drawing, loc, kind.secondInput, -37, 20, HAlign::Left);
  blackLetter(drawing, loc, "Q", -3, 0, HAlign::Right);
  drawPortMarks(drawing, flipFlopGeometry(component, {}), {loc.x - 40, loc.y + clockY});
  labelAbove(component, body, drawing);
}

// ---- Register and Counter: a 30 x 40 box with the kind and width in two
// lines ("reg" / "(8b)"), the clock on the south edge.

std::string widthText(int width) { return "(" + std::to_string(width) + "b)"; }

// The two ports at y 0 carry the full width, the other three a single bit. The port at (-20, 20)
// is the clock, where drawCountingBox puts its triangle.
std::vector<Port> registerPorts(const ModelComponent& component) {
  const FilePoint loc = component.loc;
  const int width = widthAttribute(component, "width", 8);
  return {portAt(loc, 0, 0, width), portAt(loc, -30, 0, width), portAt(loc, -30, 10, 1),
          portAt(loc, -20, 20, 1), portAt(loc, -10, 20, 1)};
}

// The register's five points plus two single-bit ones, at (0, 10) and (-30, -10), which get no
// text in the box.
std::vector<Port> counterPorts(const ModelComponent& component) {
  const FilePoint loc = component.loc;
  const int width = widthAttribute(component, "width", 8);
  return {portAt(loc, 0, 0, width),  portAt(loc, 0, 10, 1),   portAt(loc, -30, -10, 1), portAt(loc, -30, 0, width),
          portAt(loc, -30, 10, 1), portAt(loc, -20, 20, 1), portAt(loc, -10, 20, 1)};
}

ComponentGeometry registerGeometry(const ModelComponent& component, const EditorContext& context) {
  return withLabelAbove(component, context, offsetBox(component.loc, -30, -20, 0, 20), registerPorts(component));
}

ComponentGeometry counterGeometry(const ModelComponent& component, const EditorContext& context) {
  return withLabelAbove(component, context, offsetBox(component.loc, -30, -20, 0, 20), counterPorts(component));
}

// Shared by Register and Counter, which differ in the kind's text, the name beside the port at
// (-30, 10) and the ports in `geometry`. The body here repeats the box in registerGeometry and
// counterGeometry.
void drawCountingBox(const ModelComponent& component, std::string_view kind, std::string_view enableName,
                     const ComponentGeometry& geometry, Drawing& drawing) {
  const FilePoint loc = component.loc;
  const Box body = offsetBox(loc, -30, -20, 0, 20);
  drawBoxOutline(drawing, body);
  const FontSpec font = boxTextFont();
  drawBoxText(drawing, kind, font, offsetPoint(loc, -15, -5), HAlign::Centre, VAlign::Baseline, kInk);
  // The default of 8 is the one the port lists use, so the width written in the box is the width
  // of the ports.
  drawBoxText(drawing, widthText(widthAttribute(component, "width", 8)), font, offsetPoint(loc, -15, 7),
              HAlign::Centre, VAlign::Baseline, kInk);
  greyName(drawing, loc, enableName, -27, 16, HAlign::Left);
  greyName(drawing, loc, "0", -10.5, 17, HAlign::Centre);
  drawClockTriangle(drawing, {loc.x - 20, loc.y + 20}, ClockEdge::South);
  drawPortMarks(drawing, geometry, {loc.x - 20, loc.y + 20});
  labelAbove(component, body, drawing);
}

void drawRegister(const ModelComponent& component, const EditorContext& context, Drawing& drawing) {
  drawCountingBox(component, "reg", "en", registerGeometry(component, context), drawing);
}

void drawCounter(const ModelComponent& component, const EditorContext& context, Drawing& drawing) {
  drawCountingBox(component, "ctr", "ct", counterGeometry(component, context), drawing);
}

// ---- Random: a 30 x 40 box, the clock on the west edge near the top, Q.

std::vector<Port> randomPorts(const ModelComponent& component) {
  const FilePoint loc = component.loc;
  // The second port is the clock, at (-30, -10); drawRandom repeats that point for the triangle
  // and the port marks.
  return {portAt(loc, 0, 0, widthAttribute(component, "width", 8)), portAt(loc, -30, -10, 1),
          portAt(loc, -30, 10, 1), portAt(loc, -20, 20, 1)};
}

ComponentGeometry randomGeometry(const ModelComponent& component, const EditorContext& context) {
  return withLabelAbove(component, context, offsetBox(component.loc, -30, -20, 0, 20), randomPorts(component));
}

void drawRandom(const ModelComponent& component, const EditorContext& context, Drawing& drawing) {
  const FilePoint loc = component.loc;
  const Box body = offsetBox(loc, -30, -20, 0, 20);
  drawBoxOutline(drawing, body);
  drawClockTriangle(drawing, {loc.x - 30, loc.y - 10}, ClockEdge::West);
  blackLetter(drawing, loc, "Q", -3, 0, HAlign::Right);
  drawPortMarks(drawing, randomGeometry(component, context), {loc.x - 30, loc.y - 10});
  labelAbove(component, body, drawing);
}

// ---- Shift Register: the loc on the west edge; 10 units per stage plus 20.

int stagesOf(const ModelComponent& component) { return integerAttribute(component, "length", 8, 1, 32); }

// With the default 8 stages the box is 10 * 8 + 20 = 100 units wide, running east from the loc.
Box shiftBody(const ModelComponent& component) {
  return offsetBox(component.loc, 0, -20, 10.0 * stagesOf(component) + 20, 20);
}

// Four ports on the west and east edges come first, then pairs on the north and south edges, 10
// units apart. With 8 stages the pairs stand at x 10 to 90, which gives 4 + 2 * 9 = 22 ports.
std::vector<Port> shiftPorts(const ModelComponent& component) {
  const FilePoint loc = component.loc;
  const int width = widthAttribute(component, "width", 1);
  const int stages = stagesOf(component);
  std::vector<Port> ports{portAt(loc, 0, -10, 1), portAt(loc, 0, 0, width), portAt(loc, 0, 10, 1),
                          portAt(loc, 10 * stages + 20, 0, width)};
  // Runs one past the stage count because the first pair, at x 10, belongs to no stage: it is one
  // bit wide whatever the width, and stage n has its pair at x 10 * (n + 1).
  for (int i = 1; i <= stages + 1; ++i) {
    ports.push_back(portAt(loc, 10 * i, -20, i == 1 ? 1 : width));
    ports.push_back(portAt(loc, 10 * i, 20, i == 1 ? 1 : width));
  }
  return ports;
}

// A shift register's label takes the place of "shift reg" in the box.
ComponentGeometry shiftGeometry(const ModelComponent& component, const EditorContext&) {
  return {shiftBody(component), shiftPorts(component)};
}

void drawShiftRegister(const ModelComponent& component, const EditorContext& context, Drawing& drawing) {
  const Box body = shiftBody(component);
  const double middle = (body.x0 + body.x1) / 2;
  drawBoxOutline(drawing, body);
  drawClockTriangle(drawing, {component.loc.x, component.loc.y + 10}, ClockEdge::West);
  const FontSpec font = boxTextFont();
  const std::string_view label = textAttribute(component, "label");
  if (label.empty()) {
    drawBoxText(drawing, "shift reg", font, {middle, body.y0 + 16}, HAlign::Centre, VAlign::Baseline, kInk);
  } else {
    drawBoxText(drawing, label, fontAttribute(component, "labelfont"), {middle, body.y0 + 16}, HAlign::Centre,
                VAlign::Baseline, kInk);
  }
  // Stages before width, so 8 stages of 1 bit read "8x1".
  const std::string size =
      std::to_string(stagesOf(component)) + "x" + std::to_string(widthAttribute(component, "width", 1));
  drawBoxText(drawing, size, font, {middle, body.y0 + 36}, HAlign::Centre, VAlign::Baseline, kInk);
  drawPortMarks(drawing, shiftGeometry(component, context), {component.loc.x, component.loc.y + 10});
}

// ---- RAM and ROM: a 140 x 80 box, the address on the west, the data on the
// east; the size in words ("256B", "4KB") and the kind in the middle. The
// editor shows neither the label nor (in printer view) the contents.

std::string memorySizeText(int addressBits, std::string_view kind) {
  static constexpr std::string_view kUnits[] = {"B", "KB", "MB", "GB"};
  const int unit = addressBits / 10;
  const long long count = 1LL << (addressBits - 10 * unit);
  return std::to_string(count) + std::string(kUnits[unit]) + " " + std::string(kind);
}

// Whatever is not named exactly "RAM" gets the ROM's ports and text.
bool isRam(const ModelComponent& component) { return component.name == "RAM"; }

// Only "asynch" and "separate" are tested for, so another value behaves like "combined".
std::string_view ramBus(const ModelComponent& component) { return textAttribute(component, "bus", "combined"); }

// The data, address and "sel" ports come first for both kinds, and a ROM stops there with 3. A
// "combined" RAM has 6, an "asynch" one 5 as it lacks the clock, and a "separate" one 8, with a
// second data port on the west edge and "str" on the south.
std::vector<Port> memoryPorts(const ModelComponent& component) {
  const FilePoint loc = component.loc;
  const int addressBits = integerAttribute(component, "addrWidth", 8, 1, 24);
  const int dataBits = widthAttribute(component, "dataWidth", 8);
  std::vector<Port> ports{portAt(loc, 0, 0, dataBits), portAt(loc, -140, 0, addressBits), portAt(loc, -90, 40, 1)};
  if (!isRam(component)) return ports;
  if (ramBus(component) != "asynch") ports.push_back(portAt(loc, -70, 40, 1));
  ports.push_back(portAt(loc, -50, 40, 1));
  ports.push_back(portAt(loc, -30, 40, 1));
  if (ramBus(component) == "separate") {
    ports.push_back(portAt(loc, -140, 20, dataBits));
    ports.push_back(portAt(loc, -110, 40, 1));
  }
  return ports;
}

ComponentGeometry memoryGeometry(const ModelComponent& component, const EditorContext&) {
  return {offsetBox(component.loc, -140, -40, 0, 40), memoryPorts(component)};
}

void drawMemory(const ModelComponent& component, const EditorContext& context, Drawing& drawing) {
  const FilePoint loc = component.loc;
  drawBoxOutline(drawing, offsetBox(loc, -140, -40, 0, 40));
  // Same default and limits as in memoryPorts, so the size shown agrees with the width of the
  // address port.
  const int addressBits = integerAttribute(component, "addrWidth", 8, 1, 24);
  drawBoxText(drawing, memorySizeText(addressBits, isRam(component) ? "RAM" : "ROM"), boxTextFont(),
              offsetPoint(loc, -70, 0), HAlign::Centre, VAlign::Middle, kInk);
  blackLetter(drawing, loc, "A", -137, 0, HAlign::Left);
  blackLetter(drawing, loc, "D", -3, 0, HAlign::Right);
  greyName(drawing, loc, "sel", -90, 37, HAlign::Centre);
  if (isRam(component)) {
    greyName(drawing, loc, "ld", -50, 37, HAlign::Centre);
    greyName(drawing, loc, "clr", -30, 37, HAlign::Centre);
    // The conditions here mirror those in memoryPorts, so that a name or triangle appears just
    // where its port exists.
    if (ramBus(component) != "asynch") drawClockTriangle(drawing, {loc.x - 70, loc.y + 40}, ClockEdge::South);
    if (ramBus(component) == "separate") {
      blackLetter(drawing, loc, "D", -137, 20, HAlign::Left);
      greyName(drawing, loc, "str", -110, 37, HAlign::Centre);
    }
  }
  // The point is the RAM's clock; for a ROM or an "asynch" RAM no port lies there.
  drawPortMarks(drawing, memoryGeometry(component, context), {loc.x - 70, loc.y + 40});
}

// The four flip-flops share their functions, as do RAM and ROM; those functions tell the kinds
// apart by the component's name, so a renamed entry must also be changed in kFlipFlops or isRam.
constexpr ComponentRule kMemoryRules[] = {
    {"D Flip-Flop", drawFlipFlop, flipFlopGeometry, 6},
    {"T Flip-Flop", drawFlipFlop, flipFlopGeometry, 6},
    {"J-K Flip-Flop", drawFlipFlop, flipFlopGeometry, 6},
    {"S-R Flip-Flop", drawFlipFlop, flipFlopGeometry, 6},
    {"Register", drawRegister, registerGeometry, 6},
    {"Counter", drawCounter, counterGeometry, 6},
    {"Shift Register", drawShiftRegister, shiftGeometry},
    {"Random", drawRandom, randomGeometry},
    {"RAM", drawMemory, memoryGeometry, 6},
    {"ROM", drawMemory, memoryGeometry, 6},
};

}  // namespace

// The span views a constant table that lives as long as the program, so callers may keep it.
std::span<const ComponentRule> memoryRules() { return kMemoryRules; }
