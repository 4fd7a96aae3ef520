// Writes a large, well-formed circuit file in the layout the editor writes:
// one element or attribute to a line. Several circuits come first and the one
// named "main" comes last, so a pass that draws main reads the whole file.
//
//   velvis_generate_circuit SIZE OUT.circ      SIZE in bytes, or with k, M, G (10^3, 10^6, 10^9)
//
// The same size always gives the same bytes.

#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// Counts what is written so the circuits can be cut to size.
struct Writer {
  std::FILE* out;
  std::uint64_t written = 0;
  void put(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

void Writer::put(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int count = std::vfprintf(out, format, arguments);
  va_end(arguments);
  if (count > 0) written += static_cast<std::uint64_t>(count);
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

void writeCell(Writer& w, std::uint64_t cell, Random& random) {
  int x = static_cast<int>(cell % kCellsPerRow) * kCellWidth;
  int y = static_cast<int>((cell / kCellsPerRow) % 100000) * kCellHeight;
  writeCellWires(w, x, y, random);
  writeCellParts(w, x, y, cell, random);
}

void writeCircuit(Writer& w, const char* name, std::uint64_t until, Random& random) {
  writeCircuitHeader(w, name);
  for (std::uint64_t cell = 0; cell == 0 || w.written < until; ++cell) writeCell(w, cell, random);
  w.put("  </circuit>\n");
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

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t size = 0;
  if (argc != 3 || !parseSize(argv[1], size)) {
    std::fputs("usage: velvis_generate_circuit SIZE OUT.circ   (SIZE: bytes, or 1M, 100M, 1G)\n", stderr);
    return 2;
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) {
    std::perror(argv[2]);
    return 1;
  }
  static char buffer[1 << 20];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  Writer w{out};
  Random random{20240601};
  writeProlog(w);
  std::uint64_t done = 0;
  for (const CircuitPlan& plan : kCircuits) {
    done += plan.shareOfSixths;
    writeCircuit(w, plan.name, size / 6 * done, random);
  }
  w.put("</project>\n");
  bool ok = std::fclose(out) == 0;
  if (!ok) std::perror(argv[2]);
  return ok ? 0 : 1;
}
