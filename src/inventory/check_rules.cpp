/*
 * Turns the JSON text of a rules file into CheckRules, holds the inventory of a circuit file
 * against them, and writes the findings as text lines or JSON. The parse functions go down the
 * JSON tree, hand the place they are at along as `where`, and stop at the first fault, which lands
 * in the caller's RulesError. The check instead goes on after a broken rule and gathers findings.
 * Pass or fail is not stored: the outcome, the tally and both reports derive it from whether a
 * file's findings are empty.
 */
#include "inventory/check_rules.h"

#include <algorithm>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "inventory/inventory_writers.h"

namespace {

using Json = rapidjson::Value;

// Carries the caller's RulesError down the parse by reference. `fail` returns false so that a
// parse function can report and leave in one return; callers pass the false on at once, so the
// first fault is the one kept.
struct Parser {
  RulesError& error;
  bool fail(std::string where, std::string reason) {
    error = {std::move(where), std::move(reason)};
    return false;
  }
};

// For JSON strings only. The stored length is used rather than a search for NUL, so a name with an
// escaped NUL inside keeps what follows it.
std::string text(const Json& value) { return {value.GetString(), value.GetStringLength()}; }

// Every member of `object` must be one of `known`.
bool onlyKnownKeys(Parser& parser, const Json& object, const std::string& where, std::initializer_list<std::string_view> known) {
  // Walking the members needs an object, so callers test IsObject first. A misspelt key such as
  // "widht" is refused here; skipping it would leave its rule silently unchecked.
  for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
    const std::string key = text(member->name);
    if (std::find(known.begin(), known.end(), key) == known.end())
      return parser.fail(where, "unknown key \"" + key + "\"");
  }
  return true;
}

bool parseNames(Parser& parser, const Json& value, const std::string& where, std::vector<std::string>& names) {
  if (!value.IsArray()) return parser.fail(where, "not an array of component names");
  for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
    if (!value[i].IsString()) return parser.fail(where + "[" + std::to_string(i) + "]", "not a string");
    names.push_back(text(value[i]));
  }
  return true;
}

// Only the label is required. Absent keys leave PinRule's defaults, so {"label": "A"} demands an
// input of 1 bit, and checkPins holds the circuit to that as strictly as to written values.
bool parsePin(Parser& parser, const Json& value, const std::string& where, PinRule& pin) {
  if (!value.IsObject()) return parser.fail(where, "not an object");
  if (!onlyKnownKeys(parser, value, where, {"label", "direction", "width"})) return false;
  if (!value.HasMember("label") || !value["label"].IsString()) return parser.fail(where, "no \"label\" string");
  pin.label = text(value["label"]);
  if (value.HasMember("direction")) {
    const Json& direction = value["direction"];
    if (!direction.IsString() || (text(direction) != "in" && text(direction) != "out"))
      return parser.fail(where + ".direction", "not \"in\" or \"out\"");
    pin.output = text(direction) == "out";
  }
  if (value.HasMember("width")) {
    const Json& width = value["width"];
    // IsInt has to come before GetInt, which is valid on an int only; it also turns away 8.0 and
    // "8".
    if (!width.IsInt() || width.GetInt() < 1 || width.GetInt() > 64)
      return parser.fail(where + ".width", "not a width from 1 to 64");
    pin.width = width.GetInt();
  }
  return true;
}

// The keys are component kinds, which can have any name, so onlyKnownKeys is not used and a kind
// the circuit lacks simply counts as 0. A limit of 0 is accepted and works like a ban.
bool parseMax(Parser& parser, const Json& value, const std::string& where, CircuitRule& rule) {
  if (!value.IsObject()) return parser.fail(where, "not an object of counts");
  for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
    if (!member->value.IsInt64() || member->value.GetInt64() < 0)
      return parser.fail(where + "." + text(member->name), "not a count (a whole number from 0)");
    rule.max.emplace_back(text(member->name), member->value.GetInt64());
  }
  return true;
}

bool parseBoolean(Parser& parser, const Json& value, const std::string& where, bool& out) {
  if (!value.IsBool()) return parser.fail(where, "not true or false");
  out = value.GetBool();
  return true;
}

