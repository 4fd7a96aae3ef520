/*
 * Reads one rules file, checks the inventory of each circuit file against it, and writes all the
 * findings as a single report, text or JSON. The rules are read first, so with unreadable or
 * invalid rules the run ends here before any inventory is taken. Trouble with the report goes
 * ahead of the verdict: only once it is written do the findings decide between Done and
 * RuleBroken.
 */
#include "commands/check_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/report_output.h"
#include "inventory/check_rules.h"
#include "inventory/inventory.h"

namespace {

// The rules, or false with the reason said: a file that cannot be read, or
// one that is no rules file (where, and why).
bool readRules(const char* path, CheckRules& rules) {
  std::string text;
  std::FILE* in = std::fopen(path, "rb");
  if (in != nullptr) {
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, got);
  }
  // fread returns 0 at the end of the file and on a read error alike; ferror tells the two apart.
  if (in == nullptr || std::ferror(in)) {
    std::fprintf(stderr, "velvis: cannot read the rules '%s': %s\n", path, std::strerror(errno));
    if (in != nullptr) std::fclose(in);
    return false;
  }
  std::fclose(in);
  RulesError error;
  if (parseCheckRules(text, rules, error) == RulesParse::Valid) return true;
  std::fprintf(stderr, "velvis: %s\n", rulesErrorText(path, error).c_str());
  return false;
}

}  // namespace

RunOutcome runCheckCommand(Options& options, CommandContext&) {
  CheckRules rules;
  if (!readRules(options.checkRulesPath, rules)) return RunOutcome::CheckTrouble;
  std::vector<FileFindings> findings;
  findings.reserve(options.files.size());
  for (const char* path : options.files) findings.push_back(checkInventory(inventoryOfPath(path), rules));
  const bool json = options.format != nullptr && std::strcmp(options.format, "json") == 0;
  std::vector<const char*> inputs = options.files;
  // The rules file is passed to writeReport as an input too, after the circuit files.
  inputs.push_back(options.checkRulesPath);
  switch (writeReport(json ? checkJson(findings) : checkText(findings), options.outputPath, inputs)) {
    case ReportWrite::Written: break;
    case ReportWrite::Refused: return RunOutcome::OutputRefused;
    case ReportWrite::Failed: return RunOutcome::CheckTrouble;
  }
  return checkOutcome(findings) == CheckOutcome::Pass ? RunOutcome::Done : RunOutcome::RuleBroken;
}
