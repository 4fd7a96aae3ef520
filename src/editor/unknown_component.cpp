/*
 * Draws a fixed box with the component's name and its label, and reports the bounds that box and
 * label take up. Drawing and measuring run through one routine, so the two cannot drift apart.
 */
#include "editor/unknown_component.h"

#include "editor/component_attributes.h"

namespace {

Box bodyOf(const ModelComponent& component) {
  const double x = component.loc.x, y = component.loc.y;
  return {x - 40, y - 20, x, y + 20};
}

// Draws (when `drawing` is given) and returns the bounds, its label included.
Box layOut(const ModelComponent& component, Drawing* drawing) {
  // Without a drawing the label still goes to a scratch one, since its bounds come back from the
  // call that draws it.
  const Box body = bodyOf(component);
  Drawing scratch;
  Drawing& out = drawing ? *drawing : scratch;
  if (drawing) {
    addRectangle(out, body, ShapeStyle{false, {}, true, {kInk, 2}});
    FontSpec font;
    font.size = 9;
    addText(out, DrawText{std::string(component.name), font, (body.x0 + body.x1) / 2, (body.y0 + body.y1) / 2, HAlign::Centre,
                          VAlign::Middle, kInk});
  }
  const Box label = drawLabelBeside(component, body, LabelPlace::North, 2, out);
  // The 2-wide outline is centred on the edge, so half of it lies outside.
  return unitedBox({body.x0 - 1, body.y0 - 1, body.x1 + 1, body.y1 + 1}, label);
}

}  // namespace

void drawUnknownComponent(const ModelComponent& component, Drawing& drawing) { layOut(component, &drawing); }

ComponentGeometry unknownComponentGeometry(const ModelComponent& component) {
  // The port list stays empty.
  return {layOut(component, nullptr), {}};
}