// Fills a rule that already holds its name and defaults; absent keys leave those as they are. Keys
// are read in the order below, not that of the file, which decides the fault reported when there
// are two.
bool parseCircuit(Parser& parser, const Json& value, const std::string& where, CircuitRule& rule) {
  if (!value.IsObject()) return parser.fail(where, "not an object");
  if (!onlyKnownKeys(parser, value, where, {"pins", "extra-pins", "forbid", "max", "with-subcircuits"})) return false;
  if (value.HasMember("pins")) {
    const Json& pins = value["pins"];
    if (!pins.IsArray()) return parser.fail(where + ".pins", "not an array of pins");
    for (rapidjson::SizeType i = 0; i < pins.Size(); ++i) {
      // The pin is added first and filled in place; the reference from back() stays valid because
      // parsePin does not touch the vector.
      rule.pins.emplace_back();
      if (!parsePin(parser, pins[i], where + ".pins[" + std::to_string(i) + "]", rule.pins.back())) return false;
    }
  }
  if (value.HasMember("extra-pins") && !parseBoolean(parser, value["extra-pins"], where + ".extra-pins", rule.extraPins))
    return false;
  if (value.HasMember("forbid") && !parseNames(parser, value["forbid"], where + ".forbid", rule.forbid)) return false;
  if (value.HasMember("max") && !parseMax(parser, value["max"], where + ".max", rule)) return false;
  if (value.HasMember("with-subcircuits") &&
      !parseBoolean(parser, value["with-subcircuits"], where + ".with-subcircuits", rule.withSubcircuits))
    return false;
  return true;
}

bool parseRoot(Parser& parser, const Json& root, CheckRules& rules) {
  if (!root.IsObject()) return parser.fail("top level", "not an object");
  if (!onlyKnownKeys(parser, root, "top level", {"circuits", "forbid"})) return false;
  if (root.HasMember("circuits")) {
    const Json& circuits = root["circuits"];
    if (!circuits.IsObject()) return parser.fail("circuits", "not an object of circuits by name");
    for (auto member = circuits.MemberBegin(); member != circuits.MemberEnd(); ++member) {
      // The values follow the order of CircuitRule's fields: no pins, extra pins allowed, nothing
      // forbidden, no limits, subcircuits not counted. A change to that order must be matched
      // here.
      rules.circuits.push_back({text(member->name), {}, true, {}, {}, false});
      if (!parseCircuit(parser, member->value, "circuits." + text(member->name), rules.circuits.back())) return false;
    }
  }
  // An absent "forbid" is valid. The test must come first, since RapidJSON's operator[] asserts
  // that the member exists.
  return !root.HasMember("forbid") || parseNames(parser, root["forbid"], "forbid", rules.forbid);
}

// Both numbers start at 1, and columns count bytes. For a brace, a newline and two spaces, offset
// 4 gives 2:3: the newline resets the column to 1 and each space adds one.
std::string lineAndColumn(std::string_view text, std::size_t offset) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return std::to_string(line) + ":" + std::to_string(column);
}

}  // namespace

// A fault of JSON leaves `rules` untouched; any later fault leaves it partly filled, so it is to
// be used only after Valid. `error` is written only for Bad.
RulesParse parseCheckRules(std::string_view text, CheckRules& rules, RulesError& error) {
  rapidjson::Document document;
  document.Parse(text.data(), text.size());
  if (document.HasParseError()) {
    error = {lineAndColumn(text, document.GetErrorOffset()), rapidjson::GetParseError_En(document.GetParseError())};
    return RulesParse::Bad;
  }
  Parser parser{error};
  rules = {};
  return parseRoot(parser, document, rules) ? RulesParse::Valid : RulesParse::Bad;
}

std::string rulesErrorText(std::string_view rulesPath, const RulesError& error) {
  // Places from lineAndColumn begin with a digit, those from the parse functions with "top level",
  // "circuits" or "forbid", so the first character tells them apart.
  const bool atLineAndColumn = !error.where.empty() && error.where[0] >= '0' && error.where[0] <= '9';
  return std::string(rulesPath) + (atLineAndColumn ? ":" : ": ") + error.where + ": " + error.reason;
}

