#pragma once

// The pages of a site of circuit files, as HTML text: the index (the tree
// of one file's circuits, or a sheet of many files), a page per file (its
// tree) and a page per circuit. Every link is relative and leads to a file
// of the site, so that the pages work from disk and on any static host; no
// page needs a script to be read, and none asks for anything outside the site.

#include <string>
#include <vector>

#include "commands/circuit_tree.h"
#include "inventory/inventory.h"

// How a page names a circuit: its name, or "(no name)" for an empty one.
std::string shownName(const std::string& name);

// What the pages say of one circuit.
struct SiteCircuit {
  std::string name;  // as shownName gives it
  std::string safe;  // its files are safe.html, safe.svg, safe.png and safe.pdf
  int width = 0, height = 0;  // of its picture, in pixels
};

// What the pages say of one circuit file.
struct SiteFile {
  std::string path;    // as given on the command line
  std::string folder;  // the safe name of its folder, and of its page folder.html
  std::string problem; // why it could not be read, or where its XML broke off; empty when whole
  bool readable = true;
  std::vector<SiteCircuit> circuits;
  std::vector<CircuitTreeEntry> tree;
  int main = -1;  // the index of its main circuit, -1 without circuits
  // The main circuit's counts, for the sheet.
  long long components = 0, wires = 0, inputs = 0, outputs = 0;
};

// `text` with &, <, >, " and ' written as character references.
std::string htmlText(const std::string& text);

// The site's index.html: one file's tree, or with several files a sheet of
// their main circuits, sortable by each column (sorted by name as written).
std::string siteIndexPage(const std::vector<SiteFile>& files, const char* styleName);

// The page of one file, folder.html beside its folder: its circuits' tree.
std::string filePage(const SiteFile& file, const char* styleName);

// What a circuit's page shows besides the file's entry.
struct CircuitPageParts {
  const InventoryCircuit* inventory = nullptr;  // null when none could be made
  std::string picture;  // the picture as inline markup (an SVG element, or an image with its map)
  std::vector<std::vector<int>> ways;  // from a root of the tree down to the circuit
  std::vector<int> placers;
  std::vector<std::string> texts;  // of the circuit's Text components
};

// The page of circuit `index` of `file`, folder/safe.html.
std::string circuitPage(const SiteFile& file, int index, const CircuitPageParts& parts, const char* styleName);
