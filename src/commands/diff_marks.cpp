/*
 * Turns the changes of one circuit into marks in file units and draws them in three ways: as
 * pixels on a surface, as SVG text and as shapes of a vector drawing. diffMarksOf collects the
 * marks without knowing any view, so one set serves pictures of any origin and scale. A ring stays
 * a plain box until it is drawn, when ringAround gives its centre and radius. The three outputs
 * are meant to cover the same pixels at scale 1, so an offset changed in one has to be changed in
 * the others.
 */
#include "commands/diff_marks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/circuit_drawing.h"

namespace {

// A change smaller than this many units on its longer side gets a ring.
constexpr double kSmallChange = 20;
// How far a box stands off what it marks, and a ring at the least, in units.
constexpr double kBoxMargin = 3;
constexpr double kLeastRingRadius = 12;

// Finds the component by its line in the file, so `ref` must come from the same file as `circuit`;
// a line number of the other file could hit a different component. Null when the circuit is null
// or no component has that line.
const ModelComponent* componentAtLine(const ModelCircuit* circuit, const ComponentRef& ref) {
  if (!circuit) return nullptr;
  for (const ModelComponent& component : circuit->components) {
    if (component.line == ref.line) return &component;
  }
  return nullptr;
}

Box boundsOf(const ModelFile& file, const ModelCircuit* circuit, const ComponentRef& ref) {
  const ModelComponent* component = componentAtLine(circuit, ref);
  const double x = ref.loc.x, y = ref.loc.y;
  // Without a component to measure, a box of 10 x 10 units round its place stands in. That is
  // below kSmallChange, so an added or removed one still gets its ring.
  if (!component) return {x - 5, y - 5, x + 5, y + 5};
  const std::vector<FilePoint> ends = circuit ? sortedWireEnds(circuit->wires) : std::vector<FilePoint>{};
  const EditorOptions options;
  // The context points at the locals above, so they have to live until componentBounds has
  // returned.
  const EditorContext context{&file, &options, &ends};
  LibraryFiles libraries;
  return componentBounds(file, *component, context, libraries);
}

Box grown(Box box, double by) { return {box.x0 - by, box.y0 - by, box.x1 + by, box.y1 + by}; }

// The longer side decides, and the limit itself is not small: 19 units get a ring, 20 do not.
bool isSmall(const Box& box) { return std::max(box.x1 - box.x0, box.y1 - box.y0) < kSmallChange; }

// Only the y ends are sorted; the x ends are taken in order, so from.x must not exceed to.x. The
// added 1 counts the unit at the far end: a wire from (10,20) to (28,20) is 19 units long and
// small, one to (29,20) is 20 and is not.
Box stretchBox(const WireStretch& stretch) {
  return {static_cast<double>(stretch.from.x), static_cast<double>(std::min(stretch.from.y, stretch.to.y)),
          static_cast<double>(stretch.to.x) + 1, static_cast<double>(std::max(stretch.from.y, stretch.to.y)) + 1};
}

// A file point as a pixel of the picture, held to what the graphics take.
std::int16_t pixelOf(double file, double origin, double scale) {
  // Rounds down on both sides of the origin, where a plain cast would move -0.5 to pixel 0. The
  // clamp comes before the cast because converting a double out of the type's range is undefined.
  const double pixel = std::floor((file - origin) * scale);
  return static_cast<std::int16_t>(std::clamp(pixel, -32768.0, 32767.0));
}

struct Ring {
  double x, y, radius;
};

// The circle passes through the box's corners and then stands off by the margin. A box of 10 x 10
// has half a diagonal of about 7.07, which gives 10.07 and is raised to the least radius of 12.
Ring ringAround(const Box& box) {
  const double radius = std::hypot(box.x1 - box.x0, box.y1 - box.y0) / 2 + kBoxMargin;
  return {(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2, std::max(radius, kLeastRingRadius)};
}

}  // namespace

// Boxes for moved and changed components are measured in the newer file, whatever their size.
// Added and removed components and wires are marked only when small; a larger one gets no mark
// here.
DiffMarks diffMarksOf(const CircuitChanges& changes, const ModelFile& olderFile, const ModelCircuit* older,
                      const ModelFile& newerFile, const ModelCircuit* newer) {
  DiffMarks marks;
  for (const MatchedComponent& moved : changes.moved) {
    marks.lines.push_back({{static_cast<double>(moved.before.loc.x), static_cast<double>(moved.before.loc.y)},
                           {static_cast<double>(moved.after.loc.x), static_cast<double>(moved.after.loc.y)}});
    marks.boxes.push_back(grown(boundsOf(newerFile, newer, moved.after), kBoxMargin));
  }
  for (const MatchedComponent& changed : changes.changed) {
    marks.boxes.push_back(grown(boundsOf(newerFile, newer, changed.after), kBoxMargin));
  }
  for (const ComponentRef& added : changes.added) {
    const Box box = boundsOf(newerFile, newer, added);
    if (isSmall(box)) marks.rings.push_back(box);
  }
  for (const ComponentRef& removed : changes.removed) {
    // A removed component is measured in the older file, which its line number refers to.
    const Box box = boundsOf(olderFile, older, removed);
    if (isSmall(box)) marks.rings.push_back(box);
  }
  for (const auto* stretches : {&changes.wiresAdded, &changes.wiresRemoved}) {
    for (const WireStretch& stretch : *stretches) {
      if (isSmall(stretchBox(stretch))) marks.rings.push_back(stretchBox(stretch));
    }
  }
  return marks;
}

void drawDiffMarks(Surface& overlay, const DiffMarks& marks, const MarkView& view, std::uint8_t colour) {
  setcolor(overlay, colour);
  const auto x = [&view](double file) { return pixelOf(file, view.originX, view.scale); };
  const auto y = [&view](double file) { return pixelOf(file, view.originY, view.scale); };
  for (const Box& box : marks.boxes) {
    rectangle(overlay, x(box.x0), y(box.y0), x(box.x1), y(box.y1));
    rectangle(overlay, x(box.x0) + 1, y(box.y0) + 1, x(box.x1) - 1, y(box.y1) - 1);
  }
  // Two pixels wide: the line again one pixel across its run.
  for (const auto& [from, to] : marks.lines) {
    // The second line is shifted down for a flat run and right for a steep one, with the bool used
    // as 0 or 1. From (0,0) to (30,10) is flat, so the copy lies one pixel lower.
    const bool flat = std::abs(to.x - from.x) >= std::abs(to.y - from.y);
    line(overlay, x(from.x), y(from.y), x(to.x), y(to.y));
    line(overlay, x(from.x) + !flat, y(from.y) + flat, x(to.x) + !flat, y(to.y) + flat);
  }
  for (const Box& box : marks.rings) {
    const Ring ring = ringAround(box);
    // The radius is positive, so the cast rounds it down: 12.7 at scale 1 gives circles of 12 and
    // 13, which the SVG draws as one of 12.5 with a stroke of 2.
    const auto radius = static_cast<std::int16_t>(std::min(ring.radius * view.scale, 32767.0));
    circle(overlay, x(ring.x), y(ring.y), radius);
    circle(overlay, x(ring.x), y(ring.y), static_cast<std::int16_t>(radius + 1));
  }
}

std::string svgDiffMarks(const DiffMarks& marks, const MarkView& view, std::uint32_t rgb) {
  char colour[8];
  // The mask keeps the number to six digits, so that '#', the digits and the ending null just fill
  // the eight bytes.
  std::snprintf(colour, sizeof colour, "#%06x", rgb & 0xffffffu);
  std::string out = std::string("<g fill=\"none\" stroke=\"") + colour + "\" stroke-width=\"2\">\n";
  char element[256];
  const auto x = [&view](double file) { return (file - view.originX) * view.scale; };
  const auto y = [&view](double file) { return (file - view.originY) * view.scale; };
  for (const Box& box : marks.boxes) {
    // The path runs between the raster's two pixels. At scale 1 a box from 10 to 30 covers columns
    // 10, 11, 29 and 30; the rectangle starts at 11, is 19 wide, and its stroke covers 10 to 12
    // and 29 to 31.
    std::snprintf(element, sizeof element, "<rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\"/>\n", x(box.x0) + 1,
                  y(box.y0) + 1, (box.x1 - box.x0) * view.scale - 1, (box.y1 - box.y0) * view.scale - 1);
    out += element;
  }
  for (const auto& [from, to] : marks.lines) {
    std::snprintf(element, sizeof element, "<line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\"/>\n", x(from.x) + 1,
                  y(from.y) + 1, x(to.x) + 1, y(to.y) + 1);
    out += element;
  }
  for (const Box& box : marks.rings) {
    const Ring ring = ringAround(box);
    // Round the middle of the pixel the raster's ring is drawn about, as wide as its two circles.
    std::snprintf(element, sizeof element, "<circle cx=\"%g\" cy=\"%g\" r=\"%g\"/>\n", std::floor(x(ring.x)) + 0.5,
                  std::floor(y(ring.y)) + 0.5, std::floor(ring.radius * view.scale) + 0.5);
    out += element;
  }
  return out + "</g>\n";
}

std::string withSvgElements(std::string document, const std::string& elements) {
  // The last closing tag is the one that ends the document, and elements put there are painted
  // over the rest. A document without the tag is returned unchanged.
  const std::size_t end = document.rfind("</svg>");
  if (end == std::string::npos) return document;
  document.insert(end, elements);
  return document;
}

// At scale 1 a stroke two units wide covers the unit before its path and the
// one after: the shapes lie where the raster's two pixels meet.
Drawing marksDrawing(const DiffMarks& marks, Colour colour) {
  Drawing drawing;
  const StrokeStyle stroke{colour, 2};
  const ShapeStyle outline{false, {}, true, stroke};
  for (const Box& box : marks.boxes) {
    // Rounding down stands in for pixelOf at scale 1: a box from 10.4 to 30.6 gives a path from 11
    // to 30.
    addRectangle(drawing, {std::floor(box.x0) + 1, std::floor(box.y0) + 1, std::floor(box.x1), std::floor(box.y1)},
                 outline);
  }
  for (const auto& [from, to] : marks.lines) {
    addLine(drawing, {std::floor(from.x) + 1, std::floor(from.y) + 1}, {std::floor(to.x) + 1, std::floor(to.y) + 1},
            stroke);
  }
  for (const Box& box : marks.rings) {
    const Ring ring = ringAround(box);
    // The ellipse is given by its bounds: a centre at 40.2 with radius 12.7 becomes 40.5 and 12.5,
    // so it spans 28 to 53.
    const double cx = std::floor(ring.x) + 0.5, cy = std::floor(ring.y) + 0.5, r = std::floor(ring.radius) + 0.5;
    addEllipse(drawing, {cx - r, cy - r, cx + r, cy + r}, outline);
  }
  return drawing;
}
