#include <string>

#include "editor/box_marks.h"
#include "editor/component_attributes.h"
#include "editor/component_rule.h"

// The Input/Output library as the editor draws it in printer view: colours
// of faces and knobs turned to the grey of their mean, LEDs and displays
// drawn "off" (outlines, the #404040 segments, grey dots).

namespace {

Box offsetBox(FilePoint loc, double x0, double y0, double x1, double y1) {
  return {loc.x + x0, loc.y + y0, loc.x + x1, loc.y + y1};
}

Point offsetPoint(FilePoint loc, double dx, double dy) { return {loc.x + dx, loc.y + dy}; }

Point locPoint(FilePoint loc) { return {static_cast<double>(loc.x), static_cast<double>(loc.y)}; }

// Printer view shows a colour as the grey of its three components' mean.
Colour printerGrey(Colour colour) {
  const auto mean = static_cast<std::uint8_t>((colour.r + colour.g + colour.b) / 3);
  return {mean, mean, mean};
}

// Java's darker(): each component times 0.7, rounded down.
Colour darker(Colour colour) {
  auto scale = [](std::uint8_t c) { return static_cast<std::uint8_t>(c * 7 / 10); };
  return {scale(colour.r), scale(colour.g), scale(colour.b)};
}

// The label of a button or LED: beside the body 2 units away, or over its
// middle with the text's height centred on `centre`.
Box drawPlacedLabel(const ModelComponent& component, Box body, Point centre, Drawing& drawing) {
  const LabelPlace place = labelPlaceAttribute(component, LabelPlace::Centre);
  const std::size_t first = drawing.items.size();
  Box box = kEmptyBox;
  if (place == LabelPlace::Centre) {
    const FontSpec font = fontAttribute(component, "labelfont");
    const TextExtent extent = measureText(font, textAttribute(component, "label"));
    box = drawLabel(component, {centre.x, centre.y - (extent.ascent + extent.descent) / 2}, HAlign::Centre,
                    VAlign::Top, drawing);
  } else {
    box = drawLabelBeside(component, body, place, 2, drawing);
  }
  const Colour colour = colourAttribute(component, "labelcolor", kInk);
  for (std::size_t i = first; i < drawing.items.size(); ++i) {
    if (auto* text = std::get_if<DrawText>(&drawing.items[i])) text->colour = colour;
  }
  return box;
}

Box placedLabelBox(const ModelComponent& component, Box body, Point centre) {
  Drawing scratch;
  return wholeLabelBox(drawPlacedLabel(component, body, centre, scratch));
}

// ---- Button: a 17-unit face with a 3-unit shade to its lower right, whatever
// the facing; the facing puts the 20 x 20 body beside the output at the loc.

Box buttonBody(const ModelComponent& component) {
  return turnedBox(locPoint(component.loc), {-20, -10, 0, 10}, facingAttribute(component));
}

// The middle of the face (17 units square at the body's top-left), as the
// editor centres a label there.
Point buttonLabelCentre(Box body) { return {body.x0 + 8, body.y0 + 9}; }

ComponentGeometry buttonGeometry(const ModelComponent& component, const EditorContext&) {
  const Box body = buttonBody(component);
  return {unitedBox(body, placedLabelBox(component, body, buttonLabelCentre(body))), {{component.loc, 1}}};
}

void drawButton(const ModelComponent& component, const EditorContext&, Drawing& drawing) {
  const Box b = buttonBody(component);
  const Colour face = printerGrey(colourAttribute(component, "color", kWhite));
  const Colour shade = printerGrey(darker(colourAttribute(component, "color", kWhite)));
  const Point shadow[] = {{b.x0, b.y0 + 17}, {b.x0 + 3, b.y1}, {b.x1, b.y1}, {b.x1, b.y0 + 3}, {b.x1 - 3, b.y0}};
  addPolygon(drawing, shadow, ShapeStyle{true, shade, true, {kInk, 1}});
  addRectangle(drawing, {b.x0, b.y0, b.x0 + 17, b.y0 + 17}, ShapeStyle{true, face, true, {kInk, 1}});
  addLine(drawing, {b.x0 + 17, b.y0 + 17}, {b.x1, b.y1}, StrokeStyle{kInk, 1});
  drawPortMark(drawing, component.loc);
  drawPlacedLabel(component, b, buttonLabelCentre(b), drawing);
}

// ---- LED: a circle of 20 beside its input; it faces west unless told.

Box ledBody(const ModelComponent& component) {
  return turnedBox(locPoint(component.loc), {-20, -10, 0, 10}, facingAttribute(component, Facing::West));
}

Point middleOf(Box box) { return {(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2}; }

// The editor centres an LED's label a unit below the circle's middle.
Point ledLabelCentre(Box body) { return {(body.x0 + body.x1) / 2, (body.y0 + body.y1) / 2 + 1}; }

ComponentGeometry ledGeometry(const ModelComponent& component, const EditorContext&) {
  const Box body = ledBody(component);
  return {unitedBox(body, placedLabelBox(component, body, ledLabelCentre(body))), {{component.loc, 1}}};
}

// The ring, 2 pixels wide, as the editor's exports show it pixel by pixel,
// relative to the body's top-left corner.
constexpr PixelRun kLedRing[] = {
    {0, 9, 10},   {1, 6, 14},   {2, 4, 9},    {2, 11, 15},  {3, 3, 6},    {3, 13, 17},  {4, 2, 4},
    {4, 16, 17},  {5, 2, 3},    {5, 16, 18},  {6, 1, 3},    {6, 17, 18},  {7, 1, 2},    {7, 17, 19},
    {8, 1, 2},    {8, 18, 19},  {9, 0, 2},    {9, 18, 19},  {10, 0, 1},   {10, 18, 19}, {11, 1, 2},
    {11, 18, 19}, {12, 1, 2},   {12, 17, 19}, {13, 1, 3},   {13, 17, 19}, {14, 1, 3},   {14, 16, 18},
    {15, 2, 3},   {15, 16, 18}, {16, 3, 5},   {16, 14, 17}, {17, 3, 7},   {17, 12, 16}, {18, 5, 15},
    {19, 7, 13},
};

void drawLed(const ModelComponent& component, const EditorContext&, Drawing& drawing) {
  const Box b = ledBody(component);
  drawPixelRuns(drawing, {b.x0, b.y0}, kLedRing);
  drawPortMark(drawing, component.loc);
  drawPlacedLabel(component, b, ledLabelCentre(b), drawing);
}

// ---- Joystick: two rounded squares and the knob at rest in the middle.

ComponentGeometry joystickGeometry(const ModelComponent& component, const EditorContext&) {
  const int bits = widthAttribute(component, "bits", 4);
  return {offsetBox(component.loc, -30, -10, 0, 20),
          {portAt(component.loc, 0, 0, bits), portAt(component.loc, 0, 10, bits)}};
}

// The knob at rest, 9 pixels across, as the editor's exports show it about
// its centre: the outline, then the fill inside it.
constexpr PixelRun kKnobOutline[] = {{-4, -1, 1}, {-3, -3, -2}, {-3, 2, 3}, {-2, -3, -3}, {-2, 3, 3},
                                     {-1, -4, -4}, {-1, 4, 4},  {0, -4, -4}, {0, 4, 4},   {1, -4, -4},
                                     {1, 4, 4},    {2, -3, -3}, {2, 3, 3},   {3, -3, -2}, {3, 2, 3},
                                     {4, -1, 1}};
constexpr PixelRun kKnobFill[] = {{-3, -1, 1}, {-2, -2, 2}, {-1, -3, 3}, {0, -3, 3},
                                  {1, -3, 3},  {2, -2, 2},  {3, -1, 1}};

// The pixels the editor adds where the outer square's cut corners meet its
// top and bottom edges.
constexpr PixelRun kOuterCorners[] = {{-9, -29, -28}, {-9, -2, -1}, {19, -29, -28}, {19, -2, -1}};

// A 1-unit outline of `box` whose corners are cut by `cut` units, as the
// editor's small rounded squares come out.
void drawCutSquare(Drawing& drawing, Box box, double cut) {
  const Point corners[] = {{box.x0 + cut, box.y0}, {box.x1 - cut, box.y0}, {box.x1, box.y0 + cut},
                           {box.x1, box.y1 - cut}, {box.x1 - cut, box.y1}, {box.x0 + cut, box.y1},
                           {box.x0, box.y1 - cut}, {box.x0, box.y0 + cut}};
  addPolygon(drawing, corners, ShapeStyle{false, kInk, true, {kInk, 1}});
}

void drawJoystick(const ModelComponent& component, const EditorContext& context, Drawing& drawing) {
  const FilePoint loc = component.loc;
  drawCutSquare(drawing, offsetBox(loc, -30, -10, 0, 20), 3);
  drawPixelRuns(drawing, locPoint(loc), kOuterCorners);
  drawCutSquare(drawing, offsetBox(loc, -28, -8, -2, 18), 1);
  const Colour knob = printerGrey(colourAttribute(component, "color", Colour{255, 0, 0}));
  drawPixelRuns(drawing, offsetPoint(loc, -15, 5), kKnobFill, knob);
  drawPixelRuns(drawing, offsetPoint(loc, -15, 5), kKnobOutline);
  for (const Port& port : joystickGeometry(component, context).ports) {
    addRectangle(drawing, {port.at.x - 2.0, port.at.y - 1.0, port.at.x + 2.0, port.at.y + 2.0},
                 ShapeStyle{true, kInk, false, {}});
  }
}

// ---- Keyboard: a long box with its buffer's size written across it.

ComponentGeometry keyboardGeometry(const ModelComponent& component, const EditorContext&) {
  const FilePoint loc = component.loc;
  return {offsetBox(loc, 0, -15, 145, 10),
          {portAt(loc, 0, 0, 1), portAt(loc, 10, 10, 1), portAt(loc, 20, 10, 1), portAt(loc, 130, 10, 1),
           portAt(loc, 140, 10, 7)}};
}

void drawKeyboard(const ModelComponent& component, const EditorContext& context, Drawing& drawing) {
  const FilePoint loc = component.loc;
  drawBoxOutline(drawing, offsetBox(loc, 0, -15, 145, 10));
  drawClockTriangle(drawing, loc, ClockEdge::West);
  const int capacity = integerAttribute(component, "buflen", 32, 1, 256);
  drawBoxText(drawing, "keyboard (buffer cap. " + std::to_string(capacity) + ")", boxTextFont(),
              offsetPoint(loc, 72.5, -3.5), HAlign::Centre, VAlign::Middle, kInk);
  drawPortMarks(drawing, keyboardGeometry(component, context), loc);
}

// ---- TTY: a rounded box of 7 units per column and 15 per row.

struct TtySize {
  int rows, columns;
};

TtySize ttySize(const ModelComponent& component) {
  return {integerAttribute(component, "rows", 8, 1, 48), integerAttribute(component, "cols", 32, 1, 120)};
}

Box ttyBody(const ModelComponent& component) {
  const TtySize size = ttySize(component);
  return offsetBox(component.loc, 0, -15.0 * size.rows, 7.0 * size.columns + 10, 10);
}

ComponentGeometry ttyGeometry(const ModelComponent& component, const EditorContext&) {
  const FilePoint loc = component.loc;
  return {ttyBody(component),
          {portAt(loc, 0, -10, 7), portAt(loc, 0, 0, 1), portAt(loc, 10, 10, 1), portAt(loc, 20, 10, 1)}};
}

// The corners of the rounded outline, pixel by pixel as the editor's exports
// show them (the same at every size), relative to the box's corners; the
// edges between are 2 units wide as a box's.
constexpr PixelRun kTtyTopLeft[] = {{-1, 5, 8}, {0, 2, 8}, {1, 1, 4}, {2, 0, 1},  {3, 0, 1},
                                    {4, 0, 1},  {5, -1, 0}, {6, -1, 0}, {7, -1, 0}, {8, -1, 0}};
constexpr PixelRun kTtyTopRight[] = {{-1, -8, -5}, {0, -8, -3}, {1, -4, -1}, {2, -2, -1}, {3, -1, 0},
                                     {4, -1, 0},   {5, -1, 0},  {6, -1, 0},  {7, -1, 0},  {8, -1, 0}};
constexpr PixelRun kTtyBottomLeft[] = {{-8, -1, 0}, {-7, -1, 0}, {-6, -1, 0}, {-5, -1, 0}, {-4, 0, 1},
                                       {-3, 0, 1},  {-2, 1, 2},  {-1, 1, 8},  {0, 3, 8}};
constexpr PixelRun kTtyBottomRight[] = {{-8, -1, 0}, {-7, -1, 0}, {-6, -1, 0},  {-5, -1, 0}, {-4, -1, 0},
                                        {-3, -2, -1}, {-2, -3, -1}, {-1, -8, -2}, {0, -8, -4}};

void drawTtyOutline(Drawing& drawing, Box b) {
  const ShapeStyle fill{true, kInk, false, {}};
  addRectangle(drawing, {b.x0 + 9, b.y0 - 1, b.x1 - 8, b.y0 + 1}, fill);
  addRectangle(drawing, {b.x0 + 9, b.y1 - 1, b.x1 - 8, b.y1 + 1}, fill);
  addRectangle(drawing, {b.x0 - 1, b.y0 + 9, b.x0 + 1, b.y1 - 8}, fill);
  addRectangle(drawing, {b.x1 - 1, b.y0 + 9, b.x1 + 1, b.y1 - 8}, fill);
  drawPixelRuns(drawing, {b.x0, b.y0}, kTtyTopLeft);
  drawPixelRuns(drawing, {b.x1, b.y0}, kTtyTopRight);
  drawPixelRuns(drawing, {b.x0, b.y1}, kTtyBottomLeft);
  drawPixelRuns(drawing, {b.x1, b.y1}, kTtyBottomRight);
}

void drawTty(const ModelComponent& component, const EditorContext& context, Drawing& drawing) {
  const Box body = ttyBody(component);
  drawTtyOutline(drawing, body);
  drawClockTriangle(drawing, component.loc, ClockEdge::West);
  const TtySize size = ttySize(component);
  const std::string full =
      "TTY (" + std::to_string(size.rows) + " rows, " + std::to_string(size.columns) + " cols)";
  const bool fits = measureText(boxTextFont(), full).advance <= body.x1 - body.x0;
  drawBoxText(drawing, fits ? full : "TTY", boxTextFont(), {middleOf(body).x - 1, middleOf(body).y}, HAlign::Centre, VAlign::Middle, kInk);
  drawPortMarks(drawing, ttyGeometry(component, context), component.loc);
}

// ---- 7-Segment and Hex Digit displays: the segments drawn "off".

void drawSegments(Drawing& drawing, Point origin) {
  struct Segment {
    double x0, y0, x1, y1;
  };
  static constexpr Segment kSegments[] = {
      {3, 8, 22, 12},  {3, 28, 22, 32},  {3, 47, 22, 51},  {-2, 10, 2, 29}, {-2, 30, 2, 49},
      {23, 10, 27, 29}, {23, 30, 27, 49}, {29, 49, 33, 53},
  };
  const ShapeStyle fill{true, kSegmentOff, false, {}};
  for (const Segment& s : kSegments) {
    addRectangle(drawing, {origin.x + s.x0, origin.y + s.y0, origin.x + s.x1, origin.y + s.y1}, fill);
  }
}

ComponentGeometry sevenSegmentGeometry(const ModelComponent& component, const EditorContext&) {
  std::vector<Port> ports;
  for (int dy : {0, 60}) {
    for (int dx = 0; dx <= 30; dx += 10) ports.push_back(portAt(component.loc, dx, dy, 1));
  }
  return {offsetBox(component.loc, -5, 0, 35, 60), std::move(ports)};
}

void drawSevenSegment(const ModelComponent& component, const EditorContext& context, Drawing& drawing) {
  drawBoxOutline(drawing, offsetBox(component.loc, -5, 0, 35, 60));
  drawSegments(drawing, locPoint(component.loc));
  drawPortMarks(drawing, sevenSegmentGeometry(component, context));
}

ComponentGeometry hexDigitGeometry(const ModelComponent& component, const EditorContext&) {
  return {offsetBox(component.loc, -15, -60, 25, 0), {portAt(component.loc, 0, 0, 4), portAt(component.loc, 10, 0, 1)}};
}

void drawHexDigit(const ModelComponent& component, const EditorContext& context, Drawing& drawing) {
  drawBoxOutline(drawing, offsetBox(component.loc, -15, -60, 25, 0));
  drawSegments(drawing, offsetPoint(component.loc, -10, -60));
  drawPortMarks(drawing, hexDigitGeometry(component, context));
}

// ---- LED Matrix ("DotMatrix" in files): 10 units per dot; the inputs on
// the south edge (a column each), the west edge (a row each), or two on the
// west edge selecting rows and columns. The dots are round: the editor
// exports a matrix given `dotshape` "square" with the same round dots.

struct MatrixLayout {
  Box body;
  Point firstDot;  // the centre of the top-left dot
  std::vector<Port> ports;
};

MatrixLayout matrixLayout(const ModelComponent& component) {
  const FilePoint loc = component.loc;
  const int columns = integerAttribute(component, "matrixcols", 5, 1, 32);
  const int rows = integerAttribute(component, "matrixrows", 7, 1, 32);
  const std::string_view input = textAttribute(component, "inputtype", "column");
  MatrixLayout layout;
  if (input == "row") {
    layout.body = offsetBox(loc, 0, -5, 10.0 * columns, 10.0 * rows - 5);
    for (int r = 0; r < rows; ++r) layout.ports.push_back(portAt(loc, 0, 10 * r, columns));
  } else if (input == "select") {
    const double top = 5 - 5.0 * rows;
    layout.body = offsetBox(loc, 0, top, 10.0 * columns, top + 10.0 * rows);
    layout.ports = {portAt(loc, 0, 0, columns), portAt(loc, 0, 10, rows)};
  } else {
    layout.body = offsetBox(loc, -5, -10.0 * rows, 10.0 * columns - 5, 0);
    for (int c = 0; c < columns; ++c) layout.ports.push_back(portAt(loc, 10 * c, 0, rows));
  }
  layout.firstDot = {layout.body.x0 + 5, layout.body.y0 + 5};
  return layout;
}

ComponentGeometry matrixGeometry(const ModelComponent& component, const EditorContext&) {
  MatrixLayout layout = matrixLayout(component);
  return {layout.body, std::move(layout.ports)};
}

// A round dot, 8 by 7 pixels, as the editor's exports show it, about its centre.
constexpr PixelRun kMatrixDot[] = {{-3, -2, 2}, {-2, -3, 3}, {-1, -3, 3}, {0, -4, 3},
                                   {1, -3, 3},  {2, -3, 3},  {3, -2, 2}};

void drawMatrix(const ModelComponent& component, const EditorContext&, Drawing& drawing) {
  const MatrixLayout layout = matrixLayout(component);
  for (double y = layout.firstDot.y; y < layout.body.y1; y += 10) {
    for (double x = layout.firstDot.x; x < layout.body.x1; x += 10) drawPixelRuns(drawing, {x, y}, kMatrixDot, kGrey);
  }
  drawBoxOutline(drawing, layout.body);
  for (const Port& port : layout.ports) drawPortMark(drawing, port.at);
}

constexpr ComponentRule kInputOutputRules[] = {
    {"Button", drawButton, buttonGeometry, 6},
    {"Joystick", drawJoystick, joystickGeometry},
    {"Keyboard", drawKeyboard, keyboardGeometry, 11},
    {"LED", drawLed, ledGeometry, 6},
    {"7-Segment Display", drawSevenSegment, sevenSegmentGeometry, 6},
    {"Hex Digit Display", drawHexDigit, hexDigitGeometry, 6},
    {"DotMatrix", drawMatrix, matrixGeometry, 6},
    {"TTY", drawTty, ttyGeometry, 6},
};

}  // namespace

std::span<const ComponentRule> inputOutputRules() { return kInputOutputRules; }
