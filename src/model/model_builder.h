#pragma once

// Builds a ModelFile from the elements of the XML as a reader meets them:
// start tags with their attributes, character content, end tags.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "model/model_reader.h"

// What an open element is to the model.
enum class ModelPlace : std::uint8_t {
  Project,
  Library,
  Tool,
  Circuit,
  Component,
  Appearance,
  AppearanceElement,
  Attribute,
  Ignored,  // kept out of the model, with everything in it
};

struct OpenElement {
  ModelPlace place;
  std::string* text;  // where its character content goes, or null
};

struct ModelBuilder {
  ModelFile* file = nullptr;
  ModelRequest request;
  std::vector<OpenElement> open;
  int circuitsSeen = 0;
  bool keepsComponent = false;  // the open `<comp>` is in `components`
  bool componentIsPin = false;  // ...and is the last of `pins`
  // Where the open `<a>` goes: a vector, or the run of the open `<comp>` in the store.
  std::vector<Attribute>* attributeList = nullptr;
  AttributeList* componentRun = nullptr;
  AttributeView* openView = nullptr;  // the open `<a>` of a component, else
  Attribute* openOwned = nullptr;     // ...that of a circuit or a tool
  bool valueFromText = false;  // the open `<a>` has no `val`: its text is its value
  std::string valueText;
  std::array<std::string_view, 64> keptNames{};  // attribute names already in the store, by a hash
  // The size of the file being read, when known: the one circuit read in
  // detail reserves its wires and components from it (see openCircuit).
  std::size_t fileSize = 0;
};

void startModel(ModelBuilder& builder, const ModelRequest& request, ModelFile& out);

// The attributes of the start tag as the reader decoded them; the builder
// keeps copies of what it needs.
void startElement(ModelBuilder& builder, std::string_view tag, const AttributeView* attributes, std::size_t count,
                  std::int64_t line);
void endElement(ModelBuilder& builder);

// Whether a `<wire>` started now would be kept in the model (in a circuit
// read in detail, or in an appearance); the reader only checks the others.
bool keepsWire(const ModelBuilder& builder);

// Two forms the editor writes most, as startElement and endElement make of
// them, without their dispatch: `<wire from=".." to=".."/>` (the two
// attributes in that order) whose ends are the points given, and `<a
// name=".." val=".."/>` (likewise).
void addWireElement(ModelBuilder& builder, const AttributeView* attributes, FilePoint from, FilePoint to,
                    std::int64_t line);
void addAttributeElement(ModelBuilder& builder, const AttributeView* attributes, std::int64_t line);

// After the last element the reader could read (at the end, or at a fault):
// the value of an `<a>` still open is kept as read so far.
void finishModel(ModelBuilder& builder);

// Where character content goes now, or null when it is not kept.
inline std::string* textTarget(const ModelBuilder& builder) {
  return builder.open.empty() ? nullptr : builder.open.back().text;
}
