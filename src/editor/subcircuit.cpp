#include "editor/subcircuit.h"

#include <algorithm>
#include <array>

#include "editor/component_attributes.h"
#include "editor/file_point.h"
#include "editor/subcircuit_appearance.h"
#include "model/model_reader.h"

namespace {

// The side of the box a pin sits on: the side it looks away from.
enum Side { kEast, kNorth, kWest, kSouth };

Side sideOf(const ModelPin& pin) {
  switch (parseFacing(pin.facing, Facing::East)) {
    case Facing::East: return kWest;
    case Facing::West: return kEast;
    case Facing::North: return kSouth;
    case Facing::South: return kNorth;
  }
  return kWest;
}

// Measured (editor exports of 1 to 8 pins a side, tests/editor/subcircuit_test.cpp):
// a side of fewer than 3 pins is 30 long; else 10 a pin, and 10 more when
// the two other sides hold pins.
int sideLength(int pinsHere, int pinsAcross) {
  if (pinsHere < 3) return 30;
  return pinsAcross == 0 ? 10 * pinsHere : 10 * pinsHere + 10;
}

// Where the first pin of a side sits from the box's corner: the pins of the
// fuller of two opposite sides fill it from 5, 10 or 15, the other side's
// are centred against them on the same grid of 10.
int firstPinOffset(int pinsHere, int pinsOpposite, int pinsAcross) {
  const int most = std::max(pinsHere, pinsOpposite);
  int start = 10;
  if (most <= 1) start = pinsAcross == 0 ? 15 : 10;
  else if (most >= 3) start = pinsAcross == 0 ? 5 : 10;
  return start + 10 * ((most - pinsHere) / 2);
}

// The pins of each side, in the order the editor places them (top to bottom,
// left to right).
std::array<std::vector<int>, 4> pinsBySide(const ModelCircuit& definition) {
  std::array<std::vector<int>, 4> sides;
  for (std::size_t i = 0; i < definition.pins.size(); ++i) {
    sides[sideOf(definition.pins[i])].push_back(static_cast<int>(i));
  }
  for (int side = 0; side < 4; ++side) {
    const bool vertical = side == kEast || side == kWest;
    std::stable_sort(sides[side].begin(), sides[side].end(), [&](int a, int b) {
      const FilePoint p = definition.pins[a].loc, q = definition.pins[b].loc;
      return vertical ? (p.y != q.y ? p.y < q.y : p.x < q.x) : (p.x != q.x ? p.x < q.x : p.y < q.y);
    });
  }
  return sides;
}

}  // namespace

const ModelCircuit* findCircuit(const ModelFile& file, std::string_view name) {
  for (const ModelCircuit& circuit : file.circuits) {
    if (circuit.name == name) return &circuit;
  }
  return nullptr;
}

DefaultLayout defaultLayout(const ModelCircuit& definition) {
  const auto sides = pinsBySide(definition);
  const auto count = [&](Side side) { return static_cast<int>(sides[side].size()); };
  const int across = std::max(count(kNorth), count(kSouth)), along = std::max(count(kEast), count(kWest));
  const int width = sideLength(across, along), height = sideLength(along, across);
  DefaultLayout layout;
  layout.pinPlaces.resize(definition.pins.size());
  for (int side = 0; side < 4; ++side) {
    const bool vertical = side == kEast || side == kWest;
    const int opposite = (side + 2) % 4;
    int offset = firstPinOffset(count(Side(side)), count(Side(opposite)), vertical ? across : along);
    for (int pin : sides[side]) {
      const double x = side == kWest ? 0 : side == kEast ? width : offset;
      const double y = side == kNorth ? 0 : side == kSouth ? height : offset;
      layout.pinPlaces[pin] = {x, y};
      offset += 10;
    }
  }
  // The location is the first pin of the east side, else of the north,
  // west or south side (measured with each side left empty in turn); with
  // no pin at all, the box's top left corner.
  Point anchor{0, 0};
  for (Side side : {kEast, kNorth, kWest, kSouth}) {
    if (sides[side].empty()) continue;
    anchor = layout.pinPlaces[sides[side].front()];
    break;
  }
  for (Point& place : layout.pinPlaces) place = {place.x - anchor.x, place.y - anchor.y};
  layout.body = {-anchor.x, -anchor.y, width - anchor.x, height - anchor.y};
  return layout;
}

