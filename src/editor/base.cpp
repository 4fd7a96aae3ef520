#include <cmath>
#include <string>

#include "editor/component_attributes.h"
#include "editor/wiring_parts.h"

namespace {

HAlign textHAlign(const ModelComponent& component) {
  const std::string_view value = textAttribute(component, "halign", "center");
  if (value == "left") return HAlign::Left;
  if (value == "right") return HAlign::Right;
  return HAlign::Centre;
}

VAlign textVAlign(const ModelComponent& component) {
  const std::string_view value = textAttribute(component, "valign", "base");
  if (value == "top") return VAlign::Top;
  if (value == "center") return VAlign::Middle;
  if (value == "bottom") return VAlign::Bottom;
  return VAlign::Baseline;
}

// The editor writes a Text on one line: a line break takes no ink.
std::string shownText(const ModelComponent& component) {
  std::string text;
  for (const char c : textAttribute(component, "text")) {
    if (c != '\n' && c != '\r') text += c;
  }
  return text;
}

DrawText textOf(const ModelComponent& component) {
  return DrawText{shownText(component), fontAttribute(component, "font"), static_cast<double>(component.loc.x),
                  static_cast<double>(component.loc.y), textHAlign(component), textVAlign(component), kInk};
}

void drawText(const ModelComponent& component, const EditorContext&, Drawing& drawing) {
  DrawText text = textOf(component);
  if (!text.text.empty()) addText(drawing, std::move(text));
}

// The box of the text's advance, ascent and descent from where its glyphs
// start: a centred text of odd advance starts half a unit right of centre,
// and its box with it ("enable", 43 wide, covers x-21..x+22). The editor
// frames every text of the circuit it shows on opening the file 4 wider on
// every side, and left-aligned text centred on its location so in any
// circuit (measured: the mtext cases, each the main circuit of its file,
// against the text cases of another circuit).
ComponentGeometry textGeometry(const ModelComponent& component, const EditorContext& context) {
  const DrawText text = textOf(component);
  if (text.text.empty()) return {kEmptyBox, {}};
  Box box = kEmptyBox;
  if (context.boundsLabels) {
    box = textBoundAt(text.font, text.text, {text.x, text.y});
  } else {
    const TextExtent extent = measureText(text.font, text.text);
    const Point origin = textOrigin(text, extent);
    const double left = std::floor(origin.x + 0.5);
    box = {left, origin.y - extent.ascent, left + extent.advance, origin.y + extent.descent};
  }
  const bool widened = context.shownOnOpening || (text.h == HAlign::Left && text.v == VAlign::Middle);
  if (widened) box = {box.x0 - 4, box.y0 - 4, box.x1 + 4, box.y1 + 4};
  return {box, {}, !context.boundsLabels};
}

// Files older than 2.7 keep Pin and Clock in Base; they draw as Wiring's.
constexpr ComponentRule kBaseRules[] = {
    {"Text", drawText, textGeometry, 6},
    {"Pin", drawPin, pinGeometry, 6},
    {"Clock", drawClock, clockGeometry, 6},
};

}  // namespace

std::span<const ComponentRule> baseRules() { return kBaseRules; }
