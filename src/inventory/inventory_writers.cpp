/*
 * Builds the inventory as text, either one JSON document or CSV rows. The JSON side passes one
 * JsonOut down through nested write functions; it holds the text so far and a stack of open
 * brackets from which it decides where commas go. A writer is begun, given its files one by one
 * and ended, and between those calls only its text, its format and its count of files are kept.
 * The whole-inventory functions at the end run that same sequence, so both ways give the same
 * text.
 */
#include "inventory/inventory_writers.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace {

// The length of the valid UTF-8 sequence at `bytes[at]`, or 0 when it is not one
// (overlong forms, surrogates and code points past U+10FFFF are not).
std::size_t utf8Length(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  // The range allowed for the second byte, narrowed below for four lead bytes: after E0 it starts
  // at A0 (less would be overlong), after ED it stops at 9F (more would be a surrogate), after F0
  // it starts at 90 (overlong again), after F4 it stops at 8F (more would pass U+10FFFF).
  unsigned int low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads below, which would otherwise run past the end on a sequence cut
  // short.
  if (at + length > bytes.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  // Starts at 2 because the second byte has already met its narrower range.
  for (std::size_t i = 2; i < length; ++i)
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  return length;
}

// Writes six characters and a NUL, so `text` has room as long as `code` is at most FFFF; the
// largest passed here is DCFF.
void appendEscape(std::string& out, unsigned int code) {
  char text[8];
  std::snprintf(text, sizeof text, "\\u%04x", code);
  out += text;
}

void appendAscii(std::string& out, char c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    default: break;
  }
  // The control characters without a short form, and DEL, which JSON would allow as it is.
  if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) appendEscape(out, static_cast<unsigned char>(c));
  else out += c;
}

}  // namespace

void appendJsonString(std::string& out, std::string_view bytes) {
  out += '"';
  for (std::size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte < 0x80) {
      appendAscii(out, bytes[at]);
      ++at;
    } else if (const std::size_t length = utf8Length(bytes, at)) {
      out.append(bytes.substr(at, length));
      at += length;
    } else {
      appendEscape(out, 0xDC00 + byte);
      // Moves past the one bad byte only, so that a valid sequence starting right after it is
      // still found.
      ++at;
    }
  }
  out += '"';
}

namespace {

// Writes JSON values in order, putting the commas between the members of
// each open object or array.
struct JsonOut {
  std::string text;
  std::vector<bool> empty;  // per open object or array: nothing in it yet

