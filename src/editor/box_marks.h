#pragma once

// The marks the editor draws on the boxes of memory and input/output
// components: the 2-pixel outline, the small square on each port, the clock
// triangle, and the texts inside (port letters, grey pin names, the kind).

#include <cstdint>
#include <span>
#include <string_view>

#include "editor/component_rule.h"
#include "render/drawing.h"
#include "render/font.h"

// The box's outline, 2 units wide (an edge at c covers pixels c-1 and c).
void drawBoxOutline(Drawing& drawing, Box box);

// The small black square the editor puts on a port: three pixels square
// about the point, with one more pixel on its left in the middle row.
void drawPortMark(Drawing& drawing, FilePoint at);
// Marks every port but a clock input, which its triangle shows instead.
void drawPortMarks(Drawing& drawing, const ComponentGeometry& geometry, FilePoint clock = {INT32_MIN, INT32_MIN});

// A run of black pixels of a small mark the editor's rasteriser draws
// unevenly: columns dx0..dx1 of row dy, relative to a point.
struct PixelRun {
  int dy, dx0, dx1;
};
void drawPixelRuns(Drawing& drawing, Point at, std::span<const PixelRun> runs, Colour colour = {0, 0, 0});

// Where the clock triangle points into the box from its edge.
enum class ClockEdge { West, South };

// The clock input's triangle on the west edge pointing east (its tip 4 units
// in) or on the south edge pointing north (5 units in).
void drawClockTriangle(Drawing& drawing, FilePoint at, ClockEdge edge);

// The faces of the texts inside boxes: port letters and kinds (black), and
// the smaller grey pin names.
FontSpec boxTextFont();
FontSpec pinNameFont();

void drawBoxText(Drawing& drawing, std::string_view text, const FontSpec& font, Point anchor, HAlign h, VAlign v,
                 Colour colour);

// A label's box in the editor's whole units: a text of odd width centred on
// a whole coordinate starts half a unit right of where a centred box would.
Box wholeLabelBox(Box label);

// A colour attribute written "#rrggbb"; `fallback` otherwise.
Colour colourAttribute(const ModelComponent& component, std::string_view name, Colour fallback);

// A port at `loc` moved by (dx, dy).
inline Port portAt(FilePoint loc, int dx, int dy, int width) { return {{loc.x + dx, loc.y + dy}, width}; }
