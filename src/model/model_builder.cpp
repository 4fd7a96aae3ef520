/*
 * Builds a ModelFile from a stream of start and end tags. A stack of open elements records the
 * place each one takes in the model; a new element's place follows from its parent's, and whatever
 * lies under an ignored element is ignored too. Texts and attribute runs that components and pins
 * view are copied into the file's store, because the reader's own memory is short-lived. A reader
 * calls startModel first, then startElement and endElement in matching pairs, then finishModel;
 * addWireElement and addAttributeElement each stand for a whole element without children.
 */
#include "model/model_builder.h"

#include <algorithm>
#include <cstring>

#include "model/file_values.h"

namespace {

// The next free byte is computed from this size, so every block being filled must be exactly this
// long.
constexpr std::size_t kTextBlock = 64 * 1024;
constexpr std::size_t kAttributeBlock = 4096;

// A copy of `text` in the store, where it stays put.
std::string_view keepText(ModelStore& store, std::string_view text) {
  if (text.empty()) return {};
  char* at = nullptr;
  // The limit is 16384 bytes. Since longer texts never go into a shared block, fewer than 16384
  // bytes are left unused when a new one is started.
  if (text.size() > kTextBlock / 4) {
    // A long text (a memory's contents) takes a block of its own, before the one being filled.
    auto block = std::unique_ptr<char[]>(new char[text.size()]);
    at = block.get();
    // The last block must remain the one being filled, since `textRoom` refers to it. If there is
    // none yet, the long block becomes the last with `textRoom` at 0, and the next short text
    // starts a fresh block. The insertion moves pointers, not characters, so existing views hold.
    store.textBlocks.insert(store.textBlocks.end() - (store.textBlocks.empty() ? 0 : 1), std::move(block));
  } else {
    if (text.size() > store.textRoom) {
      store.textBlocks.push_back(std::unique_ptr<char[]>(new char[kTextBlock]));
      store.textRoom = kTextBlock;
    }
    at = store.textBlocks.back().get() + (kTextBlock - store.textRoom);
    store.textRoom -= text.size();
  }
  std::memcpy(at, text.data(), text.size());
  return {at, text.size()};
}

// One more attribute at the end of `run`, which must stay side by side: a run
// that reaches the end of a block moves whole to a new one.
AttributeView* appendToRun(ModelStore& store, AttributeList& run) {
  // Also true for a new store, where both are 0, so the first attribute makes the first block.
  // Only the run begun last can grow, because its end must be the end of the used part.
  if (store.attributesUsed == store.attributeBlockSize) {
    // Doubling leaves room for a run longer than a normal block: one of 4096 attributes moves to a
    // block of 8194. A run of 10 that meets the end moves to a block of 4096 and the eleventh goes
    // into slot 10.
    const std::size_t size = std::max(kAttributeBlock, 2 * (run.count + 1));
    store.attributeBlocks.push_back(std::make_unique<AttributeView[]>(size));
    store.attributeBlockSize = size;
    store.attributesUsed = 0;
    AttributeView* block = store.attributeBlocks.back().get();
    std::copy(run.begin(), run.end(), block);
    store.attributesUsed = run.count;
    if (run.count > 0) run.first = block;
  }
  AttributeView* slot = store.attributeBlocks.back().get() + store.attributesUsed++;
  if (run.count == 0) run.first = slot;
  ++run.count;
  return slot;
}

// Equality of two short texts, byte by byte: memcmp would be a call.
inline bool isSameShortText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// The few names of attributes, components and libraries recur all through a
// file: each is kept once, as far as this small table remembers.
std::string_view keepName(ModelBuilder& builder, std::string_view name) {
  // The hash below reads the first and last characters, which an empty name does not have.
  if (name.empty()) return {};
  // Length, first and last byte pick the slot: "width" gives 35 + 119 + 312 = 466, taken modulo
  // the table size. The casts keep bytes above 127 from counting as negative.
  const std::size_t slot = (name.size() * 7 + static_cast<unsigned char>(name[0]) +
                            3 * static_cast<unsigned char>(name.back())) % builder.keptNames.size();
  std::string_view& kept = builder.keptNames[slot];
  // A colliding name takes over the slot. The older text stays in the store, so views given out
  // earlier still hold, and a displaced name merely gets copied again when it returns.
  if (!isSameShortText(kept, name)) kept = keepText(*builder.file->store, name);
  return kept;
}

struct TagAttributes {
  const AttributeView* first;
  std::size_t count;
};

// Equality with a literal, byte by byte where it is inlined (memcmp is a call).
template <std::size_t Size>
inline __attribute__((always_inline)) bool isText(std::string_view text, const char (&wanted)[Size]) {
  // `Size` counts the literal's closing zero, so "Pin" has a Size of 4 and matches texts of length
  // 3.
  if (text.size() != Size - 1) return false;
  for (std::size_t i = 0; i + 1 < Size; ++i) {
    if (text[i] != wanted[i]) return false;
  }
  return true;
}

template <std::size_t Size>
inline const std::string_view* attributeOf(TagAttributes attributes, const char (&name)[Size]) {
  for (std::size_t i = 0; i < attributes.count; ++i) {
    if (isText(attributes.first[i].name, name)) return &attributes.first[i].value;
  }
  return nullptr;
}

// A missing attribute and an empty one both give an empty string; use attributeOf where the
// difference matters.
template <std::size_t Size>
std::string attributeText(TagAttributes attributes, const char (&name)[Size]) {
  const std::string_view* value = attributeOf(attributes, name);
  return value ? std::string(*value) : std::string();
}

ModelPlace openProject(ModelBuilder& builder, std::string_view tag, TagAttributes attributes) {
  // With any other root element everything below is ignored and the model stays empty.
  if (!isText(tag, "project")) return ModelPlace::Ignored;
  builder.file->source = attributeText(attributes, "source");
  builder.file->version = attributeText(attributes, "version");
  return ModelPlace::Project;
}

bool isRequested(const ModelBuilder& builder, const std::string& name) {
  if (builder.file->selected >= 0) return false;  // the first of a name is the one
  // A position above 0 takes precedence, and the name is then not looked at. With neither given,
  // no circuit is selected.
  if (builder.request.circuitPosition > 0) return builder.request.circuitPosition == builder.circuitsSeen;
  return !builder.request.circuitName.empty() && builder.request.circuitName == name;
}

// The one circuit read in detail of a large file takes room at once for as
// many wires as the file could hold (the editor's shortest wire is 32 bytes)
// and for components of the editor's shortest spelling, so that its vectors
// are neither copied nor held twice while they grow. The room is address
// space: memory is taken only as far as it is written.
void reserveForDetail(ModelBuilder& builder, ModelCircuit& circuit) {
  constexpr std::size_t kShortestWire = 32, kShortestComponent = 40, kLargeFile = 1 << 20;
  // A file of exactly 1 MiB reserves 32768 wires and 26214 components; a smaller one lets the
  // vectors grow as usual.
  if (builder.fileSize < kLargeFile || builder.request.detail != ModelDetail::SelectedCircuit) return;
  circuit.wires.reserve(builder.fileSize / kShortestWire);
  circuit.components.reserve(builder.fileSize / kShortestComponent);
}

void openCircuit(ModelBuilder& builder, TagAttributes attributes, std::int64_t line) {
  ModelCircuit circuit;
  circuit.name = attributeText(attributes, "name");
  // Counted before isRequested compares it, so positions start at 1.
  circuit.position = ++builder.circuitsSeen;
  circuit.line = line;
  const bool requested = isRequested(builder, circuit.name);
  // The size before the push is the index this circuit is about to get.
  if (requested) builder.file->selected = static_cast<int>(builder.file->circuits.size());
  circuit.detailed = requested || builder.request.detail == ModelDetail::AllCircuits;
  if (requested) reserveForDetail(builder, circuit);
  builder.file->circuits.push_back(std::move(circuit));
}

ModelPlace openInProject(ModelBuilder& builder, std::string_view tag, TagAttributes attributes, std::int64_t line) {
  ModelFile& file = *builder.file;
  if (isText(tag, "circuit")) {
    openCircuit(builder, attributes, line);
    return ModelPlace::Circuit;
  }
  if (isText(tag, "lib")) {
    file.libraries.push_back({attributeText(attributes, "name"), attributeText(attributes, "desc"), {}, line});
    return ModelPlace::Library;
  }
  if (isText(tag, "main")) file.mainCircuit = attributeText(attributes, "name");
  // `<main>` is ignored as a place too: its name is all that is wanted, so its children are
  // skipped.
  return ModelPlace::Ignored;
}

bool isPinComponent(const ModelFile& file, const std::string_view* lib, const std::string_view* name) {
  if (!lib || lib->empty() || !name || !isText(*name, "Pin")) return false;
  // Searches the libraries read so far, so a `<lib>` has to come before the circuits whose pins
  // refer to it.
  const ModelLibrary* library = findLibrary(file, *lib);
  return library && isPinKind(library->desc, *name);
}

ModelPlace openComponent(ModelBuilder& builder, ModelCircuit& circuit, TagAttributes attributes,
                         std::int64_t line) {
  const std::string_view* lib = attributeOf(attributes, "lib");
  const std::string_view* name = attributeOf(attributes, "name");
  // These two flags stay in force until the next component opens; componentAttributes and
  // closeAttribute rely on them to find where an attribute belongs. A pin in a detailed circuit
  // sets both and is recorded twice, as component and as pin.
  builder.keepsComponent = circuit.detailed;
  builder.componentIsPin = isPinComponent(*builder.file, lib, name);
  if (!builder.keepsComponent && !builder.componentIsPin) return ModelPlace::Ignored;
  const std::string_view* loc = attributeOf(attributes, "loc");
  FilePoint point;
  // When the location is missing or malformed, `point` stays at (0,0) and `located` tells that
  // apart from a real origin.
  const bool located = loc && parseFilePoint(*loc, point);
  if (builder.keepsComponent) {
    ModelComponent& component = circuit.components.emplace_back();
    if (name) component.name = keepName(builder, *name);
    if (lib) component.lib = keepName(builder, *lib);
    component.loc = point;
    component.located = located;
    component.line = line;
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

void addWire(ModelCircuit& circuit, TagAttributes attributes, std::int64_t line) {
  const std::string_view* from = attributeOf(attributes, "from");
  const std::string_view* to = attributeOf(attributes, "to");
  ModelWire wire;
  wire.line = line;
  // Two separate statements, so that a bad `from` does not keep `to` from being read. The wire is
  // kept either way, with `located` false if an end failed.
  const bool fromRead = from && parseFilePoint(*from, wire.from);
  const bool toRead = to && parseFilePoint(*to, wire.to);
  wire.located = fromRead && toRead;
  circuit.wires.push_back(wire);
}

ModelPlace openInCircuit(ModelBuilder& builder, std::string_view tag, TagAttributes attributes, std::int64_t line) {
  // Circuits do not nest in the model, since a `<circuit>` inside another is ignored, so the last
  // one is the open one.
  ModelCircuit& circuit = builder.file->circuits.back();
  if (isText(tag, "a")) {
    builder.attributeList = &circuit.attributes;
    // A null run is what sends openAttribute to `attributeList`; a run left over from a component
    // would otherwise receive this attribute.
    builder.componentRun = nullptr;
    return ModelPlace::Attribute;
  }
  if (isText(tag, "comp")) return openComponent(builder, circuit, attributes, line);
  if (isText(tag, "wire")) {
    if (circuit.detailed) addWire(circuit, attributes, line);
    return ModelPlace::Ignored;
  }
  if (isText(tag, "appear")) {
    circuit.hasAppearance = true;
    return ModelPlace::Appearance;
  }
  return ModelPlace::Ignored;
}

// Valid only inside an open component, when the last component or pin is the one being read.
AttributeList* componentAttributes(ModelBuilder& builder) {
  ModelCircuit& circuit = builder.file->circuits.back();
  return builder.keepsComponent ? &circuit.components.back().attributes : &circuit.pins.back().attributes;
}

void openAppearanceElement(ModelBuilder& builder, std::string_view tag, TagAttributes attributes,
                           std::int64_t line) {
  AppearanceElement element;
  element.tag = tag;
  element.line = line;
  element.attributes.reserve(attributes.count);
  for (std::size_t i = 0; i < attributes.count; ++i) {
    element.attributes.push_back({std::string(attributes.first[i].name), std::string(attributes.first[i].value)});
  }
  builder.file->circuits.back().appearance.push_back(std::move(element));
}

// The place the element takes inside its parent; the `<a>` in a tool or a
// circuit name their list in `attributeList`, in a component its run.
ModelPlace placeOf(ModelBuilder& builder, ModelPlace parent, std::string_view tag, TagAttributes attributes,
                   std::int64_t line) {
  switch (parent) {
    case ModelPlace::Project:
      return openInProject(builder, tag, attributes, line);
    case ModelPlace::Library:
      if (!isText(tag, "tool")) return ModelPlace::Ignored;
      builder.file->libraries.back().tools.push_back({attributeText(attributes, "name"), {}, line});
      return ModelPlace::Tool;
    case ModelPlace::Tool:
      if (!isText(tag, "a")) return ModelPlace::Ignored;
      // Points into vectors that may move when they grow, so it is set afresh for each `<a>`
      // rather than kept.
      builder.attributeList = &builder.file->libraries.back().tools.back().attributes;
      builder.componentRun = nullptr;
      return ModelPlace::Attribute;
    case ModelPlace::Circuit:
      return openInCircuit(builder, tag, attributes, line);
    case ModelPlace::Component:
      if (!isText(tag, "a")) return ModelPlace::Ignored;
      builder.attributeList = nullptr;
      builder.componentRun = componentAttributes(builder);
      return ModelPlace::Attribute;
    case ModelPlace::Appearance:
      openAppearanceElement(builder, tag, attributes, line);
      return ModelPlace::AppearanceElement;
    default:
      return ModelPlace::Ignored;
  }
}

// Some editor versions write a long value (a memory's contents) as the
// element's text instead of its `val`: it is kept when the element ends.
std::string* openAttribute(ModelBuilder& builder, TagAttributes attributes) {
  ModelStore& store = *builder.file->store;
  const std::string_view* name = attributeOf(attributes, "name");
  const std::string_view* value = attributeOf(attributes, "val");
  builder.openView = nullptr;
  builder.openOwned = nullptr;
  if (builder.componentRun) {
    AttributeView* slot = appendToRun(store, *builder.componentRun);
    slot->name = name ? keepName(builder, *name) : std::string_view();
    slot->value = value ? keepText(store, *value) : std::string_view();
    builder.openView = slot;
  } else {
    Attribute& slot = builder.attributeList->emplace_back();
    if (name) slot.name = *name;
    if (value) slot.value = *value;
    builder.openOwned = &slot;
  }
  // Only a missing `val` hands out the text buffer. An empty `val=""` counts as given, and the
  // element's text is then dropped.
  builder.valueFromText = !value;
  builder.valueText.clear();
  return value ? nullptr : &builder.valueText;
}

void keepValueText(ModelBuilder& builder) {
  if (!builder.valueFromText) return;
  if (builder.openView) builder.openView->value = keepText(*builder.file->store, builder.valueText);
  else builder.openOwned->value = builder.valueText;
  // Cleared so that a second call, such as the one from finishModel, does not store the text
  // again.
  builder.valueFromText = false;
}

// Attributes arrive in file order, so a later one of the same name wins, in line with
// findAttribute.
void applyToPin(ModelPin& pin, const AttributeView& attribute) {
  if (attribute.name == "label") {
    pin.label = attribute.value;  // both in the store already
  } else if (attribute.name == "facing") {
    pin.facing = attribute.value;
  } else if (attribute.name == "output") {
    // Any other text, "True" included, makes the pin an input.
    pin.output = attribute.value == "true";
  } else if (attribute.name == "width" && !parseWidth(attribute.value, pin.width)) {
    // parseWidth leaves the old width alone on failure, so a bad width after an earlier "8" needs
    // this reset.
    pin.width = 1;
  }
}

// An attribute of a pin, read to its end: the pin takes it (in the run of
// the component when that is kept as well).
void closeAttribute(ModelBuilder& builder, ModelPlace parent) {
  // Comes first because the pin reads the value below, and that may have come from the element's
  // text.
  keepValueText(builder);
  if (parent != ModelPlace::Component || !builder.componentIsPin) return;
  ModelCircuit& circuit = builder.file->circuits.back();
  ModelPin& pin = circuit.pins.back();
  // The pin shares the component's run instead of owning a copy. `first` is taken again each time
  // because appendToRun may have moved the run. At the third attribute the pin's count goes from 2
  // to 3, and index 2 is the one applied.
  if (builder.keepsComponent) pin.attributes = {circuit.components.back().attributes.first, pin.attributes.count + 1};
  applyToPin(pin, pin.attributes[pin.attributes.count - 1]);
}

}  // namespace

void startModel(ModelBuilder& builder, const ModelRequest& request, ModelFile& out) {
  out = ModelFile();
  // The name table must be emptied with the rest, since its views point into the store of the
  // previous model. It also resets `fileSize`, so a reader has to set that after this call.
  builder = ModelBuilder();
  builder.file = &out;
  builder.request = request;
}

void startElement(ModelBuilder& builder, std::string_view tag, const AttributeView* tagAttributes, std::size_t count,
                  std::int64_t line) {
  const TagAttributes attributes{tagAttributes, count};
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
  // Ignored elements are pushed as well, so that each endElement pops its own start tag. The text
  // pointer stays good while the element is open, because its children add nothing to the vector
  // it points into.
  builder.open.push_back({place, text});
}

void endElement(ModelBuilder& builder) {
  if (builder.open.empty()) return;
  const ModelPlace place = builder.open.back().place;
  builder.open.pop_back();
  // After the pop the top is the parent. There is one, since a root element becomes either Project
  // or Ignored, never Attribute.
  if (place == ModelPlace::Attribute) closeAttribute(builder, builder.open.back().place);
}

// Tells a reader whether a wire at this point would leave anything in the model; in an appearance
// it is kept like any other child.
bool keepsWire(const ModelBuilder& builder) {
  const ModelPlace parent = builder.open.empty() ? ModelPlace::Ignored : builder.open.back().place;
  return (parent == ModelPlace::Circuit && builder.file->circuits.back().detailed) || parent == ModelPlace::Appearance;
}

// Both points must already have been parsed, as the wire is stored with `located` true. The
// attributes are read only in an appearance, where exactly two are expected.
void addWireElement(ModelBuilder& builder, const AttributeView* attributes, FilePoint from, FilePoint to,
                    std::int64_t line) {
  const ModelPlace parent = builder.open.empty() ? ModelPlace::Ignored : builder.open.back().place;
  if (parent == ModelPlace::Circuit) {
    ModelCircuit& circuit = builder.file->circuits.back();
    if (circuit.detailed) circuit.wires.push_back({from, to, true, line});
  } else if (parent == ModelPlace::Appearance) {
    startElement(builder, "wire", attributes, 2, line);
    endElement(builder);
  }
}

// Expects exactly two attributes. The choice of list repeats what placeOf and openInCircuit do for
// `<a>`, so a change there has to be made here too.
void addAttributeElement(ModelBuilder& builder, const AttributeView* attributes, std::int64_t line) {
  const ModelPlace parent = builder.open.empty() ? ModelPlace::Ignored : builder.open.back().place;
  switch (parent) {
    case ModelPlace::Tool:
      builder.attributeList = &builder.file->libraries.back().tools.back().attributes;
      builder.componentRun = nullptr;
      break;
    case ModelPlace::Circuit:
      builder.attributeList = &builder.file->circuits.back().attributes;
      builder.componentRun = nullptr;
      break;
    case ModelPlace::Component:
      builder.attributeList = nullptr;
      builder.componentRun = componentAttributes(builder);
      break;
    case ModelPlace::Appearance:
      startElement(builder, "a", attributes, 2, line);
      endElement(builder);
      return;
    default:
      return;  // kept out of the model
  }
  openAttribute(builder, {attributes, 2});
  // Nothing was pushed for this element, so the top of the stack is already the parent that
  // closeAttribute needs.
  closeAttribute(builder, parent);
}

// Matters when reading stopped inside an `<a>` without `val`: the text gathered so far is still
// stored. After a complete document it does nothing.
void finishModel(ModelBuilder& builder) { keepValueText(builder); }
