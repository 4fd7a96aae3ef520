/*
 * Walks two models in step: project data first, then libraries with their tools, then each pair of
 * circuits, with one shared comparison for the attribute lists met on the way. The first mismatch
 * ends the walk, and each level puts its own place in front of the text it got from below. List
 * elements are paired by index, so the sizes of two lists are compared before either is walked,
 * and the same elements in another order count as a difference.
 */
#pragma once

// The first difference of two models, field by field, or "" when they are the
// same: for the tests and the fuzz target that read a file with both readers.

#include <string>
#include <vector>

#include "model/model.h"

namespace model_compare {

// The first difference of two lists of attributes (a component's or a
// circuit's, an appearance's), or "".
template <typename Attributes>
std::string attributesDiffer(const Attributes& a, const Attributes& b) {
  // Equal sizes keep b[i] in range in the loop below; lists of 3 and 2 give "attribute count 3 /
  // 2".
  if (a.size() != b.size()) return "attribute count " + std::to_string(a.size()) + " / " + std::to_string(b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].value != b[i].value) {
      return "attribute " + std::string(a[i].name) + "=\"" + std::string(a[i].value) + "\" / " + std::string(b[i].name) +
             "=\"" + std::string(b[i].value) + "\"";
    }
  }
  return "";
}

// Both macros return from the function that uses them, so that function must return a string. The
// message is built only once a difference is found. Each expands to a bare if, so an else written
// after one would bind to it.
#define DIFFER_IF(condition, what) \
  if (condition) return std::string(what)
// The comparison runs once and its result is kept in d, where an empty string means equal and lets
// control go on to the next check.
#define DIFFER_IN(text, where)          \
  if (std::string d = (text); !d.empty()) \
  return std::string(where) + ": " + d

inline std::string circuitsDiffer(const ModelCircuit& a, const ModelCircuit& b) {
  // Line numbers count too, so two circuits with the same content read from different lines
  // differ.
  DIFFER_IF(a.name != b.name || a.position != b.position || a.line != b.line, "circuit " + a.name);
  DIFFER_IN(attributesDiffer(a.attributes, b.attributes), a.name);
  DIFFER_IF(a.detailed != b.detailed || a.hasAppearance != b.hasAppearance, a.name + ": detail or appearance");
  // All four sizes are checked here because the loops below index b with a's bounds.
  DIFFER_IF(a.wires.size() != b.wires.size() || a.components.size() != b.components.size() ||
                a.pins.size() != b.pins.size() || a.appearance.size() != b.appearance.size(),
            a.name + ": counts");
  for (std::size_t i = 0; i < a.wires.size(); ++i) {
    // The message takes its line from x, the first model's wire, even when the line is the field
    // that differs.
    const ModelWire &x = a.wires[i], &y = b.wires[i];
    DIFFER_IF(x.from.x != y.from.x || x.from.y != y.from.y || x.to.x != y.to.x || x.to.y != y.to.y ||
                  x.located != y.located || x.line != y.line,
              "wire of line " + std::to_string(x.line));
  }
  for (std::size_t i = 0; i < a.components.size(); ++i) {
    const ModelComponent &x = a.components[i], &y = b.components[i];
    DIFFER_IF(x.name != y.name || x.lib != y.lib || x.loc.x != y.loc.x || x.loc.y != y.loc.y ||
                  x.located != y.located || x.line != y.line,
              "component of line " + std::to_string(x.line));
    DIFFER_IN(attributesDiffer(x.attributes, y.attributes), "component of line " + std::to_string(x.line));
  }
  for (std::size_t i = 0; i < a.pins.size(); ++i) {
    const ModelPin &x = a.pins[i], &y = b.pins[i];
    DIFFER_IF(x.label != y.label || x.output != y.output || x.width != y.width || x.facing != y.facing ||
                  x.loc.x != y.loc.x || x.loc.y != y.loc.y || x.line != y.line,
              "pin of line " + std::to_string(x.line));
    DIFFER_IN(attributesDiffer(x.attributes, y.attributes), "pin of line " + std::to_string(x.line));
  }
  for (std::size_t i = 0; i < a.appearance.size(); ++i) {
    const AppearanceElement &x = a.appearance[i], &y = b.appearance[i];
    DIFFER_IF(x.tag != y.tag || x.text != y.text || x.line != y.line, "appearance of line " + std::to_string(x.line));
    DIFFER_IN(attributesDiffer(x.attributes, y.attributes), "appearance of line " + std::to_string(x.line));
  }
  return "";
}

inline std::string modelsDiffer(const ModelFile& a, const ModelFile& b) {
  DIFFER_IF(a.source != b.source || a.version != b.version || a.mainCircuit != b.mainCircuit, "project");
  DIFFER_IF(a.selected != b.selected, "selected");
  DIFFER_IF(a.libraries.size() != b.libraries.size(), "library count");
  for (std::size_t i = 0; i < a.libraries.size(); ++i) {
    const ModelLibrary &x = a.libraries[i], &y = b.libraries[i];
    // The tool counts must match before the inner loop indexes y.tools.
    DIFFER_IF(x.name != y.name || x.desc != y.desc || x.line != y.line || x.tools.size() != y.tools.size(),
              "library " + x.name);
    for (std::size_t j = 0; j < x.tools.size(); ++j) {
      DIFFER_IF(x.tools[j].name != y.tools[j].name || x.tools[j].line != y.tools[j].line, "tool " + x.tools[j].name);
      DIFFER_IN(attributesDiffer(x.tools[j].attributes, y.tools[j].attributes), "tool " + x.tools[j].name);
    }
  }
  DIFFER_IF(a.circuits.size() != b.circuits.size(), "circuit count");
  // The empty place still adds the separator, so a differing wire count in circuit "main" comes
  // back as ": main: counts".
  for (std::size_t i = 0; i < a.circuits.size(); ++i) DIFFER_IN(circuitsDiffer(a.circuits[i], b.circuits[i]), "");
  return "";
}

#undef DIFFER_IF
#undef DIFFER_IN

}  // namespace model_compare

