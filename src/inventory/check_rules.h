#pragma once

// A course's rules for the circuits of a submission (a JSON file, see
// docs/check-rules.example.json), and the check of an inventory against them.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "inventory/inventory.h"

struct PinRule {
  std::string label;
  bool output = false;
  int width = 1;
};

struct CircuitRule {
  std::string name;
  std::vector<PinRule> pins;
  bool extraPins = true;
  std::vector<std::string> forbid;
  std::vector<std::pair<std::string, std::int64_t>> max;
  bool withSubcircuits = false;  // count what the circuits it places contain, once per placement
};

struct CheckRules {
  std::vector<CircuitRule> circuits;
  std::vector<std::string> forbid;  // in every circuit
};

// Why a rules file was refused: the reason, and where (a line and column for
// a fault of JSON, the path of the member otherwise, e.g. circuits.ALU.pins[1]).
struct RulesError {
  std::string where;
  std::string reason;
};

enum class RulesParse { Valid, Bad };

RulesParse parseCheckRules(std::string_view text, CheckRules& rules, RulesError& error);

// One broken rule: `circuit` is empty for the file as a whole.
struct Finding {
  std::string circuit;
  std::string what;
};

struct FileFindings {
  std::string path;
  std::vector<Finding> findings;
};

FileFindings checkInventory(const InventoryFile& file, const CheckRules& rules);

// What a command maps to its exit status: 0, 1 or 2.
enum class CheckOutcome { Pass = 0, RuleBroken = 1, BadRules = 2 };

CheckOutcome checkOutcome(std::span<const FileFindings> files);

// A line `file: circuit: what is wrong` per finding (`file: what` for the
// file as a whole), then the summary line.
std::string checkText(std::span<const FileFindings> files);

// {"version": 1, "files": [{"path", "pass", "findings": [{"circuit", "message"}]}],
//  "summary": {"files", "passed", "failed", "findings"}}
std::string checkJson(std::span<const FileFindings> files);

// "rules.json:3:14: what" for a bad rules file.
std::string rulesErrorText(std::string_view rulesPath, const RulesError& error);
