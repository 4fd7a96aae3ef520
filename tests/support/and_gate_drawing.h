#pragma once

// A drawing made by hand in the editor's manner, for the renderer's tests and
// for looking at: an AND gate at (100,60) with its input and output wires, a
// junction dot where a wire branches off, a grey port mark and two labels.

#include <numbers>

#include "render/drawing.h"
#include "render/render.h"

namespace samples {

inline StrokeStyle strokeOf(double width) {
  StrokeStyle stroke;
  stroke.width = width;
  return stroke;
}

// The gate's outline: a flat back and a half-disc front, 2 units wide.
inline void addAndGate(Drawing& drawing, double x, double y) {
  DrawShape body;
  body.style = ShapeStyle{false, {}, true, strokeOf(2)};
  body.path = {{PathStep::Move, x - 49, y - 25},
               {PathStep::Line, x - 25, y - 25},
               {PathStep::Arc, x - 25, y, 25, 25, std::numbers::pi / 2, -std::numbers::pi},
               {PathStep::Line, x - 49, y + 25},
               {PathStep::Close}};
  drawing.items.emplace_back(std::move(body));
}

inline Drawing andGateDrawing() {
  Drawing drawing;
  const StrokeStyle wire = strokeOf(3);
  addLine(drawing, {20, 50}, {50, 50}, wire);
  addLine(drawing, {20, 70}, {50, 70}, wire);
  addLine(drawing, {30, 50}, {30, 100}, wire);
  addLine(drawing, {100, 60}, {130, 60}, wire);
  addAndGate(drawing, 100, 60);
  const ShapeStyle dot{true, {}, true, strokeOf(2)};
  addEllipse(drawing, {30.25 - 2.875, 50.25 - 2.875, 30.25 + 2.875, 50.25 + 2.875}, dot);
  addRectangle(drawing, {129, 59, 132, 62}, ShapeStyle{true, {128, 128, 128}, false, {}});
  addText(drawing, DrawText{"AND", FontSpec{}, 75, 60, HAlign::Centre, VAlign::Middle, {}});
  addText(drawing, DrawText{"q", FontSpec{"SansSerif", false, true, 12}, 135, 56, HAlign::Left, VAlign::Bottom, {}});
  // A text turned as a north-facing mark is, reading up the page.
  addText(drawing, DrawText{"HIxg", FontSpec{}, 125, 108, HAlign::Left, VAlign::Baseline, {}, 1});
  return drawing;
}

// The view of the whole drawing at `scale`, as the editor frames a picture:
// its bounds with 5 units of margin before and 4 after.
inline RenderView andGateView(double scale = 1) {
  RenderView view;
  view.originX = 13;
  view.originY = 25;
  view.width = static_cast<int>(137 * scale);
  view.height = static_cast<int>(85 * scale);
  view.scale = scale;
  return view;
}

}  // namespace samples
