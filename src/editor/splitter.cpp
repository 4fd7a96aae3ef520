#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "editor/wiring_parts.h"

namespace {

enum class SplitterLook { Left, Right, Centre, Legacy };

SplitterLook lookOf(const ModelComponent& component) {
  const std::string_view appear = textAttribute(component, "appear", "left");
  if (appear == "right") return SplitterLook::Right;
  if (appear == "center") return SplitterLook::Centre;
  if (appear == "legacy") return SplitterLook::Legacy;
  return SplitterLook::Left;
}

// Which end each bit of the combined end goes to (-1: none). Without bitN,
// bit i goes to end i while there are ends, and the bits beyond them are
// spread over the ends in runs from end 0 (8 bits to 2 ends: 0,2-3 and 1,4-7).
std::vector<int> bitEnds(const ModelComponent& component, int incoming, int fanout) {
  std::vector<int> ends(static_cast<std::size_t>(incoming));
  for (int bit = 0; bit < incoming; ++bit) {
    int end = bit < fanout ? bit : bit * fanout / incoming;
    char text[16] = "bit";
    const std::string_view name(text, std::to_chars(text + 3, text + sizeof text, bit).ptr - text);
    if (textAttribute(component, name) == "none") {
      end = -1;
    } else {
      end = integerAttribute(component, name, end, 0, fanout - 1);
    }
    ends[static_cast<std::size_t>(bit)] = end;
  }
  return ends;
}

// "0-3", "0,3": the bits of one end, runs joined by a dash.
std::string endLabel(const std::vector<int>& ends, int end) {
  std::string text;
  const int count = static_cast<int>(ends.size());
  for (int bit = 0; bit < count; ++bit) {
    if (ends[static_cast<std::size_t>(bit)] != end) continue;
    int last = bit;
    while (last + 1 < count && ends[static_cast<std::size_t>(last + 1)] == end) ++last;
    if (!text.empty()) text += ',';
    text += std::to_string(bit);
    if (last > bit) text += '-' + std::to_string(last);
    bit = last;
  }
  return text;
}

// A splitter in its own terms: d runs from the combined end towards the
// split ends (0 to 20), p across them. The ends are numbered from the top
// facing east or west and from the right facing north or south, whatever
// the look, so the editor mirrors rather than turns: p is always y or x.
struct SplitterShape {
  Point loc;
  Facing facing = Facing::East;
  SplitterLook look = SplitterLook::Left;
  int incoming = 2;
  int fanout = 2;
  double firstP = 0;  // the smallest p of an end; the ends lie 10 apart
  std::vector<int> ends;

