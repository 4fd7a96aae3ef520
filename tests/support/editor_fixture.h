#pragma once

// Draws one component, or one circuit, of a small circuit file in the editor
// style, so that a test can compare its geometry and ink with what the
// editor's own pictures show.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "editor/component_rule.h"
#include "model/model_reader.h"
#include "render/render.h"

// A file of the editor's 2.7.1 layout (the seven libraries named 0 to 6 as
// the editor numbers them: Wiring, Gates, Plexers, Arithmetic, Memory, I/O,
// Base) whose circuit "c" holds `elements`; `otherCircuits` are whole
// <circuit> elements placed before it (definitions of subcircuits).
inline std::string editorFileText(std::string_view elements, std::string_view otherCircuits = {}) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
      "<project source=\"2.7.1\" version=\"1.0\">\n"
      "  <lib desc=\"#Wiring\" name=\"0\"/>\n  <lib desc=\"#Gates\" name=\"1\"/>\n"
      "  <lib desc=\"#Plexers\" name=\"2\"/>\n  <lib desc=\"#Arithmetic\" name=\"3\"/>\n"
      "  <lib desc=\"#Memory\" name=\"4\"/>\n  <lib desc=\"#I/O\" name=\"5\"/>\n"
      "  <lib desc=\"#Base\" name=\"6\"/>\n  <main name=\"c\"/>\n";
  text += otherCircuits;
  text += "  <circuit name=\"c\">\n";
  text += elements;
  text += "\n  </circuit>\n</project>\n";
  return text;
}

// The model of such a file, every circuit read in detail, "c" selected.
inline ModelFile editorModel(std::string_view elements, std::string_view otherCircuits = {}) {
  const std::string text = editorFileText(elements, otherCircuits);
  ModelFile file;
  ModelRequest request;
  request.detail = ModelDetail::AllCircuits;
  request.circuitName = "c";
  EXPECT_EQ(readModelFromBytes(text.data(), text.size(), request, file), ModelReadOutcome::Complete);
  return file;
}

// A circuit file from disk, every circuit read in detail.
inline ModelFile wholeModelOf(const char* path) {
  ModelFile file;
  ModelRequest request;
  request.detail = ModelDetail::AllCircuits;
  int fileErrno = 0;
  EXPECT_EQ(readModelFromFile(path, request, file, fileErrno), ModelReadOutcome::Complete) << path;
  return file;
}

// Pixels of a drawing on the square of `radius` units about `centre`, scale 1,
// without anti-aliasing, as the editor exports.
struct EditorPixels {
  RenderView view;
  std::vector<std::uint32_t> argb;
  bool inked(int fileX, int fileY) const {
    const int column = fileX - static_cast<int>(view.originX);
    const int row = fileY - static_cast<int>(view.originY);
    if (column < 0 || row < 0 || column >= view.width || row >= view.height) return false;
    return (argb[static_cast<std::size_t>(row) * view.width + column] & 0xFFFFFF) != 0xFFFFFF;
  }
};

inline EditorPixels renderAround(const Drawing& drawing, FilePoint centre, int radius = 200) {
  EditorPixels pixels;
  pixels.view.originX = centre.x - radius;
  pixels.view.originY = centre.y - radius;
  pixels.view.width = pixels.view.height = 2 * radius;
  pixels.argb.assign(static_cast<std::size_t>(pixels.view.width) * pixels.view.height, 0);
  EXPECT_TRUE(renderPixels(drawing, pixels.view, pixels.argb.data(), pixels.view.width));
  return pixels;
}

// The first and last inked column and row, in file units; empty (x0 > x1) without ink.
inline Box inkBox(const EditorPixels& pixels) {
  Box box{1, 1, 0, 0};
  for (int row = 0; row < pixels.view.height; ++row) {
    for (int column = 0; column < pixels.view.width; ++column) {
      if ((pixels.argb[static_cast<std::size_t>(row) * pixels.view.width + column] & 0xFFFFFF) == 0xFFFFFF) continue;
      const double x = pixels.view.originX + column, y = pixels.view.originY + row;
      if (box.x0 > box.x1) box = {x, y, x, y};
      box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
    }
  }
  return box;
}

// The only component of circuit "c" drawn by its rule: its drawing, its
// geometry, and its pixels about its location.
struct SingleComponent {
  ModelFile file;
  const ComponentRule* rule = nullptr;
  Drawing drawing;
  ComponentGeometry geometry;
  EditorPixels pixels;
};

inline SingleComponent drawSingleComponent(std::string_view elements, const EditorOptions& options = {},
                                           std::string_view otherCircuits = {}) {
  SingleComponent single;
  single.file = editorModel(elements, otherCircuits);
  const ModelCircuit* circuit = selectedCircuit(single.file);
  EXPECT_TRUE(circuit != nullptr && circuit->components.size() == 1);
  if (circuit == nullptr || circuit->components.empty()) return single;
  const ModelComponent& component = circuit->components.front();
  single.rule = findComponentRule(single.file, component);
  EXPECT_NE(single.rule, nullptr) << "no rule for " << component.name;
  if (single.rule == nullptr) return single;
  const EditorContext context{&single.file, &options};
  single.rule->draw(component, context, single.drawing);
  single.geometry = single.rule->geometry(component, context);
  single.pixels = renderAround(single.drawing, component.loc);
  return single;
}
