#include "circuitfile/circuit_lines.h"

#include <algorithm>
#include <memory>

#include "circuitfile/fields.h"
#include "circuitfile/line_markers.h"
#include "circuitfile/line_reader.h"

namespace {

// Sorted copies, so that two multisets are compared in one walk.
void countOnlyInEach(std::vector<std::string> older, std::vector<std::string> newer, std::size_t& onlyInOld,
                     std::size_t& onlyInNew) {
  std::sort(older.begin(), older.end());
  std::sort(newer.begin(), newer.end());
  auto a = older.begin();
  auto b = newer.begin();
  while (a != older.end() && b != newer.end()) {
    if (*a < *b) {
      ++onlyInOld, ++a;
    } else if (*b < *a) {
      ++onlyInNew, ++b;
    } else {
      ++a, ++b;
    }
  }
  onlyInOld += static_cast<std::size_t>(older.end() - a);
  onlyInNew += static_cast<std::size_t>(newer.end() - b);
}

// Null when the name is not new or not the one asked for: the lines of its
// circuit are then dropped.
CircuitLines* startCircuit(FileCircuits& file, LineBuffer& line, const char* onlyCircuit) {
  const char* value = readValue(line, kNameField);
  const std::string name = value ? value : "";
  if (onlyCircuit && name != onlyCircuit) return nullptr;
  if (findCircuit(file, name)) return nullptr;
  file.circuits.push_back({name, {}, {}});
  return &file.circuits.back();
}

// Inside a circuit the lines are told apart as a drawing pass tells them:
// a wire marker first, then a component marker; an end tag only on a line
// with neither (nor an attribute).
void collect(std::FILE* stream, FileCircuits& file, const char* onlyCircuit, bool keepLines) {
  auto reader = std::make_unique<FileReader>();
  startReading(*reader, stream);
  LineBuffer line;
  bool inCircuit = false;
  CircuitLines* current = nullptr;
  while (readLine(*reader, line)) {
    if (!inCircuit) {
      if (!holdsCircuitHeader(line)) continue;
      current = startCircuit(file, line, onlyCircuit);
      if (!keepLines) current = nullptr;
      inCircuit = true;
      continue;
    }
    const unsigned markers = findMarkers(line);
    if ((markers & kWireBit) != 0) {
      if (current) current->wires.emplace_back(line.text, static_cast<std::size_t>(line.length));
    } else if ((markers & kComponentBit) != 0) {
      if (current) current->components.emplace_back(line.text, static_cast<std::size_t>(line.length));
    } else if ((markers & (kAttributeBit | kEndCircuitBit)) == kEndCircuitBit) {
      inCircuit = false;
    }
  }
  file.readFailed = reader->failed;
}

}  // namespace

void collectCircuitLines(std::FILE* stream, FileCircuits& file, const char* onlyCircuit) {
  collect(stream, file, onlyCircuit, true);
}

void collectCircuitNames(std::FILE* stream, FileCircuits& file) { collect(stream, file, nullptr, false); }

const CircuitLines* findCircuit(const FileCircuits& file, const std::string& name) {
  for (const CircuitLines& circuit : file.circuits) {
    if (circuit.name == name) return &circuit;
  }
  return nullptr;
}

LineChanges compareCircuitLines(const CircuitLines* older, const CircuitLines* newer) {
  static const CircuitLines kNone;
  if (!older) older = &kNone;
  if (!newer) newer = &kNone;
  LineChanges changes;
  countOnlyInEach(older->wires, newer->wires, changes.wiresOnlyInOld, changes.wiresOnlyInNew);
  countOnlyInEach(older->components, newer->components, changes.componentsOnlyInOld, changes.componentsOnlyInNew);
  return changes;
}