namespace {

// Gives the first circuit of that name, or null. The pointer leads into file.circuits, and
// addDeepCounts compares such pointers to recognise a circuit.
const InventoryCircuit* circuitNamed(const InventoryFile& file, const std::string& name) {
  for (const InventoryCircuit& circuit : file.circuits)
    if (circuit.name == name) return &circuit;
  return nullptr;
}

void addCount(NameCounts& counts, const std::string& name, std::int64_t count) {
  auto same = std::find_if(counts.begin(), counts.end(), [&](const auto& entry) { return entry.first == name; });
  if (same == counts.end()) counts.emplace_back(name, count);
  else same->second += count;
}

// The kinds in `circuit` and, once per placement, in the circuits it places;
// a circuit that holds itself counts its own contents once on each path.
void addDeepCounts(const InventoryFile& file, const InventoryCircuit& circuit, std::int64_t times,
                   std::vector<const InventoryCircuit*>& path, NameCounts& counts) {
  // `times` is how often this circuit occurs under the starting one: placed 2 times in a circuit
  // placed 3 times it is 6, so 4 gates here add 24.
  for (const auto& [kind, count] : circuit.counts) addCount(counts, kind, count * times);
  // The path holds only the circuits from the start down to here, hence the pop at the end: a
  // circuit reached by two branches counts in both, while a cycle cannot recurse without end.
  path.push_back(&circuit);
  for (const auto& [placed, count] : circuit.subcircuits) {
    const InventoryCircuit* inner = circuitNamed(file, placed);
    if (inner != nullptr && std::find(path.begin(), path.end(), inner) == path.end())
      addDeepCounts(file, *inner, times * count, path, counts);
  }
  path.pop_back();
}

std::int64_t countOf(const NameCounts& counts, const std::string& kind) {
  for (const auto& [name, count] : counts)
    if (name == kind) return count;
  return 0;
}

std::string pinText(bool output, int width) {
  return std::string(output ? "out" : "in") + ", " + std::to_string(width) +
         (width == 1 ? " bit" : " bits");
}

// The first pin with the wanted label is the one compared, and a wrong direction and a wrong width
// together make one finding.
void checkPins(const InventoryCircuit& circuit, const CircuitRule& rule, std::vector<Finding>& findings) {
  for (const PinRule& wanted : rule.pins) {
    auto pin = std::find_if(circuit.pins.begin(), circuit.pins.end(), [&](const InventoryPin& p) { return p.label == wanted.label; });
    if (pin == circuit.pins.end())
      findings.push_back({circuit.name, "no pin \"" + wanted.label + "\" (" + pinText(wanted.output, wanted.width) + ")"});
    else if (pin->output != wanted.output || pin->width != wanted.width)
      findings.push_back({circuit.name, "pin \"" + wanted.label + "\" is " + pinText(pin->output, pin->width) +
                                            ", not " + pinText(wanted.output, wanted.width)});
  }
  if (rule.extraPins) return;
  for (const InventoryPin& pin : circuit.pins) {
    // The label alone decides, so a pin with the right label but a wrong width is not reported a
    // second time as extra.
    const bool wanted = std::any_of(rule.pins.begin(), rule.pins.end(), [&](const PinRule& p) { return p.label == pin.label; });
    if (!wanted) findings.push_back({circuit.name, "extra pin \"" + pin.label + "\" (" + pinText(pin.output, pin.width) + ")"});
  }
}

// `circuit` only names the finding. The caller's choice of `counts` decides whether nested
// circuits are included, so one test serves both the circuit rules and the file-wide list.
void checkForbidden(const std::string& circuit, const NameCounts& counts, const std::vector<std::string>& forbid,
                    std::vector<Finding>& findings) {
  for (const std::string& kind : forbid)
    if (const std::int64_t count = countOf(counts, kind))
      findings.push_back({circuit, "uses " + kind + " (" + std::to_string(count) + "), which is forbidden"});
}

void checkCircuitRule(const InventoryFile& file, const CircuitRule& rule, std::vector<Finding>& findings) {
  const InventoryCircuit* circuit = circuitNamed(file, rule.name);
  if (circuit == nullptr) {
    findings.push_back({rule.name, "no such circuit in the file"});
    return;
  }
  checkPins(*circuit, rule, findings);
  NameCounts counts = circuit->counts;
  if (rule.withSubcircuits) {
    // addDeepCounts starts with the circuit's own kinds, so the copy must be emptied first or they
    // would count twice.
    counts.clear();
    std::vector<const InventoryCircuit*> path;
    addDeepCounts(file, *circuit, 1, path, counts);
  }
  checkForbidden(circuit->name, counts, rule.forbid, findings);
  // The limit itself is allowed: with a limit of 4, 4 pass and 5 are reported.
  for (const auto& [kind, most] : rule.max)
    if (const std::int64_t count = countOf(counts, kind); count > most)
      findings.push_back({circuit->name, "uses " + std::to_string(count) + " " + kind + ", at most " +
                                             std::to_string(most) + " allowed"});
}

}  // namespace

