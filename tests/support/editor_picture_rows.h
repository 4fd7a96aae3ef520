#pragma once

// A region of a drawing's pixels as rows of characters, so that a test of a
// small shape reads as the picture: '#' black, 'g' the editor's grey
// (#808080), 'c' its light grey (#c0c0c0), '.' white, '?' any other colour.

#include <cstdint>
#include <string>
#include <vector>

#include "support/editor_fixture.h"

// Rows y0..y1 and columns x0..x1 (inclusive), relative to `origin`.
inline std::vector<std::string> pictureRows(const EditorPixels& pixels, FilePoint origin, int x0, int y0, int x1,
                                            int y1) {
  std::vector<std::string> rows;
  for (int y = y0; y <= y1; ++y) {
    std::string row;
    for (int x = x0; x <= x1; ++x) {
      const int column = origin.x + x - static_cast<int>(pixels.view.originX);
      const int line = origin.y + y - static_cast<int>(pixels.view.originY);
      std::uint32_t rgb = 0xFFFFFF;
      if (column >= 0 && line >= 0 && column < pixels.view.width && line < pixels.view.height) {
        rgb = pixels.argb[static_cast<std::size_t>(line) * pixels.view.width + column] & 0xFFFFFF;
      }
      row += rgb == 0x000000 ? '#' : rgb == 0x808080 ? 'g' : rgb == 0xC0C0C0 ? 'c' : rgb == 0xFFFFFF ? '.' : '?';
    }
    rows.push_back(std::move(row));
  }
  return rows;
}
