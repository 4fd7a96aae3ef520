#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// The wire and component lines of each circuit of a file, as the reader hands
// them out (carriage returns dropped, long lines in 255-character pieces), to
// tell what two versions of a file changed line by line.

struct CircuitLines {
  std::string name;  // the header line's name value, as it stands in the file
  std::vector<std::string> wires;
  std::vector<std::string> components;
};

// A header line starts a circuit and its lines count until its end tag, as the
// lines of a circuit selected for drawing; a name that comes again is left out,
// since selecting it draws the first.
struct FileCircuits {
  std::vector<CircuitLines> circuits;
  bool readFailed = false;
};

// With `onlyCircuit`, only the circuit of that name is kept.
void collectCircuitLines(std::FILE* stream, FileCircuits& file, const char* onlyCircuit = nullptr);

// The circuits' names alone, their lines left empty: a listing of a large
// file then holds no more than its names.
void collectCircuitNames(std::FILE* stream, FileCircuits& file);

// The circuit of that name, or null.
const CircuitLines* findCircuit(const FileCircuits& file, const std::string& name);

// How many lines of each kind are only in the older circuit and only in the
// newer one, each line counted as often as it stands there. A missing circuit
// (null) has no lines.
struct LineChanges {
  std::size_t wiresOnlyInOld = 0;
  std::size_t wiresOnlyInNew = 0;
  std::size_t componentsOnlyInOld = 0;
  std::size_t componentsOnlyInNew = 0;
};

LineChanges compareCircuitLines(const CircuitLines* older, const CircuitLines* newer);