  bool stands() const { return facing == Facing::North || facing == Facing::South; }
  double endP(int end) const { return firstP + 10.0 * (stands() ? fanout - 1 - end : end); }
  double lastP() const { return firstP + 10.0 * (fanout - 1); }
  bool endsBefore() const { return firstP < 0 && look != SplitterLook::Centre && look != SplitterLook::Legacy; }
  Point at(double d, double p) const {
    switch (facing) {
      case Facing::East: return {loc.x + d, loc.y + p};
      case Facing::West: return {loc.x - d, loc.y + p};
      case Facing::North: return {loc.x + p, loc.y - d};
      case Facing::South: return {loc.x + p, loc.y + d};
    }
    return loc;
  }
  Box box(Box dp) const {
    const Point a = at(dp.x0, dp.y0), b = at(dp.x1, dp.y1);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
};

// The left look puts the ends before the combined end (above it facing
// east, left of it facing north), the right look after it; facing west or
// south the two swap. The centred and legacy looks straddle it.
double firstEndP(SplitterLook look, Facing facing, int fanout) {
  const bool mirrored = facing == Facing::West || facing == Facing::South;
  switch (look) {
    case SplitterLook::Left: return mirrored ? 10 : -10.0 * fanout;
    case SplitterLook::Right: return mirrored ? -10.0 * fanout : 10;
    default: return -10.0 * (fanout / 2);
  }
}

SplitterShape splitterShape(const ModelComponent& component) {
  SplitterShape shape;
  shape.loc = locationOf(component);
  shape.facing = facingAttribute(component);
  shape.look = lookOf(component);
  shape.incoming = widthAttribute(component, "incoming", 2);
  shape.fanout = integerAttribute(component, "fanout", 2, 1, 32);
  shape.firstP = firstEndP(shape.look, shape.facing, shape.fanout);
  shape.ends = bitEnds(component, shape.incoming, shape.fanout);
  return shape;
}

// The spine stops flush with the outer lines of the first and last end.
void drawSpine(const SplitterShape& shape, Drawing& drawing) {
  StrokeStyle spine = inkStroke(5);
  spine.cap = LineCap::Butt;
  StrokeStyle feed = inkStroke(5);
  feed.cap = LineCap::Round;
  if (shape.look == SplitterLook::Centre) {
    addLine(drawing, shape.at(6, shape.firstP - 1.5), shape.at(6, shape.lastP() + 1.5), spine);
    addLine(drawing, shape.at(1, 0), shape.at(6, 0), inkStroke(4));
    return;
  }
  const double turn = shape.endsBefore() ? -8 : 8;
  const double outer = shape.endsBefore() ? shape.firstP - 1.5 : shape.lastP() + 1.5;
  addLine(drawing, shape.at(6, outer), shape.at(6, turn), spine);
  addLine(drawing, shape.at(6, turn), shape.at(0, 0), feed);
}

// The legacy look: a line from the combined end to d 10, then one slanted
// line to each end.
void drawLegacy(const SplitterShape& shape, Drawing& drawing) {
  addLine(drawing, shape.at(0, 0), shape.at(10, 0), inkStroke(3));
  double top = 0, bottom = 0;
  for (int end = 0; end < shape.fanout; ++end) {
    const double p = shape.endP(end);
    const double from = p < -10 ? p + 10 : (p > 10 ? p - 10 : 0);
    top = std::min(top, from);
    bottom = std::max(bottom, from);
    addLine(drawing, shape.at(10, from), shape.at(20, p), inkStroke(3));
  }
  if (bottom > top) addLine(drawing, shape.at(10, top), shape.at(10, bottom), inkStroke(5));
}

// The bits of each end in tiny digits beside its line: facing east or west
// upright, on the side of the combined end when all ends lie before it,
// else on the other. A standing splitter turns them a quarter clockwise,
// whichever way it stands, reading from the end of the line towards the
// spine (north) or away from it (south), the centred look's on the side of
// greater x.
FontSpec endLabelFont() {
  FontSpec font;
  font.size = 7;
  return font;
}

void drawEndLabels(const SplitterShape& shape, Drawing& drawing) {
  const FontSpec font = endLabelFont();
  const bool after = shape.endsBefore() || (shape.stands() && shape.look == SplitterLook::Centre);
  for (int end = 0; end < shape.fanout; ++end) {
    const std::string text = endLabel(shape.ends, end);
    if (text.empty()) continue;
    const double p = shape.endP(end);
    const double top = after ? p + 2 : p - 8;
    if (shape.stands()) {
      const Point anchor = shape.at(9, top + 1);
      const HAlign h = shape.facing == Facing::North ? HAlign::Right : HAlign::Left;
      addText(drawing, DrawText{text, font, anchor.x, anchor.y, h, VAlign::Baseline, kInk, -1});
      continue;
    }
    const double advance = measureText(font, text).advance;
    const Box box = shape.box({10, top, 10 + advance, top + 5});
    addText(drawing, DrawText{text, font, std::round((box.x0 + box.x1 - advance) / 2) - 1,
                              std::round((box.y0 + box.y1) / 2) + 2, HAlign::Left, VAlign::Baseline, kInk});
  }
}

}  // namespace

void drawSplitter(const ModelComponent& component, const EditorContext&, Drawing& drawing) {
  const SplitterShape shape = splitterShape(component);
  if (shape.look == SplitterLook::Legacy) {
    drawLegacy(shape, drawing);
    return;
  }
  for (int end = 0; end < shape.fanout; ++end) {
    const double p = shape.endP(end);
    addLine(drawing, shape.at(5, p), shape.at(20, p), inkStroke(3));
  }
  drawSpine(shape, drawing);
  drawEndLabels(shape, drawing);
}

ComponentGeometry splitterGeometry(const ModelComponent& component, const EditorContext&) {
  const SplitterShape shape = splitterShape(component);
  Box bounds = shape.box({0, std::min(shape.firstP, 0.0), 20, std::max(shape.lastP(), 0.0)});
  bounds.x1 += 1;
  bounds.y1 += 1;
  ComponentGeometry geometry{bounds, {}};
  geometry.ports.reserve(static_cast<std::size_t>(shape.fanout) + 1);  // one block, not one a doubling
  geometry.ports.push_back({component.loc, shape.incoming});
  int mostBits = 0;
  for (int end = 0; end < shape.fanout; ++end) {
    const int bits = static_cast<int>(std::count(shape.ends.begin(), shape.ends.end(), end));
    geometry.ports.push_back({filePointOf(shape.at(20, shape.endP(end))), bits});
    mostBits = std::max(mostBits, bits);
  }
  // An end's label takes 3 characters a bit at most ("7,9,11" or "0-31"),
  // beside its line or turned along it from within 10 units of the bounds;
  // the margin holds what itemsReach gives the drawing (a text's reach about
  // its anchor, two ems a character and four more, the spine's mitres), so
  // that the components a screen keeps are those it kept when it drew them all.
  static const double widestCharacter = widestOf(endLabelFont(), "0123456789,-");  // the font never changes
  const double characters = 3.0 * mostBits;
  geometry.inkMargin = characters * widestCharacter + endLabelFont().size * (2 * characters + 4) + 40;
  return geometry;
}
