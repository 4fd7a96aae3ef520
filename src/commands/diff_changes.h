#pragma once

// What changed in a circuit between the two files of --diff, for its
// summary line: its components matched and compared (model/circuit_changes.h),
// or, for files too large to hold a circuit's model, its lines alone.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>

#include "circuitfile/circuit_lines.h"
#include "commands/diff_marks.h"
#include "model/circuit_changes.h"
#include "model/model_reader.h"

// Files larger than this are summarised by their lines: a circuit's model
// takes several times its text, the line records a fraction of it.
inline constexpr std::uint64_t kComponentCompareFileLimit = std::uint64_t{16} << 20;

struct CircuitSummary {
  LineChanges lines;
  bool linesDiffer = false;
  bool componentsCompared = false;  // `changes` holds what changed
  CircuitChanges changes;
};

// Whether the summary has anything to say: a component or a wire changed,
// or, for files summarised by their lines, a line.
bool summaryShowsChange(const CircuitSummary& summary);

// The file read as XML, as the --diff passes read it: a pipe or a FIFO
// through the run's held input (platform/circuit_input.h), so that the bytes
// a pass read are read again. `fileErrno` as readModelFromFile sets it.
ModelReadOutcome readDiffModel(const char* path, const ModelRequest& request, ModelFile& file, int& fileErrno);

// Both files read as XML, every circuit in detail, once for all the
// circuits of a run, when the first summary asks for them; not read (and
// the summaries then by lines) when either is larger than the limit.
struct DiffModels {
  const char* olderPath = nullptr;
  const char* newerPath = nullptr;
  bool read = false;
  bool usable = false;
  std::unique_ptr<ModelFile> older, newer;
  std::unordered_map<std::string, const ModelCircuit*> olderByName, newerByName;  // the first of each name
};

// The summary of the circuit `name` from its lines, which the caller
// compared, and its components and wires when the files' models can be
// held. False, said on stderr, when a file cannot be read.
bool summariseCircuitChanges(DiffModels& models, const std::string& name, const LineChanges& lines,
                             CircuitSummary& summary);

// Whether the circuit changed where its picture shows nothing: a component,
// a wire, its own attributes or its appearance compared as changed while
// both pictures are the same.
bool changedSamePicture(const CircuitSummary& summary, bool picturesDiffer);

// "main: 2 moved, 1 changed (label \"R\" -> \"R-type\"), wires -1 +0" (the
// circuit's own changes before the wires: "circuit attribute \"clabel\" \"\" ->
// \"ALU\", appearance changed,"), or
// for files summarised by their lines "main: wires -0 +1, components -1 +0".
void printCircuitSummary(std::FILE* out, const std::string& name, const CircuitSummary& summary);

// The same line without its newline.
std::string circuitSummaryText(const std::string& name, const CircuitSummary& summary);

// The marks of the circuit's changes over its overlay; none when its
// components were not compared.
DiffMarks marksOfSummary(const DiffModels& models, const std::string& name, const CircuitSummary& summary);
