#pragma once

// Measurements that are not Google Benchmark loops: the corpus redraws, the
// time from process start to the picture, and a plain line count.

#include <cstdint>
#include <string>
#include <vector>

struct CircuitRef {
  std::string path;
  std::string name;
};

// The median, the worst and what the worst was, over a set of samples.
struct Spread {
  double median = 0;
  double worst = 0;
  std::string worstName;
  std::size_t count = 0;
};

double median(std::vector<double> samples);

// Every circuit of every .circ file in the folder, file by file in name order;
// empty when the folder is missing. With `firstOnly`, one circuit a file.
std::vector<CircuitRef> corpusCircuits(const std::string& folder, bool firstOnly);

// The redraw time of each circuit (median of its repeated redraws), in seconds.
Spread measureRedraws(const std::vector<CircuitRef>& circuits);

// Wall time of `velvis --snapshot` runs, spawn to exit, `runs` times for each
// circuit (median per circuit), in seconds.
Spread measureStartToPicture(const std::string& velvis, const std::vector<CircuitRef>& circuits, int runs,
                             const std::string& snapshotPath);

// Counts the newlines of the file with 64 KiB freads and memchr: the plain
// cost of reading it line by line. Returns false when it cannot be read.
// What `--screen fit` costs, circuit by circuit: its first picture (the
// measuring pass and the fitted screen made from it), divided by one pass at
// the fitted size. Spread of the ratios.
Spread measureFitCost(const std::vector<CircuitRef>& circuits);

bool countLines(const char* path, std::uint64_t& lines);
