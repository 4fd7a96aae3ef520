#pragma once

// Instances of a circuit inside another: drawn in the circuit's own
// appearance when it has an `<appear>`, else in the editor's default box
// sized by the circuit's pins. Only the definition's pins and appearance
// are needed, never its contents, so that a circuit that holds itself or a
// library that names its own file draws as any other.

#include <memory>
#include <string>
#include <vector>

#include "editor/component_rule.h"
#include "model/model.h"
#include "render/drawing.h"

// The circuit an instance shows: a circuit of the same file (a component
// without `lib`), or of a file a `file#NAME.circ` library names.
const ModelCircuit* findCircuit(const ModelFile& file, std::string_view name);

// The files of `file#...` libraries, read once each from the folder of the
// file that names them (what the editor finds when the file lies beside it).
struct LibraryFiles {
  std::string folder;  // with its trailing '/', or empty for the current folder
  struct Entry {
    std::string desc;
    std::unique_ptr<ModelFile> file;  // null when it could not be read
  };
  std::vector<Entry> read;
};

// The folder part of a path ("a/b.circ" gives "a/"; "b.circ" gives "").
std::string folderOf(std::string_view path);

// The definition of an instance of a `file#...` library's circuit, or null
// when the library is not such a file or the file cannot be read.
const ModelCircuit* libraryCircuit(LibraryFiles& libraries, const ModelFile& file, const ModelComponent& component);

// The instance's shapes, its ports with the widths of the definition's pins,
// and the editor's bounds, its label included.
void drawSubcircuit(const ModelCircuit& definition, const ModelComponent& instance, Drawing& drawing);
ComponentGeometry subcircuitGeometry(const ModelCircuit& definition, const ModelComponent& instance);

// The default appearance's layout in the east form, relative to the
// instance's location: the box and each pin's place on it, in the order of
// the definition's pins. Exposed for the tests of the measured rule.
struct DefaultLayout {
  Box body;
  std::vector<Point> pinPlaces;
};
DefaultLayout defaultLayout(const ModelCircuit& definition);

// What both appearances draw: a pin's mark on the box (three by three pixels
// about its place and one more on its left, whatever the side: measured on
// all four), and the instance's label north (the default), south, east or
// west of `body` whatever the facing, returning the label's box.
void drawPortMark(Point at, Drawing& drawing);
// The circuit's own label (`clabel`, in `clabelfont`) in the middle of `body`.
// FIXME: the editor turns it when `clabelup` is not north; drawings have no
// turned text, so it stays upright.
void drawCircuitLabel(const ModelCircuit& definition, Box body, Drawing& drawing);
Box drawInstanceLabel(const ModelComponent& instance, Box body, Drawing& drawing);
