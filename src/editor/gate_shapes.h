#pragma once

// The outlines of the Gates library's symbols, drawn in the frame of a gate
// facing east with its output at (0, 0) and turned to the gate's facing: the
// editor's shaped symbols (AND's D, OR's curved shield, XOR's second back,
// the bubbles) and the rectangular ones of its "Rectangular" preference.

#include <span>
#include <string_view>

#include "editor/component_rule.h"
#include "render/drawing.h"

// Where a gate's east frame lands in the drawing.
struct GatePen {
  Point loc;
  Facing facing = Facing::East;
  Drawing* drawing = nullptr;
};

// The east-frame measures of a gate of the AND/OR family: its body runs from
// x = bodyLeft to bodyRight (bodyRight is -10 when an output bubble follows),
// half as high as its size, with wings out to +-halfHeight when its inputs
// need more room than the body gives.
struct GateFrame {
  int size = 50;
  double bodyLeft = -50;
  double bodyRight = 0;
  double halfHeight = 25;
};

// Polyline and circle of 2-unit outline strokes, in the east frame.
void drawGateLine(const GatePen& pen, std::span<const Point> points);
void drawGateCircle(const GatePen& pen, Point centre, double radius);

void drawAndShape(const GatePen& pen, const GateFrame& frame);
// The shield; `winged` false leaves the wings to XOR's second back.
void drawOrShape(const GatePen& pen, const GateFrame& frame, bool winged);
// XOR's second back curve, 10 units behind the OR shield, with the wings.
void drawXorBack(const GatePen& pen, const GateFrame& frame);
// The box of a rectangular symbol with its mark ("&", "2k+1") at the top.
void drawBoxSymbol(const GatePen& pen, const GateFrame& frame, std::string_view mark);

// How far the curved back of an OR shield (its wings included) lies ahead of
// its corners at height dy: the editor's bubbles and leads of inputs end on it.
double curvedBackOffset(const GateFrame& frame, double dy);

// A negation bubble whose left or right end touches x (east frame).
void drawBubbleAfter(const GatePen& pen, double x, double dy, double radius = 4);
void drawBubbleBefore(const GatePen& pen, double x, double dy, double radius = 4);

// The editor's small marks on ports: a 4-unit tick across the edge of a
// rectangular symbol, and a 3-unit square with a tick at the ends of the
// NOT gate and the Buffer. East-frame port point.
void drawPortTick(const GatePen& pen, Point port);
void drawPortDot(const GatePen& pen, Point port);

// The lead from an input on the straight line of inputs to a curved back
// that lies `length` ahead of it, as thick as a wire.
void drawInputLead(const GatePen& pen, Point port, double length);

// NOT gate, Buffer and the controlled pair: a triangle from x = left to
// right, its back half as high as `halfBack`.
void drawTriangle(const GatePen& pen, double left, double right, double halfBack);
