// Writes the inventory of circuit files as velvis's inventory writers give it,
// for the schema's test and for a person to look at, until a command does:
//   velvis_inventory_dump [--csv] FILE.circ...
// Ends with 1 when some file could not be read, as the command will.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "inventory/inventory.h"
#include "inventory/inventory_writers.h"
#include "render/font.h"

int main(int argc, char** argv) {
  bool csv = false;
  std::vector<InventoryFile> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--csv") == 0) csv = true;
    else files.push_back(inventoryOfPath(argv[i]));
  }
  const std::string text = csv ? inventoryCsv(files) : inventoryJson(files);
  releaseFontCaches();  // the labels were measured: the leak checker sees only what is ours
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::perror("velvis_inventory_dump: standard output");
    return 1;
  }
  for (const InventoryFile& file : files)
    if (file.error) return 1;
  return 0;
}
