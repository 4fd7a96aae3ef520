// Draws every circuit of a file in the editor style, framed as the editor's
// own export frames it, one PNG per circuit named as the editor names its
// pictures: for bench/editor_compare.py.
//
// Usage: velvis_editor_picture FILE.circ OUTDIR [SCALE]
// OUTDIR/boxed-kinds.tsv lists per circuit the kinds drawn as unknown boxes:
// CIRCUIT, tab, KIND, tab, COUNT.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "editor/circuit_drawing.h"
#include "model/model_reader.h"

namespace {

bool writeFile(const std::string& path, const std::string& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written;
}

// The editor writes a '/' of a circuit's name as '_'.
std::string pictureName(std::string name) {
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return name + ".png";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s FILE.circ OUTDIR [SCALE]\n", argv[0]);
    return 2;
  }
  const double scale = argc == 4 ? std::atof(argv[3]) : 1.0;
  ModelFile file;
  ModelRequest request;
  request.detail = ModelDetail::AllCircuits;
  int fileErrno = 0;
  if (readModelFromFile(argv[1], request, file, fileErrno) == ModelReadOutcome::Unreadable) {
    std::fprintf(stderr, "%s: cannot read %s: %s\n", argv[0], argv[1], std::strerror(fileErrno));
    return 1;
  }
  LibraryFiles libraries;
  libraries.folder = folderOf(argv[1]);
  int status = 0;
  std::string boxed;
  for (const ModelCircuit& circuit : file.circuits) {
    CircuitPicture picture;
    drawCircuit(file, circuit, EditorOptions{}, libraries, picture);
    if (picture.bounds.x0 > picture.bounds.x1) continue;  // the editor exports no empty circuit
    std::map<std::string, int> kinds;
    for (const std::string& kind : picture.boxedKinds) ++kinds[kind];
    for (const auto& [kind, count] : kinds) boxed += circuit.name + "\t" + kind + "\t" + std::to_string(count) + "\n";
    std::string bytes, error;
    const std::string path = std::string(argv[2]) + "/" + pictureName(circuit.name);
    if (!renderPng(picture.drawing, exportView(picture.bounds, scale), bytes, error) || !writeFile(path, bytes)) {
      std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], path.c_str(), error.empty() ? std::strerror(errno) : error.c_str());
      status = 1;
    }
  }
  if (!writeFile(std::string(argv[2]) + "/boxed-kinds.tsv", boxed)) {
    std::fprintf(stderr, "%s: cannot write %s/boxed-kinds.tsv: %s\n", argv[0], argv[2], std::strerror(errno));
    status = 1;
  }
  return status;
}
