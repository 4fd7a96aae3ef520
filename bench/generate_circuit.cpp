// Writes a large, well-formed circuit file in the layout the editor writes:
// one element or attribute to a line. Several circuits come first and the one
// named "main" comes last, so a pass that draws main reads the whole file.
//
//   velvis_generate_circuit [--shape=SHAPE] [--corpus=DIR] SIZE OUT.circ
//
// SIZE in bytes, or with k, M, G (10^3, 10^6, 10^9). SHAPE is one of
//   mixed            cells of ten wires and nine components (the default);
//   wire-dense       almost only short wire lines, one component to 28 wires;
//   component-dense  components with two to five attribute lines each, few wires;
//   wire-grid        wires whose ends share points of a 10-unit grid over
//                    3000 x 3000 units, so that junction dots pile up on the
//                    screen, and tunnels and pins (drawn as small circles);
//   project          components as real projects write them: mostly pins,
//                    tunnels and gates, three in four with attribute lines
//                    (1.3 a component), one wire to three components;
//   crlf             mixed, with CR LF line ends;
//   long-lines       mixed, with about every tenth line over 255 characters;
//   corpus           the .circ files of DIR in name order, again and again until
//                    SIZE; the last circuit of the last file is renamed
//                    "corpus-last" so that it is the one a pass must read to.
// The same arguments always give the same bytes.

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The circuits of the file in file order; main, the one drawn, is last and
// holds half of the bytes.
struct CircuitPlan {
  const char* name;
  int shareOfSixths;
};

constexpr CircuitPlan kCircuits[] = {{"alu_slice", 1}, {"registers", 1}, {"control", 1}, {"main", 3}};

// Cells of one small sub-circuit each, laid out on a grid; only the first few
// rows and columns of main fall on the 640 x 350 screen at scroll (0, 0).
constexpr int kCellWidth = 400;
constexpr int kCellHeight = 300;
constexpr int kCellsPerRow = 50;

const char* const kGateNames[] = {"AND Gate", "OR Gate", "XOR Gate", "NAND Gate", "NOR Gate", "XNOR Gate", "NOT Gate"};
const char* const kFacings[] = {"east", "west", "north", "south"};

// A small deterministic generator (64-bit LCG, high bits used).
struct Random {
  std::uint64_t state;
  unsigned below(unsigned bound) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>((state >> 33) % bound);
  }
};

enum class Shape { Mixed, WireDense, ComponentDense, WireGrid, Project, CrLf, LongLines, Corpus };

struct ShapeName {
  const char* name;
  Shape shape;
};

constexpr ShapeName kShapes[] = {{"mixed", Shape::Mixed},
                                 {"wire-dense", Shape::WireDense},
                                 {"component-dense", Shape::ComponentDense},
                                 {"wire-grid", Shape::WireGrid},
                                 {"project", Shape::Project},
                                 {"crlf", Shape::CrLf},
                                 {"long-lines", Shape::LongLines},
                                 {"corpus", Shape::Corpus}};

