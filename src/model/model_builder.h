#pragma once

// Builds a ModelFile from the elements of the XML as a reader meets them:
// start tags with their attributes, character content, end tags.

#include <cstdint>
#include <string>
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
  std::vector<Attribute>* attributeList = nullptr;  // where the open `<a>` is
};

void startModel(ModelBuilder& builder, const ModelRequest& request, ModelFile& out);

// `attributes` as name, value, name, value ..., ending with a null.
void startElement(ModelBuilder& builder, const char* tag, const char* const* attributes, std::int64_t line);
void endElement(ModelBuilder& builder);

// Where character content goes now, or null when it is not kept.
inline std::string* textTarget(const ModelBuilder& builder) {
  return builder.open.empty() ? nullptr : builder.open.back().text;
}