FileFindings checkInventory(const InventoryFile& file, const CheckRules& rules) {
  FileFindings out{file.path, {}};
  // Leaving here spares an unreadable file a "no such circuit" finding for each circuit rule.
  if (file.error) {
    out.findings.push_back({"", "cannot be read: " + *file.error});
    return out;
  }
  // Broken XML fails the file, yet the rules still run on what was read, so a circuit after the
  // break can be reported as missing too.
  if (file.problem)
    out.findings.push_back({"", "broken XML at line " + std::to_string(file.problem->line) + ": " + file.problem->message});
  for (const CircuitRule& rule : rules.circuits) checkCircuitRule(file, rule, out.findings);
  // Direct counts are enough, because each circuit of the inventory is visited itself; deep counts
  // would report one gate again for the circuits above it.
  for (const InventoryCircuit& circuit : file.circuits) checkForbidden(circuit.name, circuit.counts, rules.forbid, out.findings);
  return out;
}

// An unreadable file has a finding and so counts as RuleBroken, while an empty list of files
// passes. BadRules does not come from here.
CheckOutcome checkOutcome(std::span<const FileFindings> files) {
  const bool broken = std::any_of(files.begin(), files.end(), [](const FileFindings& f) { return !f.findings.empty(); });
  return broken ? CheckOutcome::RuleBroken : CheckOutcome::Pass;
}

namespace {

struct Tally {
  std::size_t files = 0, passed = 0, findings = 0;
};

// Failed files are not counted: the reports take files minus passed, which cannot wrap below 0
// since `passed` rises only along with `files`.
Tally tallyOf(std::span<const FileFindings> files) {
  Tally tally;
  for (const FileFindings& file : files) {
    ++tally.files;
    if (file.findings.empty()) ++tally.passed;
    tally.findings += file.findings.size();
  }
  return tally;
}

}  // namespace

std::string checkText(std::span<const FileFindings> files) {
  std::string out;
  for (const FileFindings& file : files)
    for (const Finding& finding : file.findings)
      out += file.path + ": " + (finding.circuit.empty() ? "" : finding.circuit + ": ") + finding.what + "\n";
  const Tally tally = tallyOf(files);
  out += std::to_string(tally.files) + (tally.files == 1 ? " file" : " files") + " checked: " +
         std::to_string(tally.passed) + " passed, " + std::to_string(tally.files - tally.passed) + " failed, " +
         std::to_string(tally.findings) + (tally.findings == 1 ? " finding" : " findings") + "\n";
  return out;
}

std::string checkJson(std::span<const FileFindings> files) {
  std::string out = "{\"version\":" + std::to_string(kInventoryVersion) + ",\"files\":[";
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The comma goes before each element but the first, here and for the findings, so none is left
    // over at the end.
    out += i == 0 ? "{\"path\":" : ",{\"path\":";
    appendJsonString(out, files[i].path);
    out += files[i].findings.empty() ? ",\"pass\":true,\"findings\":[" : ",\"pass\":false,\"findings\":[";
    for (std::size_t j = 0; j < files[i].findings.size(); ++j) {
      const Finding& finding = files[i].findings[j];
      out += j == 0 ? "{\"circuit\":" : ",{\"circuit\":";
      // An empty `circuit` means the file as a whole, and null keeps that apart from a circuit's
      // name.
      if (finding.circuit.empty()) out += "null";
      else appendJsonString(out, finding.circuit);
      out += ",\"message\":";
      appendJsonString(out, finding.what);
      out += '}';
    }
    out += "]}";
  }
  const Tally tally = tallyOf(files);
  out += "],\"summary\":{\"files\":" + std::to_string(tally.files) + ",\"passed\":" + std::to_string(tally.passed) +
         ",\"failed\":" + std::to_string(tally.files - tally.passed) + ",\"findings\":" + std::to_string(tally.findings) +
         "}}\n";
  return out;
}
