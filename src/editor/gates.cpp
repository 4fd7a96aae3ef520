#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "editor/component_attributes.h"
#include "editor/component_rule.h"
#include "editor/gate_shapes.h"

namespace {

// The symbol a gate of the AND/OR family draws in the shaped style.
enum class GateSymbol { And, Or, Xor, Parity };

struct GateKind {
  std::string_view name;
  GateSymbol symbol;
  bool negatedOutput;
  std::string_view mark;  // the rectangular symbol's mark; the parity box's always
};

constexpr GateKind kGateKinds[] = {
    {"AND Gate", GateSymbol::And, false, "&"},     {"OR Gate", GateSymbol::Or, false, "\u22651"},
    {"NAND Gate", GateSymbol::And, true, "&"},     {"NOR Gate", GateSymbol::Or, true, "\u22651"},
    {"XOR Gate", GateSymbol::Xor, false, "=1"},    {"XNOR Gate", GateSymbol::Xor, true, "=1"},
    {"Odd Parity", GateSymbol::Parity, false, "2k+1"}, {"Even Parity", GateSymbol::Parity, false, "2k"},
};

const GateKind& kindOf(const ModelComponent& component) {
  for (const GateKind& kind : kGateKinds) {
    if (kind.name == component.name) return kind;
  }
  return kGateKinds[0];
}

bool rectangular(const EditorContext& context) {
  return context.options != nullptr && context.options->rectangularGates;
}

// The measures of a gate as the editor lays it out (east frame, output at
// the origin): the body of `size` units, 10 more for an output bubble and 10
// more for XOR's second back; inputs on the back edge, 10 further out when
// negated.
struct GateLayout {
  GateFrame frame;
  int inputs = 5;
  int width = 1;
  double inputX = -50;
};

int gateSize(const ModelComponent& component) {
  const int size = integerAttribute(component, "size", 50, 30, 70);
  return size == 30 || size == 70 ? size : 50;
}

GateLayout layoutOf(const ModelComponent& component) {
  const GateKind& kind = kindOf(component);
  GateLayout layout;
  layout.frame.size = gateSize(component);
  layout.inputs = integerAttribute(component, "inputs", 5, 2, 32);
  layout.width = widthAttribute(component);
  layout.frame.bodyRight = kind.negatedOutput ? -10 : 0;
  layout.frame.bodyLeft = layout.frame.bodyRight - layout.frame.size;
  layout.inputX = layout.frame.bodyLeft - (kind.symbol == GateSymbol::Xor ? 10 : 0);
  // Wings grow in steps of two inputs, 10 units a side each.
  const int odd = layout.inputs | 1;
  layout.frame.halfHeight = std::max(layout.frame.size / 2, 5 * odd);
  return layout;
}

// Where the editor puts input `index` of `count` on the back, measured by
// attaching wires: 10 apart, or spread to 20 or 30 on the larger bodies with
// two or three inputs; an even count leaves the middle row free, except four
// inputs on the wide body, which sit 20 apart from -20.
int inputOffset(int index, int count, int size) {
  int spacing = 10;
  if (count <= 3 && size >= 40) spacing = (size < 60 || count == 2) ? 20 : 30;
  if (count == 4 && size >= 60) return -20 + 20 * index;
  if (count % 2 == 1) return spacing * index - spacing * (count - 1) / 2;
  const int offset = spacing * index - spacing * count / 2;
  return index >= count / 2 ? offset + spacing : offset;
}

// The editor numbers inputs top-down or left to right on the page, so a
// gate facing west or south takes them in the reverse order of its east form.
int slotOf(int index, int count, Facing facing) {
  return facing == Facing::West || facing == Facing::South ? count - 1 - index : index;
}

// Named in place: every gate asks for each of its inputs.
bool negatedInput(const ModelComponent& component, int index) {
  char name[24] = "negate";
  const auto [end, error] = std::to_chars(name + 6, name + sizeof name, index);
  return error == std::errc() && booleanAttribute(component, std::string_view(name, end - name), false);
}

bool anyNegatedInput(const ModelComponent& component, int inputs) {
  for (int index = 0; index < inputs; ++index) {
    if (negatedInput(component, index)) return true;
  }
  return false;
}

FilePoint portPoint(const ModelComponent& component, double dx, double dy, Facing facing) {
  const Point point = turnedPoint({static_cast<double>(component.loc.x), static_cast<double>(component.loc.y)}, dx,
                                  dy, facing);
  return {static_cast<std::int32_t>(point.x), static_cast<std::int32_t>(point.y)};
}

Point locOf(const ModelComponent& component) {
  return {static_cast<double>(component.loc.x), static_cast<double>(component.loc.y)};
}

// Where a label centred on x starts: the editor halves its width in whole
// units, so an odd width leaves the extra unit on the right.
double centredLeft(const ModelComponent& component, double x) {
  const TextExtent extent = measureText(fontAttribute(component), textAttribute(component, "label"));
  return x - std::floor(std::floor(extent.advance) / 2);
}

// The label is centred on the body, and under the rectangular symbol's mark
// half a line lower; the editor's bounds take it in where it sticks out.
Box drawFamilyLabel(const ModelComponent& component, const EditorContext& context, const GateLayout& layout,
                    const GatePen& pen, Drawing& drawing) {
  if (textAttribute(component, "label").empty()) return kEmptyBox;  // most gates: no measure
  const double labelY = rectangular(context) ? 6 : 0;
  const Point middle =
      turnedPoint(pen.loc, (layout.frame.bodyLeft + layout.frame.bodyRight) / 2, labelY, pen.facing);
  return drawLabel(component, {centredLeft(component, middle.x), middle.y}, HAlign::Left, VAlign::Middle, drawing);
}

ComponentGeometry familyGeometry(const ModelComponent& component, const EditorContext& context) {
  const GateLayout layout = layoutOf(component);
  const Facing facing = facingAttribute(component);
  const bool negated = anyNegatedInput(component, layout.inputs);
  const double left = layout.inputX - (negated ? 10 : 0);
  ComponentGeometry geometry;
  geometry.bounds =
      turnedBox(locOf(component), {left, -layout.frame.halfHeight, 0, layout.frame.halfHeight}, facing);
  Drawing scratch;
  const GatePen pen{locOf(component), facing, &scratch};
  geometry.bounds = unitedBox(geometry.bounds, drawFamilyLabel(component, context, layout, pen, scratch));
  geometry.ports.reserve(static_cast<std::size_t>(layout.inputs) + 1);  // one block, not one a doubling
  geometry.ports.push_back({component.loc, layout.width});
  for (int index = 0; index < layout.inputs; ++index) {
    // Most gates negate none: their inputs are not asked again.
    const double x = layout.inputX - (negated && negatedInput(component, index) ? 10 : 0);
    const int dy = inputOffset(slotOf(index, layout.inputs, facing), layout.inputs, layout.frame.size);
    geometry.ports.push_back({portPoint(component, x, dy, facing), layout.width});
  }
  return geometry;
}

// The circuit that holds `component`, found by its address among the file's
// components (null when the component is not the file's own).
const ModelCircuit* circuitHolding(const EditorContext& context, const ModelComponent& component) {
  if (context.file == nullptr) return nullptr;
  for (const ModelCircuit& circuit : context.file->circuits) {
    const std::vector<ModelComponent>& components = circuit.components;
    if (!components.empty() && &component >= components.data() && &component < components.data() + components.size()) {
      return &circuit;
    }
  }
  return nullptr;
}

// Whether a wire of the circuit ends at `point`: through the sorted ends of
// the circuit being drawn, or, for a component drawn alone, over its wires.
bool wireEndsAt(const EditorContext& context, const ModelCircuit* circuit, FilePoint point) {
  if (context.wireEnds != nullptr) return wireEndsAt(*context.wireEnds, point);
  if (circuit == nullptr) return false;
  for (const ModelWire& wire : circuit->wires) {
    if (!wire.located) continue;
    const bool atFrom = wire.from.x == point.x && wire.from.y == point.y;
    const bool atTo = wire.to.x == point.x && wire.to.y == point.y;
    if (atFrom || atTo) return true;
  }
  return false;
}

// The editor leaves the inputs of a curved back without leads until a wire
// ends there; then a lead as thick as the wire reaches the curve.
void drawConnectedLeads(const ModelComponent& component, const EditorContext& context, const GateLayout& layout,
                        const GatePen& pen) {
  const ModelCircuit* circuit = context.wireEnds != nullptr ? nullptr : circuitHolding(context, component);
  if (context.wireEnds == nullptr && (circuit == nullptr || circuit->wires.empty())) return;
  for (int index = 0; index < layout.inputs; ++index) {
    if (negatedInput(component, index)) continue;
    const int dy = inputOffset(slotOf(index, layout.inputs, pen.facing), layout.inputs, layout.frame.size);
    if (!wireEndsAt(context, circuit, portPoint(component, layout.inputX, dy, pen.facing))) continue;
    drawInputLead(pen, {layout.inputX, static_cast<double>(dy)}, curvedBackOffset(layout.frame, dy));
  }
}

void drawPortTicks(const ModelComponent& component, const GateLayout& layout, const GatePen& pen) {
  drawPortTick(pen, {0, 0});
  for (int index = 0; index < layout.inputs; ++index) {
    const double x = layout.inputX - (negatedInput(component, index) ? 10 : 0);
    const int dy = inputOffset(slotOf(index, layout.inputs, pen.facing), layout.inputs, layout.frame.size);
    drawPortTick(pen, {x, static_cast<double>(dy)});
  }
}

void drawInputBubbles(const ModelComponent& component, const GateLayout& layout, const GatePen& pen,
                      bool curvedBack) {
  for (int index = 0; index < layout.inputs; ++index) {
    if (!negatedInput(component, index)) continue;
    const int dy = inputOffset(slotOf(index, layout.inputs, pen.facing), layout.inputs, layout.frame.size);
    // The editor sets the bubble against the curve only facing east, and
    // not on the wings.
    const bool againstCurve = curvedBack && pen.facing == Facing::East && 2 * std::abs(dy) <= layout.frame.size;
    const double back = againstCurve ? layout.inputX + curvedBackOffset(layout.frame, dy) : layout.inputX;
    drawBubbleBefore(pen, back, dy);
  }
}

void drawFamily(const ModelComponent& component, const EditorContext& context, Drawing& drawing) {
  const GateKind& kind = kindOf(component);
  const GateLayout layout = layoutOf(component);
  const GatePen pen{locOf(component), facingAttribute(component), &drawing};
  const bool boxed = rectangular(context) || kind.symbol == GateSymbol::Parity;
  if (boxed) {
    GateFrame box = layout.frame;
    box.bodyLeft = layout.inputX;
    drawBoxSymbol(pen, box, kind.mark);
  } else if (kind.symbol == GateSymbol::And) {
    drawAndShape(pen, layout.frame);
  } else {
    drawOrShape(pen, layout.frame, kind.symbol != GateSymbol::Xor);
    if (kind.symbol == GateSymbol::Xor) drawXorBack(pen, layout.frame);
    drawConnectedLeads(component, context, layout, pen);
  }
  if (rectangular(context)) drawPortTicks(component, layout, pen);
  drawInputBubbles(component, layout, pen, !boxed && kind.symbol != GateSymbol::And);
  if (kind.negatedOutput) drawBubbleAfter(pen, -10, 0);
  drawFamilyLabel(component, context, layout, pen, drawing);
}

// NOT gate, Buffer, Controlled Buffer and Controlled Inverter: a triangle,
// with a bubble on the inverting ones; the controlled pair add their control
// line below (or above, "control" left) the triangle's middle.
struct TriangleKind {
  std::string_view name;
  bool inverting;
  bool controlled;
};

constexpr TriangleKind kTriangleKinds[] = {
    {"NOT Gate", true, false},
    {"Buffer", false, false},
    {"Controlled Buffer", false, true},
    {"Controlled Inverter", true, true},
};

const TriangleKind& triangleKindOf(const ModelComponent& component) {
  for (const TriangleKind& kind : kTriangleKinds) {
    if (kind.name == component.name) return kind;
  }
  return kTriangleKinds[0];
}

// The length of the symbol: inverters take a size of 30 (default) or 20, the
// buffers are 20 long.
int triangleLength(const ModelComponent& component) {
  if (!triangleKindOf(component).inverting) return 20;
  return integerAttribute(component, "size", 30, 20, 30) == 20 ? 20 : 30;
}

int halfHeightOf(const TriangleKind& kind) { return kind.controlled ? 10 : 9; }

// The control line's x (east frame): the middle of the triangle.
double controlX(int length, const TriangleKind& kind) {
  if (!kind.inverting) return -10;
  return length == 20 ? -10 : -20;
}

double controlSide(const ModelComponent& component) { return textAttribute(component, "control") == "left" ? -1 : 1; }

// The NOT gate's rectangular box stands 2 units taller than its triangle.
int labelHeight(const ModelComponent& component, const EditorContext& context) {
  const TriangleKind& kind = triangleKindOf(component);
  const bool boxed = kind.inverting && !kind.controlled && rectangular(context);
  const Facing facing = facingAttribute(component);
  const bool across = facing == Facing::East || facing == Facing::West;
  return halfHeightOf(kind) + (boxed && across ? 2 : 0);
}

// Where the editor puts the label, measured for each facing: centred above
// the symbol, its baseline on the top of the bounds; facing north or south,
// from 2 units right of the location, 2 units above the top; the controlled
// buffer facing west, from 8 units before its back (its control is on top).
Box drawTriangleLabel(const ModelComponent& component, int length, int half, Facing facing, Drawing& drawing) {
  if (textAttribute(component, "label").empty()) return kEmptyBox;
  const Point loc = locOf(component);
  switch (facing) {
    case Facing::North: return drawLabel(component, {loc.x + 2, loc.y - 2}, HAlign::Left, VAlign::Baseline, drawing);
    case Facing::South:
      return drawLabel(component, {loc.x + 2, loc.y - length - 2}, HAlign::Left, VAlign::Baseline, drawing);
    case Facing::West:
      if (triangleKindOf(component).controlled) {
        return drawLabel(component, {loc.x + length - 8, loc.y - half}, HAlign::Left, VAlign::Baseline, drawing);
      }
      return drawLabel(component, {centredLeft(component, loc.x + length / 2.0), loc.y - half}, HAlign::Left,
                       VAlign::Baseline, drawing);
    case Facing::East: break;
  }
  return drawLabel(component, {centredLeft(component, loc.x - length / 2.0), loc.y - half}, HAlign::Left,
                   VAlign::Baseline, drawing);
}

void drawTriangleGate(const ModelComponent& component, const EditorContext& context, Drawing& drawing) {
  const TriangleKind& kind = triangleKindOf(component);
  const int length = triangleLength(component);
  const GatePen pen{locOf(component), facingAttribute(component), &drawing};
  const double tip = !kind.inverting ? 0 : (length == 20 ? -7 : -10);
  double bubble = length == 20 ? 3 : 4;
  double bubbleFrom = tip;
  if (kind.inverting && !kind.controlled && rectangular(context)) {
    // The small box leaves a smaller bubble than the triangle does.
    bubbleFrom = length == 20 ? -6 : -10;
    const GateFrame box{length, static_cast<double>(-length), bubbleFrom, 9};
    drawBoxSymbol(pen, box, "1");
    if (length == 20) bubble = 2.5;
  } else {
    drawTriangle(pen, -length, tip, length == 20 && kind.inverting ? 6 : 7);
  }
  if (kind.inverting) drawBubbleAfter(pen, bubbleFrom, 0, bubble);
  if (!kind.controlled) {
    drawPortDot(pen, {static_cast<double>(-length), 0});
    drawPortDot(pen, {0, 0});
  } else {
    const double side = controlSide(component);
    const double x = controlX(length, kind);
    const Point from = turnedPoint(pen.loc, x, side * 6, pen.facing);
    const Point to = turnedPoint(pen.loc, x, side * 10, pen.facing);
    addLine(drawing, from, to, StrokeStyle{kInk, 3});
  }
  drawTriangleLabel(component, length, labelHeight(component, context), pen.facing, drawing);
}

ComponentGeometry triangleGeometry(const ModelComponent& component, const EditorContext& context) {
  const TriangleKind& kind = triangleKindOf(component);
  const int length = triangleLength(component);
  const int half = halfHeightOf(kind);
  const Facing facing = facingAttribute(component);
  const int width = widthAttribute(component);
  ComponentGeometry geometry;
  geometry.bounds = turnedBox(locOf(component), {static_cast<double>(-length), static_cast<double>(-half), 0,
                                                 static_cast<double>(half)},
                              facing);
  Drawing scratch;
  const Box label = drawTriangleLabel(component, length, labelHeight(component, context), facing, scratch);
  geometry.bounds = unitedBox(geometry.bounds, label);
  geometry.ports.reserve(3);
  geometry.ports.push_back({component.loc, width});
  geometry.ports.push_back({portPoint(component, -length, 0, facing), width});
  if (kind.controlled) {
    geometry.ports.push_back({portPoint(component, controlX(length, kind), controlSide(component) * 10, facing), 1});
  }
  return geometry;
}

constexpr ComponentRule kRules[] = {
    {"NOT Gate", drawTriangleGate, triangleGeometry, 6},
    {"Buffer", drawTriangleGate, triangleGeometry, 6},
    {"AND Gate", drawFamily, familyGeometry, 8},
    {"OR Gate", drawFamily, familyGeometry, 8},
    {"NAND Gate", drawFamily, familyGeometry, 6},
    {"NOR Gate", drawFamily, familyGeometry, 6},
    {"XOR Gate", drawFamily, familyGeometry, 6},
    {"XNOR Gate", drawFamily, familyGeometry, 6},
    {"Odd Parity", drawFamily, familyGeometry},
    {"Even Parity", drawFamily, familyGeometry},
    {"Controlled Buffer", drawTriangleGate, triangleGeometry, 6},
    {"Controlled Inverter", drawTriangleGate, triangleGeometry, 6},
};

}  // namespace

std::span<const ComponentRule> gatesRules() { return kRules; }
