#include "model/model_builder.h"

#include <cstring>

#include "model/file_values.h"

namespace {

const char* attributeOf(const char* const* attributes, const char* name) {
  for (; attributes[0]; attributes += 2) {
    if (attributes[0][0] == name[0] && std::strcmp(attributes[0], name) == 0) return attributes[1];
  }
  return nullptr;
}

std::string attributeText(const char* const* attributes, const char* name) {
  const char* value = attributeOf(attributes, name);
  return value ? std::string(value) : std::string();
}

bool isTag(const char* tag, const char* wanted) { return tag[0] == wanted[0] && std::strcmp(tag, wanted) == 0; }

ModelPlace openProject(ModelBuilder& builder, const char* tag, const char* const* attributes) {
  if (!isTag(tag, "project")) return ModelPlace::Ignored;
  builder.file->source = attributeText(attributes, "source");
  builder.file->version = attributeText(attributes, "version");
  return ModelPlace::Project;
}

bool isRequested(const ModelBuilder& builder, const std::string& name) {
  if (builder.file->selected >= 0) return false;  // the first of a name is the one
  if (builder.request.circuitPosition > 0) return builder.request.circuitPosition == builder.circuitsSeen;
  return !builder.request.circuitName.empty() && builder.request.circuitName == name;
}

void openCircuit(ModelBuilder& builder, const char* const* attributes, std::int64_t line) {
  ModelCircuit circuit;
  circuit.name = attributeText(attributes, "name");
  circuit.position = ++builder.circuitsSeen;
  circuit.line = line;
  const bool requested = isRequested(builder, circuit.name);
  if (requested) builder.file->selected = static_cast<int>(builder.file->circuits.size());
  circuit.detailed = requested || builder.request.detail == ModelDetail::AllCircuits;
  builder.file->circuits.push_back(std::move(circuit));
}

ModelPlace openInProject(ModelBuilder& builder, const char* tag, const char* const* attributes, std::int64_t line) {
  ModelFile& file = *builder.file;
  if (isTag(tag, "circuit")) {
    openCircuit(builder, attributes, line);
    return ModelPlace::Circuit;
  }
  if (isTag(tag, "lib")) {
    file.libraries.push_back({attributeText(attributes, "name"), attributeText(attributes, "desc"), {}, line});
    return ModelPlace::Library;
  }
  if (isTag(tag, "main")) file.mainCircuit = attributeText(attributes, "name");
  return ModelPlace::Ignored;
}

bool isPinComponent(const ModelFile& file, const char* lib, const char* name) {
  if (!lib || !*lib || !name || std::strcmp(name, "Pin") != 0) return false;
  const ModelLibrary* library = findLibrary(file, lib);
  return library && isPinKind(library->desc, name);
}

ModelPlace openComponent(ModelBuilder& builder, ModelCircuit& circuit, const char* const* attributes,
                         std::int64_t line) {
  const char* lib = attributeOf(attributes, "lib");
  const char* name = attributeOf(attributes, "name");
  builder.keepsComponent = circuit.detailed;
  builder.componentIsPin = isPinComponent(*builder.file, lib, name);
  if (!builder.keepsComponent && !builder.componentIsPin) return ModelPlace::Ignored;
  const char* loc = attributeOf(attributes, "loc");
  FilePoint point;
  const bool located = loc && parseFilePoint(loc, point);
  if (builder.keepsComponent) {
    circuit.components.push_back({name ? name : "", lib ? lib : "", point, located, {}, line});
  }
  if (builder.componentIsPin) {
    ModelPin pin;
    pin.loc = point;
    pin.located = located;
    pin.line = line;
    circuit.pins.push_back(std::move(pin));
  }
  return ModelPlace::Component;
}

void addWire(ModelCircuit& circuit, const char* const* attributes, std::int64_t line) {
  const char* from = attributeOf(attributes, "from");
  const char* to = attributeOf(attributes, "to");
  ModelWire wire;
  wire.line = line;
  const bool fromRead = from && parseFilePoint(from, wire.from);
  const bool toRead = to && parseFilePoint(to, wire.to);
  wire.located = fromRead && toRead;
  circuit.wires.push_back(wire);
}

ModelPlace openInCircuit(ModelBuilder& builder, const char* tag, const char* const* attributes, std::int64_t line) {
  ModelCircuit& circuit = builder.file->circuits.back();
  if (isTag(tag, "a")) {
    builder.attributeList = &circuit.attributes;
    return ModelPlace::Attribute;
  }
  if (isTag(tag, "comp")) return openComponent(builder, circuit, attributes, line);
  if (isTag(tag, "wire")) {
    if (circuit.detailed) addWire(circuit, attributes, line);
    return ModelPlace::Ignored;
  }
  if (isTag(tag, "appear")) {
    circuit.hasAppearance = true;
    return ModelPlace::Appearance;
  }
  return ModelPlace::Ignored;
}

std::vector<Attribute>* componentAttributes(ModelBuilder& builder) {
  ModelCircuit& circuit = builder.file->circuits.back();
  return builder.keepsComponent ? &circuit.components.back().attributes : &circuit.pins.back().attributes;
}

void openAppearanceElement(ModelBuilder& builder, const char* tag, const char* const* attributes,
                           std::int64_t line) {
  AppearanceElement element;
  element.tag = tag;
  element.line = line;
  for (; attributes[0]; attributes += 2) element.attributes.push_back({attributes[0], attributes[1]});
  builder.file->circuits.back().appearance.push_back(std::move(element));
}

// The place the element takes inside its parent; the `<a>` in a tool, a circuit
// or a component name their list in `attributeList`.
ModelPlace placeOf(ModelBuilder& builder, ModelPlace parent, const char* tag, const char* const* attributes,
                   std::int64_t line) {
  switch (parent) {
    case ModelPlace::Project:
      return openInProject(builder, tag, attributes, line);
    case ModelPlace::Library:
      if (!isTag(tag, "tool")) return ModelPlace::Ignored;
      builder.file->libraries.back().tools.push_back({attributeText(attributes, "name"), {}, line});
      return ModelPlace::Tool;
    case ModelPlace::Tool:
      if (!isTag(tag, "a")) return ModelPlace::Ignored;
      builder.attributeList = &builder.file->libraries.back().tools.back().attributes;
      return ModelPlace::Attribute;
    case ModelPlace::Circuit:
      return openInCircuit(builder, tag, attributes, line);
    case ModelPlace::Component:
      if (!isTag(tag, "a")) return ModelPlace::Ignored;
      builder.attributeList = componentAttributes(builder);
      return ModelPlace::Attribute;
    case ModelPlace::Appearance:
      openAppearanceElement(builder, tag, attributes, line);
      return ModelPlace::AppearanceElement;
    default:
      return ModelPlace::Ignored;
  }
}

// Some editor versions write a long value (a memory's contents) as the
// element's text instead of its `val`.
std::string* openAttribute(ModelBuilder& builder, const char* const* attributes) {
  const char* value = attributeOf(attributes, "val");
  builder.attributeList->push_back({attributeText(attributes, "name"), value ? value : ""});
  return value ? nullptr : &builder.attributeList->back().value;
}

void applyToPin(ModelPin& pin, const Attribute& attribute) {
  if (attribute.name == "label") {
    pin.label = attribute.value;
  } else if (attribute.name == "facing") {
    pin.facing = attribute.value;
  } else if (attribute.name == "output") {
    pin.output = attribute.value == "true";
  } else if (attribute.name == "width" && !parseWidth(attribute.value, pin.width)) {
    pin.width = 1;
  }
}

// An attribute of a pin, read to its end: the pin takes it (a copy when the
// component is kept as well).
void closeAttribute(ModelBuilder& builder, ModelPlace parent) {
  if (parent != ModelPlace::Component || !builder.componentIsPin) return;
  ModelPin& pin = builder.file->circuits.back().pins.back();
  if (builder.keepsComponent) pin.attributes.push_back(builder.attributeList->back());
  applyToPin(pin, pin.attributes.back());
}

}  // namespace

void startModel(ModelBuilder& builder, const ModelRequest& request, ModelFile& out) {
  out = ModelFile();
  builder = ModelBuilder();
  builder.file = &out;
  builder.request = request;
}

void startElement(ModelBuilder& builder, const char* tag, const char* const* attributes, std::int64_t line) {
  const ModelPlace parent = builder.open.empty() ? ModelPlace::Ignored : builder.open.back().place;
  ModelPlace place = ModelPlace::Ignored;
  if (builder.open.empty()) {
    place = openProject(builder, tag, attributes);
  } else if (parent != ModelPlace::Ignored && parent != ModelPlace::Attribute) {
    place = placeOf(builder, parent, tag, attributes, line);
  }
  std::string* text = nullptr;
  if (place == ModelPlace::Attribute) text = openAttribute(builder, attributes);
  if (place == ModelPlace::AppearanceElement) text = &builder.file->circuits.back().appearance.back().text;
  builder.open.push_back({place, text});
}

void endElement(ModelBuilder& builder) {
  if (builder.open.empty()) return;
  const ModelPlace place = builder.open.back().place;
  builder.open.pop_back();
  if (place == ModelPlace::Attribute) closeAttribute(builder, builder.open.back().place);
}
