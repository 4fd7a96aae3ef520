#pragma once

// The circuit file as its XML says it: the libraries, the circuits with their
// pins and appearances, and the wires and components of the circuits read in
// detail. Every string is as written in the file after XML decoding (UTF-8).
// Line numbers are those of the XML reader: the line where the element's start
// tag begins, counted from 1.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct FilePoint {
  std::int32_t x = 0, y = 0;
};

// One `<a name="..." val="..."/>` of a circuit or a tool, or an attribute of
// an element of `<appear>`, with its own copies of both texts.
struct Attribute {
  std::string name, value;
};

// An attribute of a component or a pin, whose texts the ModelFile keeps
// (ModelStore); also an attribute of a start tag as an XML reader hands it on.
struct AttributeView {
  std::string_view name, value;
};

// The attributes of one component, side by side in the file's store (or in a
// vector that outlives the list).
struct AttributeList {
  const AttributeView* first = nullptr;
  std::size_t count = 0;

  AttributeList() = default;
  AttributeList(const AttributeView* from, std::size_t size) : first(from), count(size) {}
  AttributeList(const std::vector<AttributeView>& attributes)  // NOLINT: a vector is a list
      : first(attributes.data()), count(attributes.size()) {}
  AttributeList(std::vector<AttributeView>&&) = delete;  // would point into a vector that goes away
  const AttributeView* begin() const { return first; }
  const AttributeView* end() const { return first + count; }
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  const AttributeView& operator[](std::size_t i) const { return first[i]; }
};

// The value of the last attribute of that name (the one the editor keeps), or
// null when there is none.
const std::string* findAttribute(const std::vector<Attribute>& attributes, std::string_view name);
const std::string_view* findAttribute(AttributeList attributes, std::string_view name);

// Where the texts and attribute lists of a model live: blocks that never move,
// so that the views into them hold as long as the ModelFile does.
struct ModelStore {
  std::vector<std::unique_ptr<char[]>> textBlocks;
  std::size_t textRoom = 0;  // free bytes at the end of the last text block
  std::vector<std::unique_ptr<AttributeView[]>> attributeBlocks;
  std::size_t attributesUsed = 0, attributeBlockSize = 0;  // of the last attribute block
};

// The texts of components and pins are kept by the ModelFile as well.
struct ModelComponent {
  std::string_view name;
  std::string_view lib;  // the `lib` as written; empty for a circuit of this file
  FilePoint loc;
  bool located = false;  // `loc` was read as a point
  AttributeList attributes;
  std::int64_t line = 0;
};

struct ModelWire {
  FilePoint from, to;
  bool located = false;  // both ends were read as points
  std::int64_t line = 0;
};

// A child of `<appear>` (rect, polyline, text, circ-port, circ-anchor ...), in
// file order, with its own character content.
struct AppearanceElement {
  std::string tag;
  std::vector<Attribute> attributes;
  std::string text;
  std::int64_t line = 0;
};

// A Pin of the Wiring library (Base in old files), with the editor's defaults
// where its attribute is missing: an input, 1 bit wide, facing east, no label.
struct ModelPin {
  std::string_view label;
  bool output = false;  // the `output` attribute is "true"
  int width = 1;
  std::string_view facing = "east";
  FilePoint loc;
  bool located = false;
  AttributeList attributes;  // all of them, as written
  std::int64_t line = 0;
};

struct ModelCircuit {
  std::string name;
  int position = 0;  // 1 for the first `<circuit>` of the file
  std::vector<Attribute> attributes;  // the `<a>` directly in `<circuit>`
  bool detailed = false;  // wires and components were read
  std::vector<ModelWire> wires;
  std::vector<ModelComponent> components;
  std::vector<ModelPin> pins;  // always read
  bool hasAppearance = false;
  std::vector<AppearanceElement> appearance;
  std::int64_t line = 0;
};

// A `<tool>` of a `<lib>`: the attributes it gives the components of that kind.
struct ModelTool {
  std::string name;
  std::vector<Attribute> attributes;
  std::int64_t line = 0;
};

// `<lib name="1" desc="#Gates">`: components say `lib="1"`.
struct ModelLibrary {
  std::string name, desc;
  std::vector<ModelTool> tools;
  std::int64_t line = 0;
};

// Where the XML stopped being XML; everything before it is in the model.
struct ReadProblem {
  bool failed = false;
  std::int64_t line = 0;
  std::int64_t column = 0;  // from 1
  std::string message;      // the XML reader's words
};

struct ModelFile {
  std::string source;       // `<project source=`: the editor's version
  std::string version;      // `<project version=`
  std::string mainCircuit;  // `<main name=`
  std::vector<ModelLibrary> libraries;
  std::vector<ModelCircuit> circuits;  // every circuit, in file order
  int selected = -1;  // the index in `circuits` of the requested circuit, -1 when absent
  ReadProblem problem;
  std::unique_ptr<ModelStore> store = std::make_unique<ModelStore>();  // moved with the file, never copied
};

// The first `<lib>` of that name, or null.
const ModelLibrary* findLibrary(const ModelFile& file, std::string_view name);

// The `<lib>` a component's `lib` names (the first of that name), or null for
// a circuit of this file or a library the file does not declare.
const ModelLibrary* libraryOf(const ModelFile& file, const ModelComponent& component);

// The requested circuit, or null when the file has none of that name or position.
const ModelCircuit* selectedCircuit(const ModelFile& file);

// Whether a component of the library `desc` named `name` is the editor's Pin.
bool isPinKind(std::string_view desc, std::string_view name);