  void comma() {
    // With nothing open the value is the outermost one and has no neighbour to be parted from.
    if (empty.empty()) return;
    if (!empty.back()) text += ',';
    empty.back() = false;
  }
  void open(char bracket) {
    // The comma belongs to the enclosing list or object, so it is settled before the new bracket
    // is pushed.
    comma();
    text += bracket;
    empty.push_back(true);
  }
  // Does not go through `open`, whose comma would land between the name's colon and the bracket.
  void openIn(std::string_view name, char bracket) {
    key(name);
    text += bracket;
    empty.push_back(true);
  }
  void close(char bracket) {
    text += bracket;
    empty.pop_back();
  }
  // Leaves the text just after the colon: the caller must append exactly one value next, without
  // calling `comma`.
  void key(std::string_view name) {
    comma();
    appendJsonString(text, name);
    text += ':';
  }
  void string(std::string_view name, std::string_view value) {
    key(name);
    appendJsonString(text, value);
  }
  void number(std::string_view name, std::int64_t value) {
    key(name);
    text += std::to_string(value);
  }
  void real(std::string_view name, double value) {
    key(name);
    appendReal(value);
  }
  void appendReal(double value) {
    char buffer[32];
    // 17 significant digits are enough to read the same double back; the longest such text, as in
    // -1.2345678901234567e-308, takes 24 characters and fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    text += buffer;
  }
  void null(std::string_view name) {
    key(name);
    text += "null";
  }
  void point(std::string_view name, FilePoint at) {
    key(name);
    text += '[' + std::to_string(at.x) + ',' + std::to_string(at.y) + ']';
  }
};

void writeCounts(JsonOut& json, std::string_view name, const NameCounts& counts) {
  json.openIn(name, '{');
  for (const auto& [key, count] : counts) json.number(key, count);
  json.close('}');
}

void writeNames(JsonOut& json, std::string_view name, const std::vector<std::string>& names) {
  json.openIn(name, '[');
  for (const std::string& entry : names) {
    // Array entries have no key to bring the comma along, so it is asked for here.
    json.comma();
    appendJsonString(json.text, entry);
  }
  json.close(']');
}

void writePin(JsonOut& json, const InventoryPin& pin) {
  json.open('{');
  json.string("label", pin.label);
  json.string("direction", pin.output ? "out" : "in");
  json.number("width", pin.width);
  json.string("facing", pin.facing);
  json.point("loc", pin.loc);
  json.string("side", pinSideName(pin.side));
  json.close('}');
}

void writeComponent(JsonOut& json, const InventoryComponent& component) {
  json.open('{');
  json.string("kind", component.kind);
  if (component.lib) json.string("lib", *component.lib);
  else json.null("lib");
  json.point("loc", component.loc);
  json.string("facing", component.facing);
  json.string("label", component.label);
  if (component.width) json.number("width", *component.width);
  else json.null("width");
  json.openIn("attributes", '{');
  for (const Attribute& attribute : component.attributes) json.string(attribute.name, attribute.value);
  json.close('}');
  json.close('}');
}

void writeWires(JsonOut& json, const InventoryWires& wires) {
  json.openIn("wires", '{');
  json.number("count", wires.count);
  json.number("length", wires.length);
  if (wires.box) {
    json.key("box");
    json.text += '[';
    const double corners[] = {wires.box->x0, wires.box->y0, wires.box->x1, wires.box->y1};
    for (int i = 0; i < 4; ++i) {
      // The bracket of this array was not pushed on the stack, so `comma` would act on the "wires"
      // object instead; the commas are placed by hand.
      if (i > 0) json.text += ',';
      json.appendReal(corners[i]);
    }
    json.text += ']';
  } else {
    json.null("box");
  }
  json.close('}');
}

void writeCircuit(JsonOut& json, const InventoryCircuit& circuit) {
  json.open('{');
  json.string("name", circuit.name);
  json.number("position", circuit.position);
  json.openIn("pins", '[');
  for (const InventoryPin& pin : circuit.pins) writePin(json, pin);
  json.close(']');
  json.openIn("components", '[');
  for (const InventoryComponent& component : circuit.components) writeComponent(json, component);
  json.close(']');
  writeCounts(json, "counts", circuit.counts);
  writeCounts(json, "tunnels", circuit.tunnels);
  writeCounts(json, "subcircuits", circuit.subcircuits);
  writeNames(json, "placed-by", circuit.placedBy);
  writeWires(json, circuit.wires);
  json.close('}');
}

// Writes only the members, and the caller supplies the braces, because the root stands under a key
// while a child stands in an array. "cycle" appears only when true, but "children" is written even
// when empty. The recursion goes as deep as the tree.
void writeNode(JsonOut& json, const HierarchyNode& node) {
  json.string("name", node.name);
  if (node.cycle) {
    json.key("cycle");
    json.text += "true";
  }
  json.openIn("children", '[');
  for (const HierarchyNode& child : node.children) {
    json.open('{');
    writeNode(json, child);
    json.close('}');
  }
  json.close(']');
}

void writeProblem(JsonOut& json, const ReadProblem& problem) {
  json.openIn("problem", '{');
  json.number("line", problem.line);
  json.number("column", problem.column);
  json.string("message", problem.message);
  json.close('}');
}

// Absent values are written as null and not left out, so these keys are there for each file that
// gets a body.
void writeFileBody(JsonOut& json, const InventoryFile& file) {
  json.string("source", file.source);
  json.openIn("libraries", '[');
  for (const InventoryLibrary& library : file.libraries) {
    json.open('{');
    json.string("name", library.name);
    json.string("desc", library.desc);
    json.close('}');
  }
  json.close(']');
  if (file.main) json.string("main", *file.main);
  else json.null("main");
  json.openIn("circuits", '[');
  for (const InventoryCircuit& circuit : file.circuits) writeCircuit(json, circuit);
  json.close(']');
  if (file.hierarchy) {
    json.openIn("hierarchy", '{');
    writeNode(json, *file.hierarchy);
    json.close('}');
  } else {
    json.null("hierarchy");
  }
  writeNames(json, "unplaced", file.unplaced);
}

void writeFile(JsonOut& json, const InventoryFile& file) {
  json.open('{');
  json.string("path", file.path);
  // A file with an error gets its path and the error alone; one with a problem still gets its
  // body, after the problem.
  if (file.error) json.string("error", *file.error);
  else {
    if (file.problem) writeProblem(json, *file.problem);
    writeFileBody(json, file);
  }
  json.close('}');
}

// A field quoted when it holds a comma, a quote or a line break, its quotes doubled.
void appendCsvField(std::string& out, std::string_view field) {
  // An ordinary field goes as it is and an empty one adds nothing. The field a"b,c becomes
  // "a""b,c".
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// The views may point into temporary strings made in the call, which live until the call's full
// expression ends; nothing here may keep them longer.
void appendCsvRow(std::string& out, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (std::string_view field : fields) {
    if (!first) out += ',';
    first = false;
    appendCsvField(out, field);
  }
  out += "\r\n";
}

}  // namespace

void beginInventory(InventoryWriter& writer, InventoryFormat format) {
  // Resets text and count, so a writer can be used again for another inventory.
  writer = InventoryWriter{format, {}, 0};
  if (format == InventoryFormat::Csv) {
    appendCsvRow(writer.text, {"file", "circuit", "kind", "library", "x", "y", "facing", "label", "width"});
    return;
  }
  JsonOut json;
  json.open('{');
  json.number("version", kInventoryVersion);
  json.openIn("files", '[');
  // The text now ends inside two open brackets, {"version":1,"files":[, and the JsonOut that knew
  // of them goes away; addInventoryFile and endInventory rely on exactly this state.
  writer.text = std::move(json.text);
}

void addInventoryFile(InventoryWriter& writer, const InventoryFile& file) {
  if (writer.format == InventoryFormat::Csv) {
    for (const InventoryCircuit& circuit : file.circuits)
      for (const InventoryComponent& c : circuit.components)
        appendCsvRow(writer.text, {file.path, circuit.name, c.kind, c.lib.value_or(""), std::to_string(c.loc.x),
                                   std::to_string(c.loc.y), c.facing, c.label, c.width ? std::to_string(*c.width) : ""});
  } else {
    // Inside the open list of files: a comma before every entry but the first.
    JsonOut json{std::move(writer.text), {writer.files == 0}};
    // The stack holds just the list of files, since the object around it gets no more members.
    // writeFile closes all it opens, so the text is again directly inside the list afterwards.
    writeFile(json, file);
    writer.text = std::move(json.text);
  }
  ++writer.files;
}

void endInventory(InventoryWriter& writer) {
  // Closes by hand the list and the object beginInventory left open. CSV has nothing to close.
  if (writer.format == InventoryFormat::Json) writer.text += "]}\n";
}

namespace {

std::string inventoryIn(InventoryFormat format, std::span<const InventoryFile> files) {
  InventoryWriter writer;
  beginInventory(writer, format);
  for (const InventoryFile& file : files) addInventoryFile(writer, file);
  endInventory(writer);
  // A member of a local is not moved on return by itself; without the move the whole text would be
  // copied.
  return std::move(writer.text);
}

}  // namespace

std::string inventoryJson(std::span<const InventoryFile> files) { return inventoryIn(InventoryFormat::Json, files); }

std::string inventoryCsv(std::span<const InventoryFile> files) { return inventoryIn(InventoryFormat::Csv, files); }
