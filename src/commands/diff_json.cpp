/*
 * Builds the JSON text by appending pieces to one string, with no tree of values in between.
 * diffListingJson writes the frame and hands the listed circuits one by one to appendCircuit,
 * which calls the smaller append functions for its lists. Commas are placed by hand:
 * appendComponents and appendMatched end with one, while appendStretches and
 * appendAttributeChanges leave it to the caller. The order of calls in appendCircuit is therefore
 * part of the syntax, and moving a call means checking the commas around it.
 */
#include "commands/diff_json.h"

#include "inventory/inventory_writers.h"

namespace {

// The key is copied without escaping, so it must be plain text such as the literals passed here.
void appendKey(std::string& out, const char* key) {
  out += '"';
  out += key;
  out += "\":";
}

void appendPoint(std::string& out, FilePoint point) {
  out += '[' + std::to_string(point.x) + ',' + std::to_string(point.y) + ']';
}

// Writes three members without braces, so that the caller can add its own to the same object.
void appendKind(std::string& out, const ComponentRef& ref) {
  appendKey(out, "kind");
  appendJsonString(out, ref.name);
  out += ',';
  appendKey(out, "library");
  appendJsonString(out, ref.library);
  out += ',';
  appendKey(out, "label");
  appendJsonString(out, ref.label);
}

// The closing comma means that another member must follow; an empty list gives "added":[], with
// the comma.
void appendComponents(std::string& out, const char* key, const std::vector<ComponentRef>& components) {
  appendKey(out, key);
  out += '[';
  for (std::size_t i = 0; i < components.size(); ++i) {
    out += i > 0 ? ",{" : "{";
    appendKind(out, components[i]);
    out += ",\"at\":";
    appendPoint(out, components[i].loc);
    out += ",\"line\":" + std::to_string(components[i].line) + '}';
  }
  out += "],";
}

// Null tells a missing value from an empty one, which is written as a string.
void appendValue(std::string& out, const std::string& value, bool present) {
  if (present) appendJsonString(out, value);
  else out += "null";
}

void appendAttributeChanges(std::string& out, const std::vector<AttributeChange>& changes) {
  out += '[';
  for (std::size_t j = 0; j < changes.size(); ++j) {
    const AttributeChange& change = changes[j];
    out += j > 0 ? ",{\"name\":" : "{\"name\":";
    appendJsonString(out, change.name);
    out += ",\"old\":";
    appendValue(out, change.before, change.inBefore);
    out += ",\"new\":";
    appendValue(out, change.after, change.inAfter);
    out += '}';
  }
  out += ']';
}

// Kind, library and label come from the new side; of the old side only the place is written.
void appendMatched(std::string& out, const char* key, const std::vector<MatchedComponent>& components) {
  appendKey(out, key);
  out += '[';
  for (std::size_t i = 0; i < components.size(); ++i) {
    const MatchedComponent& component = components[i];
    out += i > 0 ? ",{" : "{";
    appendKind(out, component.after);
    out += ",\"from\":";
    appendPoint(out, component.before.loc);
    out += ",\"to\":";
    appendPoint(out, component.after.loc);
    out += ",\"attributes\":";
    appendAttributeChanges(out, component.attributes);
    out += '}';
  }
  out += "],";
}

// A stretch is a flat array: from (10,20) to (50,20) gives [10,20,50,20].
void appendStretches(std::string& out, const char* key, const std::vector<WireStretch>& stretches) {
  appendKey(out, key);
  out += '[';
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    if (i > 0) out += ',';
    const WireStretch& s = stretches[i];
    out += '[' + std::to_string(s.from.x) + ',' + std::to_string(s.from.y) + ',' + std::to_string(s.to.x) + ',' +
           std::to_string(s.to.y) + ']';
  }
  out += ']';
}

void appendCircuit(std::string& out, const CircuitDiff& circuit, bool withPictures) {
  out += "{\"name\":";
  appendJsonString(out, circuit.name);
  out += ",\"mark\":\"";
  // The mark is one of - + ! ~ = and needs no escaping between its quotes.
  out += diffMarkOf(circuit);
  out += "\",\"differs\":";
  out += circuitDiffers(circuit) ? "true" : "false";
  out += ",\"picturesDiffer\":";
  out += circuit.picturesDiffer ? "true" : "false";
  // A circuit that does not differ has no "summary" key at all, though its lists are still
  // written.
  if (circuitDiffers(circuit)) {
    out += ",\"summary\":";
    appendJsonString(out, circuitSummaryText(circuit.name, circuit.summary));
  }
  const CircuitSummary& summary = circuit.summary;
  out += ",\"comparedBy\":\"";
  out += summary.componentsCompared ? "components" : "lines";
  out += "\",";
  appendComponents(out, "added", summary.changes.added);
  appendComponents(out, "removed", summary.changes.removed);
  appendMatched(out, "moved", summary.changes.moved);
  appendMatched(out, "changed", summary.changes.changed);
  // The list before has already written the comma, so this key starts without one.
  out += "\"wires\":{";
  appendStretches(out, "removed", summary.changes.wiresRemoved);
  out += ',';
  appendStretches(out, "added", summary.changes.wiresAdded);
  out += "},\"circuitAttributes\":";
  appendAttributeChanges(out, summary.changes.circuitAttributes);
  out += ",\"appearanceChanged\":";
  out += summary.changes.appearanceChanged ? "true" : "false";
  if (withPictures) {
    out += ",\"picture\":";
    appendValue(out, circuit.picture, !circuit.picture.empty());
  }
  const LineChanges& lines = summary.lines;
  // The last two braces close "lines" and then the circuit's object.
  out += ",\"lines\":{\"wiresOnlyInOld\":" + std::to_string(lines.wiresOnlyInOld) +
         ",\"wiresOnlyInNew\":" + std::to_string(lines.wiresOnlyInNew) +
         ",\"componentsOnlyInOld\":" + std::to_string(lines.componentsOnlyInOld) +
         ",\"componentsOnlyInNew\":" + std::to_string(lines.componentsOnlyInNew) + "}}";
}

}  // namespace

std::string diffListingJson(const char* olderPath, const char* newerPath, const std::vector<CircuitDiff>& circuits,
                            bool withPictures) {
  std::string out = "{\"old\":";
  appendJsonString(out, olderPath);
  out += ",\"new\":";
  appendJsonString(out, newerPath);
  out += ",\"circuits\":[";
  // A flag, not an index, decides on the comma: if the first circuit is skipped, the next one
  // written must still go without.
  bool first = true;
  for (const CircuitDiff& circuit : circuits) {
    if (circuit.name.empty() || circuit.leftOut) continue;
    out += first ? "\n" : ",\n";
    first = false;
    appendCircuit(out, circuit, withPictures);
  }
  out += "\n]}\n";
  return out;
}
