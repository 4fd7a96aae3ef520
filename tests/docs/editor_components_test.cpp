// docs/editor-components.md against the editor style's tables of rules: the
// page says for each kind whether it is drawn in its shape or as a box, and
// goes stale whenever a library gains, loses or renames a row.

#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "editor/component_rule.h"
#include "support/velvis_process.h"

namespace {

struct RuleLibrary {
  std::string_view desc;
  std::span<const ComponentRule> (*rules)();
};

constexpr RuleLibrary kRuleLibraries[] = {
    {"#Wiring", wiringRules},         {"#Gates", gatesRules},  {"#Plexers", plexersRules},
    {"#Arithmetic", arithmeticRules}, {"#Memory", memoryRules}, {"#I/O", inputOutputRules},
    {"#Base", baseRules},
};

constexpr std::string_view kShape = "its shape";
constexpr std::string_view kBox = "a box";

struct PageRow {
  std::string desc;  // of the heading above the row, "" under one without
  std::string name;
  std::string drawn;  // the "Drawn as" cell
  int line = 0;
};

// "## Wiring (`#Wiring`)" gives "#Wiring"; a heading without one gives "".
std::string headingDesc(const std::string& line) {
  const std::size_t start = line.find("(`#");
  if (start == std::string::npos) return "";
  const std::size_t end = line.find("`)", start);
  return end == std::string::npos ? "" : line.substr(start + 2, end - start - 2);
}

// The rows "| `Name` | its shape | ..." and "| `Name` | a box | ..." of the
// page, each with the library of the heading it stands under.
std::vector<PageRow> pageRows(const std::string& page) {
  std::vector<PageRow> rows;
  std::istringstream in(page);
  std::string desc;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.starts_with("## ")) desc = headingDesc(line);
    if (!line.starts_with("| `")) continue;
    const std::size_t nameEnd = line.find("` |", 3);
    if (nameEnd == std::string::npos) continue;
    const std::size_t drawnEnd = line.find(" |", nameEnd + 3);
    if (drawnEnd == std::string::npos) continue;
    rows.push_back({desc, line.substr(3, nameEnd - 3), line.substr(nameEnd + 4, drawnEnd - nameEnd - 4), number});
  }
  return rows;
}

bool hasRule(const RuleLibrary& library, std::string_view name) {
  for (const ComponentRule& rule : library.rules()) {
    if (rule.name == name) return true;
  }
  return false;
}

const RuleLibrary* ruleLibrary(std::string_view desc) {
  for (const RuleLibrary& library : kRuleLibraries) {
    if (library.desc == desc) return &library;
  }
  return nullptr;
}

std::vector<PageRow> readPage() {
  return pageRows(process::readWholeFile(std::string(VELVIS_SOURCE_DIR) + "/docs/editor-components.md"));
}

// A rule added to a library (or renamed) that the page does not list as
// drawn in its shape, under that library's heading.
TEST(EditorComponentsPage, ListsEveryRuleAsItsShape) {
  const std::vector<PageRow> rows = readPage();
  ASSERT_FALSE(rows.empty()) << "no table rows read from docs/editor-components.md";
  for (const RuleLibrary& library : kRuleLibraries) {
    for (const ComponentRule& rule : library.rules()) {
      SCOPED_TRACE(std::string(library.desc) + " " + std::string(rule.name));
      std::vector<std::string> claims;
      for (const PageRow& row : rows) {
        if (row.desc == library.desc && row.name == rule.name) claims.push_back(row.drawn);
      }
      EXPECT_EQ(claims, std::vector<std::string>{std::string(kShape)})
          << "want one row \"| `" << rule.name << "` | its shape |\" under (`" << library.desc << "`)";
    }
  }
}

// A rule removed from a library while the page still claims its shape, a
// boxed kind that has since gained a rule, or a row whose "Drawn as" is
// neither of the two words the page uses.
TEST(EditorComponentsPage, ClaimsAShapeOnlyWhereARuleDrawsIt) {
  for (const PageRow& row : readPage()) {
    SCOPED_TRACE("docs/editor-components.md line " + std::to_string(row.line) + ": " + row.name);
    ASSERT_TRUE(row.drawn == kShape || row.drawn == kBox) << "\"Drawn as\" is \"" << row.drawn << "\"";
    const RuleLibrary* library = ruleLibrary(row.desc);
    if (library == nullptr) {
      EXPECT_EQ(row.drawn, kBox) << "a library without rules draws every kind as a box";
      continue;
    }
    EXPECT_EQ(row.drawn, hasRule(*library, row.name) ? kShape : kBox) << "under (`" << row.desc << "`)";
  }
}

}  // namespace
