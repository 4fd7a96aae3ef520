#pragma once

// A component's facts as measured from the editor's own export: its elements
// in the file, the editor's bounds and ink box relative to its location, and
// its ports with their widths.

#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "render/drawing.h"

inline std::string attribute(std::string_view name, std::string_view value) {
  return "<a name=\"" + std::string(name) + "\" val=\"" + std::string(value) + "\"/>";
}

inline Box relative(Box box, FilePoint loc) {
  return {box.x0 - loc.x, box.y0 - loc.y, box.x1 - loc.x, box.y1 - loc.y};
}

struct PortFact {
  int x, y, width;
};

struct Fact {
  const char* what;  // the measured case
  std::string elements;
  Box bounds;  // the editor's, relative to the location
  Box ink;     // the editor's ink box, relative to the location
  std::vector<PortFact> ports;
};
