#pragma once

// The rows of the Wiring library, one unit per family of kinds, and the few
// marks they share. Every shape is given for the component facing east and
// turned to its facing about its location, as the editor turns them.

#include "editor/component_attributes.h"
#include "editor/component_rule.h"

// A component's location and facing: where a point of its east form lands.
struct Placement {
  Point loc;
  Facing facing = Facing::East;
  Point at(double dx, double dy) const { return turnedPoint(loc, dx, dy, facing); }
  Box box(Box eastBox) const { return turnedBox(loc, eastBox, facing); }
};

Placement placementOf(const ModelComponent& component, Facing fallback);
Point locationOf(const ModelComponent& component);
FilePoint filePointOf(Point point);

StrokeStyle inkStroke(double width);

// The dot the printer view puts where a wire attaches to a component that
// does not draw a line there itself: a 3 x 3 square with one more pixel to
// the west on the middle row.
void drawPortDot(Drawing& drawing, Point at);

// Text as the editor writes values and widths: SansSerif plain 12.
void drawPlainText(Drawing& drawing, std::string_view text, Point anchor, HAlign h, VAlign v,
                   const FontSpec& font = FontSpec{});

// Pin, Probe, Clock and Constant (wiring_pins.cpp).
void drawPin(const ModelComponent& component, const EditorContext& context, Drawing& drawing);
ComponentGeometry pinGeometry(const ModelComponent& component, const EditorContext& context);
void drawProbe(const ModelComponent& component, const EditorContext& context, Drawing& drawing);
ComponentGeometry probeGeometry(const ModelComponent& component, const EditorContext& context);
void drawClock(const ModelComponent& component, const EditorContext& context, Drawing& drawing);
ComponentGeometry clockGeometry(const ModelComponent& component, const EditorContext& context);
void drawConstant(const ModelComponent& component, const EditorContext& context, Drawing& drawing);
ComponentGeometry constantGeometry(const ModelComponent& component, const EditorContext& context);

// Tunnel (tunnel.cpp).
void drawTunnel(const ModelComponent& component, const EditorContext& context, Drawing& drawing);
ComponentGeometry tunnelGeometry(const ModelComponent& component, const EditorContext& context);

// Splitter (splitter.cpp).
void drawSplitter(const ModelComponent& component, const EditorContext& context, Drawing& drawing);
ComponentGeometry splitterGeometry(const ModelComponent& component, const EditorContext& context);

// Power, Ground, Pull Resistor, Transistor, Transmission Gate, Bit Extender
// (wiring_parts.cpp).
void drawPower(const ModelComponent& component, const EditorContext& context, Drawing& drawing);
ComponentGeometry powerGeometry(const ModelComponent& component, const EditorContext& context);
void drawGround(const ModelComponent& component, const EditorContext& context, Drawing& drawing);
ComponentGeometry groundGeometry(const ModelComponent& component, const EditorContext& context);
void drawPullResistor(const ModelComponent& component, const EditorContext& context, Drawing& drawing);
ComponentGeometry pullResistorGeometry(const ModelComponent& component, const EditorContext& context);
void drawTransistor(const ModelComponent& component, const EditorContext& context, Drawing& drawing);
ComponentGeometry transistorGeometry(const ModelComponent& component, const EditorContext& context);
void drawTransmissionGate(const ModelComponent& component, const EditorContext& context, Drawing& drawing);
ComponentGeometry transmissionGateGeometry(const ModelComponent& component, const EditorContext& context);
void drawBitExtender(const ModelComponent& component, const EditorContext& context, Drawing& drawing);
ComponentGeometry bitExtenderGeometry(const ModelComponent& component, const EditorContext& context);
