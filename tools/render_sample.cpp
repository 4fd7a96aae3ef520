// Writes the hand-made AND gate drawing of the renderer's tests as PNG, SVG
// and PDF, to look at:   velvis_render_sample OUTDIR [SCALE]
// OUTDIR/and_gate.png, .svg and .pdf are written (replaced if there).

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "render/render.h"
#include "support/and_gate_drawing.h"

namespace {

using Renderer = bool (*)(const Drawing&, const RenderView&, std::string&, std::string&);

bool writeOne(Renderer render, const RenderView& view, const std::string& path) {
  std::string bytes, error;
  if (!render(samples::andGateDrawing(), view, bytes, error)) {
    std::fprintf(stderr, "velvis_render_sample: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "velvis_render_sample: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: velvis_render_sample OUTDIR [SCALE]\n");
    return 2;
  }
  const double scale = argc == 3 ? std::atof(argv[2]) : 1;
  if (!(scale > 0 && scale <= 16)) {
    std::fprintf(stderr, "velvis_render_sample: the scale must be a number above 0, at most 16\n");
    return 2;
  }
  const RenderView view = samples::andGateView(scale);
  const std::string folder = argv[1];
  const bool written = writeOne(renderPng, view, folder + "/and_gate.png") &&
                       writeOne(renderSvg, view, folder + "/and_gate.svg") &&
                       writeOne(renderPdf, view, folder + "/and_gate.pdf");
  return written ? 0 : 1;
}
