#pragma once

// The inventory as one JSON document (docs/inventory.schema.json) or as CSV,
// one row per component, for a spreadsheet.

#include <span>
#include <string>
#include <string_view>

#include "inventory/inventory.h"

// The version of the document's layout, its "version".
inline constexpr int kInventoryVersion = 1;

// `{"version": 1, "files": [...]}` with an entry per file, a newline at the end.
std::string inventoryJson(std::span<const InventoryFile> files);

// A header row, then a row per component of every file: file, circuit, kind,
// library, x, y, facing, label, width; fields quoted as RFC 4180 says, rows
// ended by CR LF. A file with an `error` has no rows.
std::string inventoryCsv(std::span<const InventoryFile> files);

// The same JSON document or CSV built a file at a time, so that a run over
// many files holds one file's inventory at once: begin, add each file, end;
// `text` is then what inventoryJson or inventoryCsv gives for them all.
enum class InventoryFormat { Json, Csv };
struct InventoryWriter {
  InventoryFormat format = InventoryFormat::Json;
  std::string text;
  std::size_t files = 0;
};
void beginInventory(InventoryWriter& writer, InventoryFormat format);
void addInventoryFile(InventoryWriter& writer, const InventoryFile& file);
void endInventory(InventoryWriter& writer);

// Appends `bytes` as a JSON string. Valid UTF-8 goes as it is, quotes,
// backslashes and control characters escaped; each byte that is not part of
// valid UTF-8 becomes the lone surrogate U+DC00 + the byte (\udc80 ...
// \udcff), as Python's "surrogateescape" maps them, so os.fsencode() of the
// decoded string gives the bytes back.
void appendJsonString(std::string& out, std::string_view bytes);
