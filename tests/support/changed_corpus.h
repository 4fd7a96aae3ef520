#pragma once

// The real circuit files of ../shared/corpus (none when it is absent) and
// copies of them with a few lines changed, for the tests of --diff.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "circuitfile/circuit_lines.h"

namespace changed_corpus {

namespace fs = std::filesystem;

inline std::vector<fs::path> corpusFiles() {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(VELVIS_CORPUS_DIR, error)) {
    if (entry.path().extension() == ".circ") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The line with the x of its ` loc="(` point moved by `by`; unchanged without one.
inline std::string movedRight(const std::string& line, long by) {
  const std::string marker = " loc=\"(";
  const std::size_t at = line.find(marker);
  if (at == std::string::npos) return line;
  const std::size_t start = at + marker.size();
  char* end = nullptr;
  const long x = std::strtol(line.c_str() + start, &end, 10);
  if (end == line.c_str() + start) return line;
  return line.substr(0, start) + std::to_string(x + by) + line.substr(static_cast<std::size_t>(end - line.c_str()));
}

// Every fifth component moved 10 to the right, every seventh wire left out.
inline std::string changedCopy(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string copy;
  int components = 0, wires = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find("<wire") != std::string::npos && ++wires % 7 == 0) continue;
    if (line.find("<comp") != std::string::npos && ++components % 5 == 0) line = movedRight(line, 10);
    copy += line + "\n";
  }
  return copy;
}

inline std::vector<std::string> circuitNames(const fs::path& path) {
  FileCircuits file;
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  EXPECT_NE(stream, nullptr);
  if (stream) {
    collectCircuitLines(stream, file);
    std::fclose(stream);
  }
  std::vector<std::string> names;
  for (const CircuitLines& circuit : file.circuits) {
    if (!circuit.name.empty()) names.push_back(circuit.name);
  }
  return names;
}

}  // namespace changed_corpus
