#include "commands/editor_picture.h"

#include <algorithm>

namespace {

constexpr double kScrollStep = 10;

double scrolled(double origin, int direction, double floor) {
  if (direction > 0) return origin + kScrollStep;
  if (direction < 0 && origin - kScrollStep >= floor) return origin - kScrollStep;
  return origin;
}

// Keys other than the arrows and Esc only redraw, which a picture need not.
void scrollByKeys(RenderView& view, KeyScript& keys) {
  const double floorX = std::min(view.originX, 0.0), floorY = std::min(view.originY, 0.0);
  std::uint8_t code = 0, scan = 0;
  while (takeKeyCode(keys, code) && code != kEscapeCode) {
    if (code != 0 || !takeKeyCode(keys, scan)) continue;
    if (const KeyRow* row = extendedKeyRow(scan)) {
      view.originX = scrolled(view.originX, row->scrollX, floorX);
      view.originY = scrolled(view.originY, row->scrollY, floorY);
    }
  }
}

}  // namespace

RenderView editorView(const Options& options, const CircuitPicture& picture, KeyScript& keys) {
  RenderView view;
  if (options.fitScreen) {
    view = exportView(picture.bounds, options.scale);
  } else {
    view.width = options.screenSize.width * options.scale;
    view.height = options.screenSize.height * options.scale;
    view.scale = options.scale;
  }
  view.antialias = options.antialias;
  scrollByKeys(view, keys);
  return view;
}

bool renderEditorPicture(const Drawing& drawing, const RenderView& view, SnapshotFormat format, std::string& bytes,
                         std::string& error) {
  switch (format) {
    case SnapshotFormat::Png: return renderPng(drawing, view, bytes, error);
    case SnapshotFormat::Svg: return renderSvg(drawing, view, bytes, error);
    case SnapshotFormat::Pdf: return renderPdf(drawing, view, bytes, error);
  }
  return false;
}