namespace {

Point locationOf(const ModelComponent& component) {
  return {static_cast<double>(component.loc.x), static_cast<double>(component.loc.y)};
}

// The grey half circle at the middle of the box's top, turned with it.
void drawNotch(Point location, Box body, Facing facing, Drawing& drawing) {
  const double middle = (body.x0 + body.x1) / 2 + 0.25, top = body.y0 + 0.25;
  const Point from = turnedPoint(location, middle - 4, top + 1, facing);
  const Point bend = turnedPoint(location, middle, top + 11, facing);
  const Point to = turnedPoint(location, middle + 4, top + 1, facing);
  DrawShape notch;
  notch.path.push_back({PathStep::Move, from.x, from.y});
  // The quadratic curve as a cubic one: control points two thirds of the way to the bend.
  notch.path.push_back({PathStep::Curve, from.x + 2 * (bend.x - from.x) / 3, from.y + 2 * (bend.y - from.y) / 3,
                        to.x + 2 * (bend.x - to.x) / 3, to.y + 2 * (bend.y - to.y) / 3, to.x, to.y});
  notch.style = ShapeStyle{false, {}, true, {kGrey, 2}};
  drawing.items.push_back(std::move(notch));
}

Box drawDefault(const ModelCircuit& definition, const ModelComponent& instance, Drawing* drawing) {
  const DefaultLayout layout = defaultLayout(definition);
  const Point location = locationOf(instance);
  const Facing facing = facingAttribute(instance);
  const Box body = turnedBox(location, layout.body, facing);
  Drawing scratch;
  Drawing& out = drawing ? *drawing : scratch;
  if (drawing) {
    // The notch first: the outline covers its ends (measured: no grey on the edge).
    drawNotch(location, layout.body, facing, out);
    addRectangle(out, body, ShapeStyle{false, {}, true, {kInk, 2}});
    for (const Point& place : layout.pinPlaces) drawPortMark(turnedPoint(location, place.x, place.y, facing), out);
  }
  if (drawing) drawCircuitLabel(definition, body, out);
  const Box label = drawInstanceLabel(instance, body, out);
  return unitedBox({body.x0 - 1, body.y0 - 1, body.x1 + 1, body.y1 + 1}, label);
}

}  // namespace

void drawCircuitLabel(const ModelCircuit& definition, Box body, Drawing& drawing) {
  const std::string* label = findAttribute(definition.attributes, "clabel");
  if (label == nullptr || label->empty()) return;
  FontSpec font;
  if (const std::string* value = findAttribute(definition.attributes, "clabelfont")) parseFontSpec(*value, font);
  addText(drawing, DrawText{*label, font, (body.x0 + body.x1) / 2, (body.y0 + body.y1) / 2, HAlign::Centre,
                            VAlign::Middle, kInk});
}

void drawPortMark(Point at, Drawing& drawing) {
  const ShapeStyle ink{true, kInk, false, {}};
  addRectangle(drawing, {at.x - 1, at.y - 1, at.x + 2, at.y + 2}, ink);
  addRectangle(drawing, {at.x - 2, at.y, at.x - 1, at.y + 1}, ink);
}

Box drawInstanceLabel(const ModelComponent& instance, Box body, Drawing& drawing) {
  const double middleX = (body.x0 + body.x1) / 2, middleY = (body.y0 + body.y1) / 2;
  switch (labelPlaceAttribute(instance, LabelPlace::North)) {
    case LabelPlace::South: return drawLabel(instance, {middleX, body.y1 + 3}, HAlign::Centre, VAlign::Top, drawing);
    case LabelPlace::East: return drawLabel(instance, {body.x1 + 3, middleY}, HAlign::Left, VAlign::Middle, drawing);
    case LabelPlace::West: return drawLabel(instance, {body.x0 - 3, middleY}, HAlign::Right, VAlign::Middle, drawing);
    case LabelPlace::North:
    case LabelPlace::Centre: break;
  }
  return drawLabel(instance, {middleX, body.y0}, HAlign::Centre, VAlign::Bottom, drawing);
}

void drawSubcircuit(const ModelCircuit& definition, const ModelComponent& instance, Drawing& drawing) {
  if (definition.hasAppearance) {
    drawAppearance(definition, instance, drawing);
    return;
  }
  drawDefault(definition, instance, &drawing);
}

ComponentGeometry subcircuitGeometry(const ModelCircuit& definition, const ModelComponent& instance) {
  if (definition.hasAppearance) return appearanceGeometry(definition, instance);
  ComponentGeometry geometry;
  geometry.bounds = drawDefault(definition, instance, nullptr);
  const DefaultLayout layout = defaultLayout(definition);
  const Point location = locationOf(instance);
  const Facing facing = facingAttribute(instance);
  geometry.ports.reserve(layout.pinPlaces.size());
  for (std::size_t i = 0; i < layout.pinPlaces.size(); ++i) {
    const Point at = turnedPoint(location, layout.pinPlaces[i].x, layout.pinPlaces[i].y, facing);
    geometry.ports.push_back({wrappedFilePoint(at), definition.pins[i].width});
  }
  return geometry;
}

std::string folderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

const ModelCircuit* libraryCircuit(LibraryFiles& libraries, const ModelFile& file, const ModelComponent& component) {
  const ModelLibrary* library = libraryOf(file, component);
  constexpr std::string_view kFilePrefix = "file#";
  if (library == nullptr || !library->desc.starts_with(kFilePrefix)) return nullptr;
  auto entry = std::find_if(libraries.read.begin(), libraries.read.end(),
                            [&](const LibraryFiles::Entry& e) { return e.desc == library->desc; });
  if (entry == libraries.read.end()) {
    // Only the pins and appearances are needed: no circuit is read in detail.
    const std::string path = libraries.folder + library->desc.substr(kFilePrefix.size());
    auto model = std::make_unique<ModelFile>();
    int fileErrno = 0;
    const ModelRequest request{ModelDetail::SelectedCircuit, {}, 0};
    if (readModelFromFile(path.c_str(), request, *model, fileErrno) == ModelReadOutcome::Unreadable) model.reset();
    libraries.read.push_back({library->desc, std::move(model)});
    entry = libraries.read.end() - 1;
  }
  return entry->file ? findCircuit(*entry->file, component.name) : nullptr;
}
