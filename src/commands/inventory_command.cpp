#include "commands/inventory_command.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/circuit_suggestion.h"
#include "commands/report_output.h"
#include "inventory/inventory.h"
#include "inventory/inventory_writers.h"

namespace {

// A file read only in part is still reported; the run says where it broke.
bool isWhole(const InventoryFile& file) {
  if (file.error) {
    std::fprintf(stderr, "velvis: cannot read '%s': %s\n", file.path.c_str(), file.error->c_str());
    return false;
  }
  if (file.problem) {
    std::fprintf(stderr, "velvis: '%s' line %lld column %lld: %s; reported as far as it is XML\n", file.path.c_str(),
                 static_cast<long long>(file.problem->line), static_cast<long long>(file.problem->column),
                 file.problem->message.c_str());
    return false;
  }
  return true;
}

// Keeps the circuit named alone (the hierarchy stays whole); false, with a
// word for the name it was likely meant to be, when the file has none such.
bool keepCircuit(InventoryFile& file, const char* name) {
  std::vector<std::string> names;
  for (const InventoryCircuit& circuit : file.circuits) names.push_back(circuit.name);
  std::erase_if(file.circuits, [&](const InventoryCircuit& circuit) { return circuit.name != name; });
  if (!file.circuits.empty()) return true;
  const std::string* closest = closestCircuitName(names, name);
  std::fprintf(stderr, "velvis: no circuit '%s' in '%s'%s%s%s\n", name, file.path.c_str(),
               closest ? "; did you mean '" : "", closest ? closest->c_str() : "", closest ? "'?" : "");
  return false;
}

}  // namespace

RunOutcome runInventoryCommand(Options& options, CommandContext&) {
  const bool csv = options.format != nullptr && std::strcmp(options.format, "csv") == 0;
  InventoryWriter writer;
  beginInventory(writer, csv ? InventoryFormat::Csv : InventoryFormat::Json);
  bool complete = true;
  // A file at a time: a class of a thousand files holds one inventory, and the text.
  for (const char* path : options.files) {
    InventoryFile file = inventoryOfPath(path);
    if (!isWhole(file)) complete = false;
    if (options.circuitName && !file.error && !keepCircuit(file, options.circuitName)) complete = false;
    addInventoryFile(writer, file);
  }
  endInventory(writer);
  switch (writeReport(writer.text, options.outputPath, options.files)) {
    case ReportWrite::Written: return complete ? RunOutcome::Done : RunOutcome::ReportIncomplete;
    case ReportWrite::Refused: return RunOutcome::OutputRefused;
    case ReportWrite::Failed: return RunOutcome::ReportFailed;
  }
  return RunOutcome::ReportFailed;
}
