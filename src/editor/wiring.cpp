/*
 * Lists the wiring kinds with the functions that draw and measure them, and holds the small
 * conversions and marks those functions share. Positions are read from the model as whole units,
 * worked on as doubles, and rounded back when a port is reported.
 */
#include <cmath>

#include "editor/wiring_parts.h"

namespace {

constexpr ComponentRule kWiringRules[] = {
    {"Pin", drawPin, pinGeometry, 6},
    {"Probe", drawProbe, probeGeometry, 6},
    {"Clock", drawClock, clockGeometry, 6},
    {"Constant", drawConstant, constantGeometry},
    {"Tunnel", drawTunnel, tunnelGeometry, 8},
    {"Splitter", drawSplitter, splitterGeometry},
    {"Power", drawPower, powerGeometry, 6},
    {"Ground", drawGround, groundGeometry, 6},
    {"Pull Resistor", drawPullResistor, pullResistorGeometry, 8},
    {"Transistor", drawTransistor, transistorGeometry, 6},
    {"Transmission Gate", drawTransmissionGate, transmissionGateGeometry, 6},
    {"Bit Extender", drawBitExtender, bitExtenderGeometry, 6},
};

}  // namespace

// The span points into a static table, so it stays valid for the whole run.
std::span<const ComponentRule> wiringRules() { return kWiringRules; }

Point locationOf(const ModelComponent& component) {
  return {static_cast<double>(component.loc.x), static_cast<double>(component.loc.y)};
}

Placement placementOf(const ModelComponent& component, Facing fallback) {
  return {locationOf(component), facingAttribute(component, fallback)};
}

// Rounds to the nearest unit instead of cutting, so a turned coordinate of 29.9999 still gives 30.
FilePoint filePointOf(Point point) {
  return {static_cast<std::int32_t>(std::lround(point.x)), static_cast<std::int32_t>(std::lround(point.y))};
}

StrokeStyle inkStroke(double width) { return StrokeStyle{kInk, width}; }

// The dot is not turned with the component. At (10, 10) the square covers 9 to 12 both ways and
// the extra pixel 8 to 9 across, 10 to 11 down.
void drawPortDot(Drawing& drawing, Point at) {
  const ShapeStyle fill{true, kInk, false, {}};
  addRectangle(drawing, {at.x - 1, at.y - 1, at.x + 2, at.y + 2}, fill);
  addRectangle(drawing, {at.x - 2, at.y, at.x - 1, at.y + 1}, fill);
}

void drawPlainText(Drawing& drawing, std::string_view text, Point anchor, HAlign h, VAlign v, const FontSpec& font) {
  addText(drawing, DrawText{std::string(text), font, anchor.x, anchor.y, h, v, kInk});
}
