#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "editor/component_attributes.h"
#include "editor/component_rule.h"

// The Arithmetic library. Every kind is a 40 x 40 box (the bit adder grows
// with its inputs) with its output at the location on the east side; none of
// them has a facing in the editor. Ports sit on the box's edges, each with a
// small black mark; the box's symbol is drawn near the output, the names of
// the carry (or borrow, upper half and remainder) ports small and grey.

namespace {

constexpr double kOutline = 2;
const ShapeStyle kOutlined{false, kInk, true, {kInk, kOutline}};
const ShapeStyle kFilled{true, kInk, false, {}};

Point offset(const ModelComponent& c, double dx, double dy) { return {c.loc.x + dx, c.loc.y + dy}; }

FilePoint fileOffset(const ModelComponent& c, int dx, int dy) { return {c.loc.x + dx, c.loc.y + dy}; }

// A port's mark: a 3 x 3 dot, with a dash across the edge on the west and
// east sides.
void drawPortMark(Drawing& drawing, Point at, bool onSideEdge) {
  addRectangle(drawing, {at.x - 1, at.y - 1, at.x + 2, at.y + 2}, kFilled);
  if (onSideEdge) addRectangle(drawing, {at.x - 2, at.y, at.x + 2, at.y + 1}, kFilled);
}

void drawBox(const ModelComponent& c, double top, double bottom, Drawing& drawing) {
  addRectangle(drawing, {c.loc.x - 40.0, c.loc.y + top, c.loc.x + 0.0, c.loc.y + bottom}, kOutlined);
}

void drawText(Drawing& drawing, Point at, std::string text, HAlign h, Colour colour) {
  addText(drawing, DrawText{std::move(text), FontSpec{}, at.x, at.y, h, VAlign::Baseline, colour});
}

int bitsFor(int values) {
  int bits = 0;
  while ((1 << bits) < values) ++bits;
  return std::max(bits, 1);
}

// ---- The four operators: two inputs, an output, a port on top and below ----

struct Operator {
  std::string_view name;
  std::string_view topText, bottomText;
  void (*symbol)(const ModelComponent& c, Drawing& drawing);
  bool carriesAreData;  // the top and bottom ports are as wide as the data
};

void strokeSymbol(Drawing& drawing, Point from, Point to) { addLine(drawing, from, to, {kInk, 2}); }

void drawPlus(const ModelComponent& c, Drawing& drawing) {
  strokeSymbol(drawing, offset(c, -15, 0), offset(c, -5, 0));
  strokeSymbol(drawing, offset(c, -10, -5), offset(c, -10, 5));
}

void drawMinus(const ModelComponent& c, Drawing& drawing) {
  strokeSymbol(drawing, offset(c, -15, 0), offset(c, -5, 0));
}

// The editor's renderer places strokes a quarter unit down and right, which
// shows on the slanted strokes of the cross.
void drawTimes(const ModelComponent& c, Drawing& drawing) {
  strokeSymbol(drawing, offset(c, -14.75, -4.75), offset(c, -4.75, 5.25));
  strokeSymbol(drawing, offset(c, -14.75, 5.25), offset(c, -4.75, -4.75));
}

// The dots of the division sign are four-pixel diamonds.
void drawDivide(const ModelComponent& c, Drawing& drawing) {
  strokeSymbol(drawing, offset(c, -15, 0), offset(c, -5, 0));
  for (const double dy : {-5.0, 5.0}) {
    addRectangle(drawing, {c.loc.x - 11.0, c.loc.y + dy - 1, c.loc.x - 9.0, c.loc.y + dy + 2}, kFilled);
    addRectangle(drawing, {c.loc.x - 12.0, c.loc.y + dy, c.loc.x - 8.0, c.loc.y + dy + 1}, kFilled);
  }
}

constexpr Operator kOperators[] = {
    {"Adder", "c in", "c out", drawPlus, false},
    {"Subtractor", "b in", "b out", drawMinus, false},
    {"Multiplier", "c in", "c out", drawTimes, true},
    {"Divider", "upper", "rem", drawDivide, true},
};

const Operator& operatorOf(const ModelComponent& c) {
  for (const Operator& row : kOperators) {
    if (row.name == c.name) return row;
  }
  return kOperators[0];
}

void drawOperator(const ModelComponent& c, const EditorContext&, Drawing& drawing) {
  const Operator& op = operatorOf(c);
  drawBox(c, -20, 20, drawing);
  for (const int dy : {-10, 10}) drawPortMark(drawing, offset(c, -40, dy), true);
  drawPortMark(drawing, offset(c, 0, 0), true);
  drawPortMark(drawing, offset(c, -20, -20), false);
  drawPortMark(drawing, offset(c, -20, 20), false);
  drawText(drawing, offset(c, -20, -5), std::string(op.topText), HAlign::Centre, kGrey);
  drawText(drawing, offset(c, -20, 17), std::string(op.bottomText), HAlign::Centre, kGrey);
  op.symbol(c, drawing);
}

ComponentGeometry operatorGeometry(const ModelComponent& c, const EditorContext&) {
  const int width = widthAttribute(c, "width", 8);
  const int carry = operatorOf(c).carriesAreData ? width : 1;
  return {{c.loc.x - 40.0, c.loc.y - 20.0, c.loc.x + 0.0, c.loc.y + 20.0},
          {{fileOffset(c, -40, -10), width},
           {fileOffset(c, -40, 10), width},
           {fileOffset(c, 0, 0), width},
           {fileOffset(c, -20, -20), carry},
           {fileOffset(c, -20, 20), carry}}};
}

// ---- Negator ----

void drawNegator(const ModelComponent& c, const EditorContext&, Drawing& drawing) {
  drawBox(c, -20, 20, drawing);
  drawPortMark(drawing, offset(c, -40, 0), true);
  drawPortMark(drawing, offset(c, 0, 0), true);
  drawText(drawing, offset(c, -3, 6), "-x", HAlign::Right, kInk);
}

ComponentGeometry negatorGeometry(const ModelComponent& c, const EditorContext&) {
  const int width = widthAttribute(c, "width", 8);
  return {{c.loc.x - 40.0, c.loc.y - 20.0, c.loc.x + 0.0, c.loc.y + 20.0},
          {{fileOffset(c, -40, 0), width}, {fileOffset(c, 0, 0), width}}};
}

// ---- Comparator: ">", "=" and "<" beside its three outputs ----

void drawComparator(const ModelComponent& c, const EditorContext&, Drawing& drawing) {
  drawBox(c, -20, 20, drawing);
  for (const int dy : {-10, 10}) drawPortMark(drawing, offset(c, -40, dy), true);
  constexpr struct {
    int dy;
    const char* text;
  } kOutputs[] = {{-10, ">"}, {0, "="}, {10, "<"}};
  for (const auto& output : kOutputs) {
    drawPortMark(drawing, offset(c, 0, output.dy), true);
    drawText(drawing, offset(c, -3, output.dy + 6), output.text, HAlign::Right, kInk);
  }
}

ComponentGeometry comparatorGeometry(const ModelComponent& c, const EditorContext&) {
  const int width = widthAttribute(c, "width", 8);
  return {{c.loc.x - 40.0, c.loc.y - 20.0, c.loc.x + 0.0, c.loc.y + 20.0},
          {{fileOffset(c, -40, -10), width},
           {fileOffset(c, -40, 10), width},
           {fileOffset(c, 0, -10), 1},
           {fileOffset(c, 0, 0), 1},
           {fileOffset(c, 0, 10), 1}}};
}

// ---- Shifter: an arrow for the direction, a bar for the arithmetic shift,
// a loop for the rotations ----

// Pixel runs (inclusive columns and rows from the location) of the symbols
// the editor draws for the shifts, as its pictures show them; the logical
// right shift is the left one mirrored about the symbol's middle column.
struct PixelRun {
  int x0, y0, x1, y1;
};
constexpr PixelRun kShiftLeft[] = {{-14, -1, -6, 1}, {-15, 0, -15, 0}, {-13, -2, -13, 2}, {-12, -3, -12, 3}};
constexpr PixelRun kShiftArithmetic[] = {
    {-15, -1, -14, 1}, {-12, -1, -7, 1}, {-6, 0, -6, 0}, {-9, -3, -9, 3}, {-8, -2, -8, 2}};
constexpr PixelRun kRotateLeft[] = {{-15, -7, -6, -6}, {-15, -5, -14, 0}, {-7, -5, -6, 1}, {-11, -1, -8, 1},
                                    {-12, 0, -12, 0},  {-10, -2, -10, 2}, {-9, -3, -9, 3}};
constexpr PixelRun kRotateRight[] = {{-15, -7, -6, -6}, {-15, -5, -14, 1}, {-7, -5, -6, 0},  {-13, -1, -9, 1},
                                     {-8, 0, -8, 0},    {-10, -2, -10, 2}, {-11, -3, -11, 3}};

struct ShiftSymbol {
  std::string_view type;
  std::span<const PixelRun> runs;
  bool mirrored;
};
constexpr ShiftSymbol kShiftSymbols[] = {
    {"ll", kShiftLeft, false},  {"lr", kShiftLeft, true},    {"ar", kShiftArithmetic, false},
    {"rl", kRotateLeft, false}, {"rr", kRotateRight, false},
};

void drawRuns(const ModelComponent& c, std::span<const PixelRun> runs, bool mirrored, Drawing& drawing) {
  constexpr int kMirrorSum = -21;  // column x and kMirrorSum - x change places
  for (const PixelRun& run : runs) {
    const int x0 = mirrored ? kMirrorSum - run.x1 : run.x0;
    const int x1 = mirrored ? kMirrorSum - run.x0 : run.x1;
    addRectangle(drawing, {c.loc.x + x0 + 0.0, c.loc.y + run.y0 + 0.0, c.loc.x + x1 + 1.0, c.loc.y + run.y1 + 1.0},
                 kFilled);
  }
}

void drawShifter(const ModelComponent& c, const EditorContext&, Drawing& drawing) {
  drawBox(c, -20, 20, drawing);
  for (const int dy : {-10, 10}) drawPortMark(drawing, offset(c, -40, dy), true);
  drawPortMark(drawing, offset(c, 0, 0), true);
  const std::string_view type = textAttribute(c, "shift", "ll");
  const ShiftSymbol* symbol = &kShiftSymbols[0];
  for (const ShiftSymbol& row : kShiftSymbols) {
    if (row.type == type) symbol = &row;
  }
  drawRuns(c, symbol->runs, symbol->mirrored, drawing);
}

ComponentGeometry shifterGeometry(const ModelComponent& c, const EditorContext&) {
  const int width = widthAttribute(c, "width", 8);
  return {{c.loc.x - 40.0, c.loc.y - 20.0, c.loc.x + 0.0, c.loc.y + 20.0},
          {{fileOffset(c, -40, -10), width}, {fileOffset(c, -40, 10), bitsFor(width)}, {fileOffset(c, 0, 0), width}}};
}

// ---- Bit adder: a "#" and one input per `inputs` ----

// Two inputs sit 20 apart as on the adder, more 10 apart from the middle
// up; the box is centred on them, 5 beyond the outer ones, at least 40 high.
struct BitAdderPorts {
  int inputs = 1;
  int first = 0, spacing = 10;
  int top = -20, bottom = 20;
};

BitAdderPorts bitAdderPorts(const ModelComponent& c) {
  BitAdderPorts p;
  p.inputs = integerAttribute(c, "inputs", 1, 1, 32);
  if (p.inputs == 2) {
    p.first = -10;
    p.spacing = 20;
  } else {
    p.first = -10 * ((p.inputs - 1) / 2);
  }
  const int last = p.first + p.spacing * (p.inputs - 1);
  const int half = std::max(20, (last - p.first) / 2 + 5);
  p.top = (p.first + last) / 2 - half;
  p.bottom = (p.first + last) / 2 + half;
  return p;
}

void drawBitAdder(const ModelComponent& c, const EditorContext&, Drawing& drawing) {
  const BitAdderPorts p = bitAdderPorts(c);
  drawBox(c, p.top, p.bottom, drawing);
  for (int i = 0; i < p.inputs; ++i) drawPortMark(drawing, offset(c, -40, p.first + i * p.spacing), true);
  drawPortMark(drawing, offset(c, 0, 0), true);
  for (const double dx : {-12.0, -8.0}) strokeSymbol(drawing, offset(c, dx, -5), offset(c, dx, 5));
  for (const double dy : {-2.0, 2.0}) strokeSymbol(drawing, offset(c, -15, dy), offset(c, -5, dy));
}

ComponentGeometry bitAdderGeometry(const ModelComponent& c, const EditorContext&) {
  const BitAdderPorts p = bitAdderPorts(c);
  const int width = widthAttribute(c, "width", 8);
  ComponentGeometry geometry{{c.loc.x - 40.0, c.loc.y + p.top + 0.0, c.loc.x + 0.0, c.loc.y + p.bottom + 0.0}, {}};
  for (int i = 0; i < p.inputs; ++i) geometry.ports.push_back({fileOffset(c, -40, p.first + i * p.spacing), width});
  geometry.ports.push_back({fileOffset(c, 0, 0), bitsFor(p.inputs * width + 1)});
  return geometry;
}

// ---- Bit finder: "find", "low" or "high", and the bit sought ----

void drawBitFinder(const ModelComponent& c, const EditorContext&, Drawing& drawing) {
  drawBox(c, -20, 20, drawing);
  drawPortMark(drawing, offset(c, -40, 0), true);
  drawPortMark(drawing, offset(c, 0, 0), true);
  drawPortMark(drawing, offset(c, -20, 20), false);
  const std::string_view type = textAttribute(c, "type", "low1");
  const bool high = type.starts_with("high");
  const bool zero = type.ends_with("0");
  drawText(drawing, offset(c, -20, -6), "find", HAlign::Centre, kInk);
  drawText(drawing, offset(c, -20, 6), high ? "high" : "low", HAlign::Centre, kInk);
  drawText(drawing, offset(c, -20, 18), zero ? "0" : "1", HAlign::Centre, kInk);
}

ComponentGeometry bitFinderGeometry(const ModelComponent& c, const EditorContext&) {
  const int width = widthAttribute(c, "width", 8);
  return {{c.loc.x - 40.0, c.loc.y - 20.0, c.loc.x + 0.0, c.loc.y + 20.0},
          {{fileOffset(c, -40, 0), width}, {fileOffset(c, 0, 0), bitsFor(width)}, {fileOffset(c, -20, 20), 1}}};
}

// Files name the bit adder and bit finder without a space, as the editor's
// tools are named.
constexpr ComponentRule kRules[] = {
    {"Adder", drawOperator, operatorGeometry, 6},       {"Subtractor", drawOperator, operatorGeometry, 6},
    {"Multiplier", drawOperator, operatorGeometry, 6},  {"Divider", drawOperator, operatorGeometry, 6},
    {"Negator", drawNegator, negatorGeometry, 6},       {"Comparator", drawComparator, comparatorGeometry, 6},
    {"Shifter", drawShifter, shifterGeometry, 6},       {"BitAdder", drawBitAdder, bitAdderGeometry},
    {"BitFinder", drawBitFinder, bitFinderGeometry, 6},
};

}  // namespace

std::span<const ComponentRule> arithmeticRules() { return kRules; }