// Counts what is written so the circuits can be cut to size; with `crlf`,
// every line end is written as CR LF.
struct Writer {
  std::FILE* out;
  bool crlf = false;
  std::uint64_t written = 0;
  void put(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

void Writer::put(const char* format, ...) {
  char text[4096];
  va_list arguments;
  va_start(arguments, format);
  int count = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (count <= 0) return;
  if (!crlf) {
    written += std::fwrite(text, 1, static_cast<std::size_t>(count), out);
    return;
  }
  for (int i = 0; i < count && i < static_cast<int>(sizeof text) - 1; ++i) {
    if (crlf && text[i] == '\n') {
      std::fputc('\r', out);
      ++written;
    }
    std::fputc(text[i], out);
    ++written;
  }
}

void writeWire(Writer& w, int x1, int y1, int x2, int y2) {
  w.put("    <wire from=\"(%d,%d)\" to=\"(%d,%d)\"/>\n", x1, y1, x2, y2);
}

void writeProlog(Writer& w) {
  w.put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n");
  w.put("<project source=\"2.7.1\" version=\"1.0\">\n");
  w.put("This file is intended to be loaded by Logisim (http://www.cburch.com/logisim/).\n");
  w.put("<lib desc=\"#Wiring\" name=\"0\">\n    <tool name=\"Splitter\">\n");
  w.put("      <a name=\"facing\" val=\"south\"/>\n    </tool>\n  </lib>\n");
  w.put("  <lib desc=\"#Gates\" name=\"1\"/>\n  <lib desc=\"#Plexers\" name=\"2\"/>\n");
  w.put("  <lib desc=\"#Memory\" name=\"4\"/>\n  <lib desc=\"#Base\" name=\"6\"/>\n");
  w.put("  <main name=\"main\"/>\n  <options>\n    <a name=\"gateUndefined\" val=\"ignore\"/>\n  </options>\n");
}

void writeCircuitHeader(Writer& w, const char* name) {
  w.put("  <circuit name=\"%s\">\n", name);
  w.put("    <a name=\"circuit\" val=\"%s\"/>\n", name);
  w.put("    <a name=\"clabel\" val=\"\"/>\n    <a name=\"clabelup\" val=\"east\"/>\n");
}

// The wires of one cell: a bus with a T-joint, a corner, a crossing and a fan.
void writeCellWires(Writer& w, int x, int y, Random& random) {
  int reach = 40 + 10 * static_cast<int>(random.below(8));
  writeWire(w, x + 20, y + 40, x + 70, y + 40);
  writeWire(w, x + 70, y + 40, x + 70, y + 110);
  writeWire(w, x + 70, y + 110, x + 150, y + 110);
  writeWire(w, x + 100, y + 80, x + 100, y + 110);
  writeWire(w, x + 130, y + 60, x + 130 + reach, y + 60);
  writeWire(w, x + 200, y + 85, x + 260, y + 85);
  writeWire(w, x + 260, y + 30, x + 260, y + 200);
  writeWire(w, x + 230, y + 150, x + 380, y + 150);
  writeWire(w, x + 300, y + 150, x + 300, y + 250);
  writeWire(w, x + 10, y + 280, x + 390, y + 280);
}

void writeCellParts(Writer& w, int x, int y, std::uint64_t cell, Random& random) {
  w.put("    <comp lib=\"0\" loc=\"(%d,%d)\" name=\"Pin\">\n", x + 20, y + 40);
  w.put("      <a name=\"width\" val=\"8\"/>\n      <a name=\"tristate\" val=\"false\"/>\n    </comp>\n");
  w.put("    <comp lib=\"4\" loc=\"(%d,%d)\" name=\"Register\">\n", x + 130, y + 60);
  w.put("      <a name=\"width\" val=\"8\"/>\n      <a name=\"label\" val=\"R%" PRIu64 "\"/>\n    </comp>\n", cell);
  w.put("    <comp lib=\"1\" loc=\"(%d,%d)\" name=\"%s\">\n", x + 230, y + 85, kGateNames[random.below(7)]);
  w.put("      <a name=\"inputs\" val=\"2\"/>\n    </comp>\n");
  w.put("    <comp lib=\"1\" loc=\"(%d,%d)\" name=\"%s\"/>\n", x + 230, y + 200, kGateNames[random.below(7)]);
  w.put("    <comp lib=\"0\" loc=\"(%d,%d)\" name=\"Splitter\">\n", x + 260, y + 30);
  w.put("      <a name=\"facing\" val=\"%s\"/>\n", kFacings[random.below(4)]);
  w.put("      <a name=\"fanout\" val=\"%u\"/>\n", 2 + random.below(7));
  w.put("      <a name=\"incoming\" val=\"8\"/>\n    </comp>\n");
  w.put("    <comp lib=\"0\" loc=\"(%d,%d)\" name=\"Pull Resistor\">\n", x + 300, y + 250);
  w.put("      <a name=\"pull\" val=\"%u\"/>\n    </comp>\n", random.below(2));
  w.put("    <comp lib=\"2\" loc=\"(%d,%d)\" name=\"Multiplexer\">\n", x + 350, y + 100);
  w.put("      <a name=\"select\" val=\"%u\"/>\n    </comp>\n", 1 + random.below(3));
  w.put("    <comp lib=\"0\" loc=\"(%d,%d)\" name=\"Constant\">\n", x + 340, y + 200);
  w.put("      <a name=\"value\" val=\"0x%x\"/>\n    </comp>\n", random.below(16));
  w.put("    <comp lib=\"6\" loc=\"(%d,%d)\" name=\"Text\">\n", x + 200, y + 270);
  w.put("      <a name=\"text\" val=\"cell %" PRIu64 "\"/>\n    </comp>\n", cell);
}

// 28 wires of a bus ladder and one gate: a cell of the wire-dense shape.
void writeWireCell(Writer& w, int x, int y, Random& random) {
  for (int rung = 0; rung < 14; ++rung) {
    const int at = y + 20 * rung;
    writeWire(w, x, at, x + 40 + 10 * static_cast<int>(random.below(30)), at);
    writeWire(w, x + 10 * rung, y, x + 10 * rung, y + 280);
  }
  w.put("    <comp lib=\"1\" loc=\"(%d,%d)\" name=\"%s\"/>\n", x + 390, y + 150, kGateNames[random.below(7)]);
}

// Components with two to five attribute lines each, and one wire.
void writeComponentCell(Writer& w, int x, int y, std::uint64_t cell, Random& random) {
  w.put("    <comp lib=\"0\" loc=\"(%d,%d)\" name=\"Pin\">\n", x + 20, y + 40);
  w.put("      <a name=\"facing\" val=\"%s\"/>\n", kFacings[random.below(4)]);
  w.put("      <a name=\"width\" val=\"%u\"/>\n", 1 + random.below(16));
  w.put("      <a name=\"label\" val=\"in%" PRIu64 "\"/>\n    </comp>\n", cell);
  w.put("    <comp lib=\"0\" loc=\"(%d,%d)\" name=\"Splitter\">\n", x + 120, y + 40);
  w.put("      <a name=\"facing\" val=\"%s\"/>\n", kFacings[random.below(4)]);
  w.put("      <a name=\"fanout\" val=\"%u\"/>\n", 2 + random.below(7));
  w.put("      <a name=\"incoming\" val=\"8\"/>\n");
  w.put("      <a name=\"appear\" val=\"center\"/>\n");
  w.put("      <a name=\"bit0\" val=\"1\"/>\n    </comp>\n");
  w.put("    <comp lib=\"1\" loc=\"(%d,%d)\" name=\"%s\">\n", x + 230, y + 85, kGateNames[random.below(7)]);
  w.put("      <a name=\"facing\" val=\"%s\"/>\n", kFacings[random.below(4)]);
  w.put("      <a name=\"inputs\" val=\"%u\"/>\n", 2 + random.below(4));
  w.put("      <a name=\"width\" val=\"%u\"/>\n    </comp>\n", 1 + random.below(8));
  w.put("    <comp lib=\"4\" loc=\"(%d,%d)\" name=\"Register\">\n", x + 300, y + 160);
  w.put("      <a name=\"width\" val=\"8\"/>\n      <a name=\"label\" val=\"R%" PRIu64 "\"/>\n", cell);
  w.put("      <a name=\"labelfont\" val=\"SansSerif plain 12\"/>\n    </comp>\n");
  writeWire(w, x + 20, y + 40, x + 120, y + 40);
}

// 24 wires between points of a 10-unit grid over 3000 x 3000 units, a
// tunnel and a pin: the screen at scroll (0, 0) shows a fortieth of the grid,
// and the ends of many wires meet at each of its points.
constexpr unsigned kGridPoints = 3000 / 10;

int gridPoint(Random& random) { return 10 * static_cast<int>(random.below(kGridPoints + 1)); }

void writeGridCell(Writer& w, Random& random) {
  for (int i = 0; i < 24; ++i) {
    const int x = gridPoint(random), y = gridPoint(random);
    const int length = 10 * (1 + static_cast<int>(random.below(8)));
    if (random.below(2) == 0) writeWire(w, x, y, x + length, y);
    else writeWire(w, x, y, x, y + length);
  }
  const int x = gridPoint(random), y = gridPoint(random);
  w.put("    <comp lib=\"0\" loc=\"(%d,%d)\" name=\"Tunnel\">\n", x, y);
  w.put("      <a name=\"label\" val=\"t%u\"/>\n    </comp>\n", random.below(100));
  w.put("    <comp lib=\"0\" loc=\"(%d,%d)\" name=\"Pin\"/>\n", gridPoint(random), gridPoint(random));
}

// A component kind of the project shape: how many a cell holds, and the
// attribute lines each is written with (none: a closed element).
struct ProjectPart {
  int count;
  const char* lib;
  const char* name;
  const char* attributes[3];
};

// 33 components a cell, 25 of them with 42 attribute lines, in the
// proportions of real projects: pins and tunnels most of all.
constexpr ProjectPart kProjectParts[] = {
    {2, "0", "Pin", {"facing", "label"}},
    {3, "0", "Pin", {"label"}},
    {3, "0", "Tunnel", {"width", "label"}},
    {2, "0", "Tunnel", {"label"}},
    {2, "1", "NOT Gate", {"facing"}},
    {3, "1", "AND Gate", {"size", "inputs"}},
    {1, "1", "OR Gate", {"inputs"}},
    {2, "0", "Splitter", {"facing", "fanout", "incoming"}},
    {2, "0", "Constant", {"width", "value"}},
    {1, "2", "Multiplexer", {"select", "width"}},
    {1, "4", "Register", {"width", "label"}},
    {1, "6", "Text", {"text"}},
    {1, "0", "Probe", {"facing", "radix"}},
    {1, "4", "D Flip-Flop", {"trigger"}},
    {3, "1", "NOT Gate", {}},
    {2, "1", "AND Gate", {}},
    {1, "1", "OR Gate", {}},
    {1, "0", "Ground", {}},
    {1, "0", "Clock", {}},
};

void writeProjectAttribute(Writer& w, const char* name, std::uint64_t cell, Random& random) {
  if (std::strcmp(name, "facing") == 0) w.put("      <a name=\"facing\" val=\"%s\"/>\n", kFacings[random.below(4)]);
  else if (std::strcmp(name, "label") == 0 || std::strcmp(name, "text") == 0)
    w.put("      <a name=\"%s\" val=\"n%" PRIu64 "_%u\"/>\n", name, cell, random.below(100));
  else w.put("      <a name=\"%s\" val=\"%u\"/>\n", name, 1 + random.below(8));
}

// A cell of kProjectParts on a 10-unit grid, and 11 wires between them.
void writeProjectCell(Writer& w, int x, int y, std::uint64_t cell, Random& random) {
  for (const ProjectPart& part : kProjectParts) {
    for (int i = 0; i < part.count; ++i) {
      const int px = x + 10 * static_cast<int>(random.below(40)), py = y + 10 * static_cast<int>(random.below(30));
      const bool closed = part.attributes[0] == nullptr;
      w.put("    <comp lib=\"%s\" loc=\"(%d,%d)\" name=\"%s\"%s>\n", part.lib, px, py, part.name, closed ? "/" : "");
      if (closed) continue;
      for (const char* attribute : part.attributes) {
        if (attribute != nullptr) writeProjectAttribute(w, attribute, cell, random);
      }
      w.put("    </comp>\n");
    }
  }
  for (int i = 0; i < 11; ++i) {
    const int wx = x + 10 * static_cast<int>(random.below(36)), wy = y + 10 * static_cast<int>(random.below(30));
    writeWire(w, wx, wy, wx + 10 * (1 + static_cast<int>(random.below(4))), wy);
  }
}

// Texts and ROM contents over 255 characters, as real files have them.
void writeLongLines(Writer& w, int x, int y, std::uint64_t cell, Random& random) {
  char text[400];
  for (int i = 0; i < 3; ++i) {
    int length = 0;
    while (length < 300 - 16) length += std::snprintf(text + length, sizeof text - length, "word %u of cell ", random.below(1000));
    w.put("    <comp lib=\"6\" loc=\"(%d,%d)\" name=\"Text\">\n", x + 40 + 100 * i, y + 220);
    w.put("      <a name=\"text\" val=\"%s%" PRIu64 "\"/>\n    </comp>\n", text, cell);
  }
  w.put("    <comp lib=\"4\" loc=\"(%d,%d)\" name=\"ROM\">\n", x + 340, y + 20);
  w.put("      <a name=\"contents\">addr/data: 8 8\n");
  for (int row = 0; row < 2; ++row) {
    int length = 0;
    while (length < 380) length += std::snprintf(text + length, sizeof text - length, "%x ", random.below(256));
    w.put("%s\n", text);
  }
  w.put("</a>\n    </comp>\n");
}

void writeCell(Writer& w, Shape shape, std::uint64_t cell, Random& random) {
  int x = static_cast<int>(cell % kCellsPerRow) * kCellWidth;
  int y = static_cast<int>((cell / kCellsPerRow) % 100000) * kCellHeight;
  if (shape == Shape::WireDense) {
    writeWireCell(w, x, y, random);
    return;
  }
  if (shape == Shape::ComponentDense) {
    writeComponentCell(w, x, y, cell, random);
    return;
  }
  if (shape == Shape::WireGrid) {
    writeGridCell(w, random);
    return;
  }
  if (shape == Shape::Project) {
    writeProjectCell(w, x, y, cell, random);
    return;
  }
  writeCellWires(w, x, y, random);
  writeCellParts(w, x, y, cell, random);
  if (shape == Shape::LongLines) writeLongLines(w, x, y, cell, random);
}

void writeCircuit(Writer& w, Shape shape, const char* name, std::uint64_t until, Random& random) {
  writeCircuitHeader(w, name);
  for (std::uint64_t cell = 0; cell == 0 || w.written < until; ++cell) writeCell(w, shape, cell, random);
  w.put("  </circuit>\n");
}

// The corpus files again and again until `size`; in the last file written,
// the last circuit header is renamed so that a pass drawing it reads to there.
bool writeCorpus(std::FILE* out, const std::string& folder, std::uint64_t size) {
  std::vector<std::string> paths;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".circ") paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  if (paths.empty()) return false;
  std::uint64_t written = 0;
  for (std::size_t i = 0; written < size; i = (i + 1) % paths.size()) {
    std::ifstream in(paths[i], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string header = "<circuit name=\"";
    const std::size_t last = bytes.rfind(header);
    if (written + bytes.size() >= size && last != std::string::npos) {
      const std::size_t name = last + header.size();
      bytes.replace(name, bytes.find('"', name) - name, "corpus-last");
    } else if (written + bytes.size() >= size) {
      continue;  // a file without circuits cannot end the file
    }
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    written += bytes.size();
  }
  return true;
}

bool parseSize(const char* text, std::uint64_t& bytes) {
  char* end = nullptr;
  unsigned long long number = std::strtoull(text, &end, 10);
  std::uint64_t unit = 1;
  if (*end == 'k') unit = 1000;
  if (*end == 'M') unit = 1000 * 1000;
  if (*end == 'G') unit = 1000 * 1000 * 1000;
  if (end == text || (unit != 1 && end[1] != '\0') || (unit == 1 && *end != '\0')) return false;
  bytes = number * unit;
  return bytes > 0;
}

bool parseShape(const char* text, Shape& shape) {
  for (const ShapeName& known : kShapes) {
    if (std::strcmp(text, known.name) == 0) {
      shape = known.shape;
      return true;
    }
  }
  return false;
}

void writeGenerated(std::FILE* out, Shape shape, std::uint64_t size) {
  Writer w{out, shape == Shape::CrLf};
  Random random{20240601};
  writeProlog(w);
  std::uint64_t done = 0;
  for (const CircuitPlan& plan : kCircuits) {
    done += plan.shareOfSixths;
    writeCircuit(w, shape, plan.name, size / 6 * done, random);
  }
  w.put("</project>\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t size = 0;
  Shape shape = Shape::Mixed;
  std::string corpus;
  int first = 1;
  for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
    if (std::strncmp(argv[first], "--shape=", 8) == 0 && parseShape(argv[first] + 8, shape)) continue;
    if (std::strncmp(argv[first], "--corpus=", 9) == 0) {
      corpus = argv[first] + 9;
      continue;
    }
    argc = 0;  // unknown: the usage below
  }
  if (argc - first != 2 || !parseSize(argv[first], size) || (shape == Shape::Corpus && corpus.empty())) {
    std::fputs("usage: velvis_generate_circuit [--shape=SHAPE] [--corpus=DIR] SIZE OUT.circ\n"
               "  (SIZE: bytes, or 1M, 100M, 1G; SHAPE: mixed, wire-dense, component-dense,\n"
               "  wire-grid, project, crlf, long-lines, corpus, which needs --corpus)\n",
               stderr);
    return 2;
  }
  const char* path = argv[first + 1];
  std::FILE* out = std::fopen(path, "wb");
  if (!out) {
    std::perror(path);
    return 1;
  }
  static char buffer[1 << 20];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  if (shape == Shape::Corpus) {
    if (!writeCorpus(out, corpus, size)) {
      std::fprintf(stderr, "velvis_generate_circuit: no circuit files in %s\n", corpus.c_str());
      std::fclose(out);
      return 1;
    }
  } else {
    writeGenerated(out, shape, size);
  }
  bool ok = std::fclose(out) == 0;
  if (!ok) std::perror(path);
  return ok ? 0 : 1;
}
