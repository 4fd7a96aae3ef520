#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "editor/component_attributes.h"
#include "editor/component_rule.h"

// The Plexers library: multiplexer, demultiplexer, decoder, priority encoder
// and bit selector. Each is laid out along its facing: `a` runs with the data
// (towards the output), `b` across it. East and west share b pointing down,
// north and south b pointing right, so the first input stays at the top or at
// the left whichever way the component faces, as the editor keeps it; the
// select side (`selloc`) is the bottom or the left, or the top or the right.

namespace {

constexpr double kOutline = 2;
constexpr double kStubWidth = 3;

struct Frame {
  Point origin;
  Facing facing = Facing::East;
  double selectSign = 1;  // +1: select lines towards +b, -1: towards -b
};

bool isVertical(Facing facing) { return facing == Facing::North || facing == Facing::South; }

Point framePoint(const Frame& frame, double a, double b) {
  switch (frame.facing) {
    case Facing::East: return {frame.origin.x + a, frame.origin.y + b};
    case Facing::West: return {frame.origin.x - a, frame.origin.y + b};
    case Facing::North: return {frame.origin.x + b, frame.origin.y - a};
    case Facing::South: return {frame.origin.x + b, frame.origin.y + a};
  }
  return {frame.origin.x + a, frame.origin.y + b};
}

Box frameBox(const Frame& frame, double a0, double b0, double a1, double b1) {
  const Point p = framePoint(frame, a0, b0), q = framePoint(frame, a1, b1);
  return {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

// "bl" (the default) puts the select lines below an east or west component
// and left of a north or south one; "tr" on the other side.
Frame frameOf(const ModelComponent& component, bool readsSelectLocation = true) {
  Frame frame{{static_cast<double>(component.loc.x), static_cast<double>(component.loc.y)},
              facingAttribute(component, Facing::East),
              1};
  if (isVertical(frame.facing)) frame.selectSign = -1;
  if (readsSelectLocation && textAttribute(component, "selloc", "bl") == "tr") frame.selectSign = -frame.selectSign;
  return frame;
}

FilePoint filePoint(Point p) {
  return {static_cast<std::int32_t>(std::lround(p.x)), static_cast<std::int32_t>(std::lround(p.y))};
}

const ShapeStyle kOutlined{false, kInk, true, {kInk, kOutline}};

// The small mark on each port: a 4 x 1 dash, or a 2 x 3 one standing up.
// The data ports of east and west components and the select and enable
// ports of the trapezoids of every facing take the dash lying down (the bit
// selector's select port is the other way round).
enum class MarkShape { Lying, Standing };

void drawPortMark(Drawing& drawing, Point at, MarkShape shape) {
  const ShapeStyle fill{true, kInk, false, {}};
  if (shape == MarkShape::Lying) {
    addRectangle(drawing, {at.x - 2, at.y, at.x + 2, at.y + 1}, fill);
  } else {
    addRectangle(drawing, {at.x - 1, at.y - 1, at.x + 1, at.y + 2}, fill);
  }
}

void drawDataPortMark(Drawing& drawing, const Frame& frame, double a, double b) {
  drawPortMark(drawing, framePoint(frame, a, b), isVertical(frame.facing) ? MarkShape::Standing : MarkShape::Lying);
}

// The grey "0" beside the first data port, inside the body; `inward` is +1
// when the body lies towards +a from the port. Beside the first output of a
// north or south component the editor sets it a little further in than
// beside a first input.
void drawFirstPortMark(Drawing& drawing, const Frame& frame, double a, double b, double inward, bool isOutput) {
  const Point port = framePoint(frame, a, b);
  const Point inside = framePoint(frame, a + inward, b);
  DrawText text{"0", FontSpec{}, port.x, port.y, HAlign::Centre, VAlign::Baseline, kGrey};
  if (!isVertical(frame.facing)) {
    const bool right = inside.x > port.x;
    text.h = right ? HAlign::Left : HAlign::Right;
    text.x = right ? port.x + 3 : port.x - 3;
    text.y = port.y + 5;
  } else if (inside.y > port.y) {
    text.y = port.y + (isOutput ? 15 : 12);
  } else {
    text.y = port.y - (isOutput ? 3 : 2);
  }
  addText(drawing, std::move(text));
}

// The editor's renderer places a stroke a quarter unit down and right of its
// path, which leaves axis-parallel edges of even width where they are but
// moves the pixels of slanted ones.
void drawOutline(Drawing& drawing, std::span<const Point, 4> corners) {
  Point placed[4];
  for (int i = 0; i < 4; ++i) placed[i] = {corners[i].x + 0.25, corners[i].y + 0.25};
  addPolygon(drawing, placed, kOutlined);
}

// A 5 x 5 light grey square on the pixel right of and below `at`, with one
// more pixel left of its middle row, as the editor's small oval comes out.
void drawSelectDot(Drawing& drawing, Point at) {
  const ShapeStyle fill{true, kLightGrey, false, {}};
  addRectangle(drawing, {at.x - 2, at.y - 2, at.x + 3, at.y + 3}, fill);
  addRectangle(drawing, {at.x - 3, at.y, at.x - 2, at.y + 1}, fill);
}

void drawCentredText(Drawing& drawing, Point at, std::string text) {
  addText(drawing, DrawText{std::move(text), FontSpec{}, at.x, at.y, HAlign::Centre, VAlign::Middle, kInk});
}

// ---- Multiplexer, demultiplexer, decoder: one trapezoid ----

// The trapezoid's narrow end is at a = 0 (the multiplexer's output, the
// demultiplexer's input); its wide end, with the many ports, at `wideA`.
struct Trapezoid {
  int select = 1;
  double wideA = -30;
  double halfWide = 20;
  double halfNarrow = 10;
  double firstB = -10;
  double portSpacing = 20;
  int ports = 2;
  double selectA = -20, enableA = -10;
  double selectB = 20;  // before the select side's sign
  double dotB = 12;     // the light grey dot above the select line
};

// One select bit gives a 30 x 40 body whose two ports are 20 apart; more
// give 40 wide bodies with ports 10 apart and 10 to spare at each end.
Trapezoid trapezoidOf(int select, double direction) {
  Trapezoid t;
  t.select = select;
  t.ports = 1 << select;
  if (select > 1) {
    t.halfWide = 5.0 * t.ports + 10;
    t.halfNarrow = t.halfWide - 20;
    t.firstB = -t.halfWide + 10;
    t.portSpacing = 10;
    t.selectB = t.halfWide - 10;
    t.dotB = t.halfWide - 16;
  }
  t.wideA = (select > 1 ? 40 : 30) * direction;
  t.selectA = 20 * direction;
  t.enableA = 10 * direction;
  return t;
}

// How far the edge on the select side lies from the axis at `a`.
double edgeB(const Trapezoid& t, double a) { return t.halfNarrow + (t.halfWide - t.halfNarrow) * (a / t.wideA); }

Trapezoid trapezoidOf(const ModelComponent& component, double direction) {
  return trapezoidOf(integerAttribute(component, "select", 1, 1, 5), direction);
}

bool hasEnable(const ModelComponent& component) { return booleanAttribute(component, "enable", true); }

void drawSelectLine(Drawing& drawing, const Frame& frame, const Trapezoid& t, double a) {
  const double s = frame.selectSign;
  if (t.selectB > edgeB(t, a)) {
    addLine(drawing, framePoint(frame, a, s * edgeB(t, a)), framePoint(frame, a, s * t.selectB), {kInk, kStubWidth});
  }
  drawPortMark(drawing, framePoint(frame, a, s * t.selectB), MarkShape::Lying);
}

void drawTrapezoid(Drawing& drawing, const Frame& frame, const Trapezoid& t, bool enable, bool narrowPort,
                   std::string_view name) {
  const double s = frame.selectSign;
  drawSelectDot(drawing, framePoint(frame, t.selectA, s * t.dotB));
  const Point corners[] = {framePoint(frame, t.wideA, -t.halfWide), framePoint(frame, 0, -t.halfNarrow),
                           framePoint(frame, 0, t.halfNarrow), framePoint(frame, t.wideA, t.halfWide)};
  drawOutline(drawing, corners);
  drawSelectLine(drawing, frame, t, t.selectA);
  if (enable) drawSelectLine(drawing, frame, t, t.enableA);
  for (int i = 0; i < t.ports; ++i) drawDataPortMark(drawing, frame, t.wideA, t.firstB + i * t.portSpacing);
  if (narrowPort) drawDataPortMark(drawing, frame, 0, 0);
  drawFirstPortMark(drawing, frame, t.wideA, t.firstB, t.wideA < 0 ? 1 : -1, t.wideA > 0);
  drawCentredText(drawing, framePoint(frame, t.wideA / 2, 0), std::string(name));
}

std::vector<Port> trapezoidPorts(const Frame& frame, const Trapezoid& t, bool enable, int manyWidth, int oneWidth) {
  std::vector<Port> ports;
  for (int i = 0; i < t.ports; ++i)
    ports.push_back({filePoint(framePoint(frame, t.wideA, t.firstB + i * t.portSpacing)), manyWidth});
  if (oneWidth > 0) ports.push_back({filePoint(framePoint(frame, 0, 0)), oneWidth});
  ports.push_back({filePoint(framePoint(frame, t.selectA, frame.selectSign * t.selectB)), t.select});
  if (enable) ports.push_back({filePoint(framePoint(frame, t.enableA, frame.selectSign * t.selectB)), 1});
  return ports;
}

Box trapezoidBounds(const Frame& frame, const Trapezoid& t) {
  return frameBox(frame, 0, -t.halfWide, t.wideA, t.halfWide);
}

void drawMultiplexer(const ModelComponent& c, const EditorContext&, Drawing& drawing) {
  drawTrapezoid(drawing, frameOf(c), trapezoidOf(c, -1), hasEnable(c), true, "MUX");
}

ComponentGeometry multiplexerGeometry(const ModelComponent& c, const EditorContext&) {
  const Frame frame = frameOf(c);
  const Trapezoid t = trapezoidOf(c, -1);
  const int width = widthAttribute(c);
  return {trapezoidBounds(frame, t), trapezoidPorts(frame, t, hasEnable(c), width, width)};
}

void drawDemultiplexer(const ModelComponent& c, const EditorContext&, Drawing& drawing) {
  drawTrapezoid(drawing, frameOf(c), trapezoidOf(c, 1), hasEnable(c), true, "DMX");
}

ComponentGeometry demultiplexerGeometry(const ModelComponent& c, const EditorContext&) {
  const Frame frame = frameOf(c);
  const Trapezoid t = trapezoidOf(c, 1);
  const int width = widthAttribute(c);
  return {trapezoidBounds(frame, t), trapezoidPorts(frame, t, hasEnable(c), width, width)};
}

// A decoder is a demultiplexer without its data input, placed by its select
// input instead.
Frame decoderFrame(const ModelComponent& c, const Trapezoid& t) {
  Frame frame = frameOf(c);
  const Point select = framePoint(frame, t.selectA, frame.selectSign * t.selectB);
  frame.origin = {2 * frame.origin.x - select.x, 2 * frame.origin.y - select.y};
  return frame;
}

void drawDecoder(const ModelComponent& c, const EditorContext&, Drawing& drawing) {
  const Trapezoid t = trapezoidOf(c, 1);
  drawTrapezoid(drawing, decoderFrame(c, t), t, hasEnable(c), false, "Decd");
}

ComponentGeometry decoderGeometry(const ModelComponent& c, const EditorContext&) {
  const Trapezoid t = trapezoidOf(c, 1);
  const Frame frame = decoderFrame(c, t);
  return {trapezoidBounds(frame, t), trapezoidPorts(frame, t, hasEnable(c), 1, 0)};
}

// ---- Priority encoder: a box with 2^select inputs ----

struct EncoderBox {
  int select = 3;
  double firstB = -30, top = -40, bottom = 50;
  int inputs = 8;
};

EncoderBox encoderBoxOf(const ModelComponent& c) {
  EncoderBox box;
  box.select = integerAttribute(c, "select", 3, 1, 5);
  box.inputs = 1 << box.select;
  box.firstB = -10.0 * (box.inputs / 2 - 1);
  box.top = box.firstB - 10;
  box.bottom = box.firstB + 10.0 * box.inputs;
  return box;
}

// The marks of a box's ports: a 3 x 3 dot with a dash across side edges.
void drawBoxPortMark(Drawing& drawing, Point at, bool onSideEdge) {
  const ShapeStyle fill{true, kInk, false, {}};
  addRectangle(drawing, {at.x - 1, at.y - 1, at.x + 2, at.y + 2}, fill);
  if (onSideEdge) addRectangle(drawing, {at.x - 2, at.y, at.x + 2, at.y + 1}, fill);
}

void drawPriorityEncoder(const ModelComponent& c, const EditorContext&, Drawing& drawing) {
  const Frame frame = frameOf(c, false);
  const EncoderBox box = encoderBoxOf(c);
  addRectangle(drawing, frameBox(frame, -40, box.top, 0, box.bottom), kOutlined);
  const bool sideAcross = !isVertical(frame.facing);
  for (int i = 0; i < box.inputs; ++i)
    drawBoxPortMark(drawing, framePoint(frame, -40, box.firstB + 10 * i), sideAcross);
  drawBoxPortMark(drawing, framePoint(frame, 0, 0), sideAcross);
  drawBoxPortMark(drawing, framePoint(frame, 0, 10), sideAcross);
  drawBoxPortMark(drawing, framePoint(frame, -20, box.top), !sideAcross);
  drawBoxPortMark(drawing, framePoint(frame, -20, box.bottom), !sideAcross);
  drawFirstPortMark(drawing, frame, -40, box.firstB, 1, false);
  drawCentredText(drawing, framePoint(frame, -20, (box.top + box.bottom) / 2), "Pri");
}

ComponentGeometry priorityEncoderGeometry(const ModelComponent& c, const EditorContext&) {
  const Frame frame = frameOf(c, false);
  const EncoderBox box = encoderBoxOf(c);
  ComponentGeometry geometry{frameBox(frame, -40, box.top, 0, box.bottom), {}};
  for (int i = 0; i < box.inputs; ++i)
    geometry.ports.push_back({filePoint(framePoint(frame, -40, box.firstB + 10 * i)), 1});
  geometry.ports.push_back({filePoint(framePoint(frame, 0, 0)), box.select});
  geometry.ports.push_back({filePoint(framePoint(frame, 0, 10)), 1});
  geometry.ports.push_back({filePoint(framePoint(frame, -20, box.top)), 1});
  geometry.ports.push_back({filePoint(framePoint(frame, -20, box.bottom)), 1});
  return geometry;
}

// ---- Bit selector: a small trapezoid, 30 x 30 ----

int bitsFor(int values) {
  int bits = 0;
  while ((1 << bits) < values) ++bits;
  return std::max(bits, 1);
}

void drawBitSelector(const ModelComponent& c, const EditorContext&, Drawing& drawing) {
  const Frame frame = frameOf(c, false);
  const Point corners[] = {framePoint(frame, -30, -15), framePoint(frame, 0, -6), framePoint(frame, 0, 6),
                           framePoint(frame, -30, 15)};
  drawOutline(drawing, corners);
  drawDataPortMark(drawing, frame, -30, 0);
  drawDataPortMark(drawing, frame, 0, 0);
  drawPortMark(drawing, framePoint(frame, -10, frame.selectSign * 10),
               isVertical(frame.facing) ? MarkShape::Lying : MarkShape::Standing);
  drawCentredText(drawing, framePoint(frame, -15, 0), "Sel");
}

ComponentGeometry bitSelectorGeometry(const ModelComponent& c, const EditorContext&) {
  const Frame frame = frameOf(c, false);
  const int width = widthAttribute(c, "width", 8);
  const int group = std::min(widthAttribute(c, "group", 1), width);
  const int groups = (width + group - 1) / group;
  return {frameBox(frame, -30, -15, 0, 15),
          {{filePoint(framePoint(frame, -30, 0)), width},
           {filePoint(framePoint(frame, 0, 0)), group},
           {filePoint(framePoint(frame, -10, frame.selectSign * 10)), bitsFor(groups)}}};
}

// Files name the kinds as the editor's tool names them: the bit selector
// without a space.
constexpr ComponentRule kRules[] = {
    {"Multiplexer", drawMultiplexer, multiplexerGeometry, 6},
    {"Demultiplexer", drawDemultiplexer, demultiplexerGeometry, 6},
    {"Decoder", drawDecoder, decoderGeometry, 6},
    {"Priority Encoder", drawPriorityEncoder, priorityEncoderGeometry, 6},
    {"BitSelector", drawBitSelector, bitSelectorGeometry, 6},
};

}  // namespace

std::span<const ComponentRule> plexersRules() { return kRules; }
