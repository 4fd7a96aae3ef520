// --diff --report: the Markdown of a review, its pictures and its tables.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/velvis_process.h"

namespace {

std::string project(const std::string& circuits) {
  return "<?xml version=\"1.0\"?>\n<project source=\"2.7.1\" version=\"1.0\">\n"
         "  <lib desc=\"#Wiring\" name=\"0\"/>\n  <lib desc=\"#Gates\" name=\"1\"/>\n" + circuits + "</project>\n";
}

std::string circuit(const std::string& name, const std::string& body) {
  return "  <circuit name=\"" + name + "\">\n" + body + "  </circuit>\n";
}

std::string gate(int x, int y, const char* label) {
  return "    <comp lib=\"1\" loc=\"(" + std::to_string(x) + "," + std::to_string(y) +
         ")\" name=\"AND Gate\">\n      <a name=\"label\" val=\"" + label + "\"/>\n    </comp>\n";
}

std::string wire(int x0, int y0, int x1, int y1) {
  return "    <wire from=\"(" + std::to_string(x0) + "," + std::to_string(y0) + ")\" to=\"(" + std::to_string(x1) + "," +
         std::to_string(y1) + ")\"/>\n";
}

// The cells of a table row: split at the bars that are not escaped.
std::size_t cellsOf(const std::string& row) {
  std::size_t bars = 0;
  for (std::size_t i = 0; i < row.size(); ++i) bars += row[i] == '|' && (i == 0 || row[i - 1] != '\\');
  return bars - 1;
}

// Every table has its rows as wide as its header, with the line of dashes after the header.
::testing::AssertionResult tablesWellFormed(const std::string& markdown) {
  std::istringstream lines(markdown);
  std::string line;
  std::size_t width = 0;
  int rowInTable = 0;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] != '|') {
      rowInTable = 0;
      continue;
    }
    if (rowInTable == 0) width = cellsOf(line);
    if (rowInTable == 1 && line.find_first_not_of("|-") != std::string::npos) {
      return ::testing::AssertionFailure() << "no line of dashes under the header: " << line;
    }
    if (cellsOf(line) != width) return ::testing::AssertionFailure() << "a row of " << cellsOf(line) << " cells: " << line;
    ++rowInTable;
  }
  return ::testing::AssertionSuccess();
}

// The report of two changed circuits and one the same, in both styles:
// each changed circuit's summary, pictures and table, every picture it
// links written beside it, a large overlay linked and not shown inline,
// the label with a bar kept in its cell. Catches a link to a picture not
// written, a table broken by a cell's text, or an unchanged circuit reported.
TEST(DiffReport, MarkdownLinksItsPicturesAndTablesHold) {
  const std::string folder = process::temporaryPath("report") + ".d";  // beside the file that holds the name
  std::filesystem::create_directories(folder);
  const std::string older = folder + "/old.circ", newer = folder + "/new.circ";
  std::ofstream(older) << project(circuit("same", wire(10, 10, 50, 10)) + circuit("small", gate(100, 100, "a|b")) +
                                  circuit("large", wire(10, 10, 1500, 10) + gate(100, 100, "x")));
  std::ofstream(newer) << project(circuit("same", wire(10, 10, 50, 10)) + circuit("small", gate(150, 120, "a|c")) +
                                  circuit("large", wire(10, 10, 1500, 10) + gate(1200, 100, "x")));
  for (const char* style : {"classic", "editor"}) {
    SCOPED_TRACE(style);
    const std::string report = folder + "/" + style + "-review.md";
    const process::Outcome run = process::runVelvis({"--style", style, "--diff", "--report", report, older, newer});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_NE(run.out.find("Wrote \"" + report + "\"\n"), std::string::npos) << run.out;
    const std::string markdown = process::readWholeFile(report);
    EXPECT_TRUE(tablesWellFormed(markdown)) << markdown;
    EXPECT_NE(markdown.find("## small\n"), std::string::npos);
    EXPECT_NE(markdown.find("## large\n"), std::string::npos);
    EXPECT_EQ(markdown.find("## same"), std::string::npos);
    EXPECT_NE(markdown.find("| moved | AND Gate | a\\|c | (100,100) | (150,120) |"), std::string::npos) << markdown;
    const std::regex link(R"(\]\(([^)]+)\))");
    std::size_t links = 0;
    for (std::sregex_iterator it(markdown.begin(), markdown.end(), link), end; it != end; ++it, ++links) {
      struct stat info;
      EXPECT_EQ(stat((folder + "/" + (*it)[1].str()).c_str(), &info), 0) << (*it)[1].str();
    }
    EXPECT_EQ(links, 7u);  // three links a circuit, and the small one's overlay shown inline
    EXPECT_NE(markdown.find("![small: the overlay]"), std::string::npos);
    EXPECT_EQ(markdown.find("![large: the overlay]"), std::string::npos);
  }
  std::filesystem::remove_all(folder);
  std::remove(folder.substr(0, folder.size() - 2).c_str());
}

// A circuit whose own label and appearance changed, and nothing in its
// picture: reported with `~` and a row of its table for each. Catches such
// a circuit left out of the report, or its table empty or broken by a bar.
TEST(DiffReport, TheCircuitsOwnChangesInItsTable) {
  const std::string folder = process::temporaryPath("report-own") + ".d";
  std::filesystem::create_directories(folder);
  const std::string older = folder + "/old.circ", newer = folder + "/new.circ";
  const auto own = [](const char* label, int height) {
    return "    <a name=\"clabel\" val=\"" + std::string(label) + "\"/>\n    <appear>\n      <rect height=\"" +
           std::to_string(height) + "\" width=\"30\" x=\"50\" y=\"50\"/>\n    </appear>\n" + wire(10, 10, 50, 10);
  };
  std::ofstream(older) << project(circuit("main", own("", 40)));
  std::ofstream(newer) << project(circuit("main", own("A|B", 50)));
  for (const char* style : {"classic", "editor"}) {
    SCOPED_TRACE(style);
    const std::string report = folder + "/" + style + "-review.md";
    const process::Outcome run = process::runVelvis({"--style", style, "--diff", "--report", report, older, newer});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    const std::string markdown = process::readWholeFile(report);
    EXPECT_TRUE(tablesWellFormed(markdown)) << markdown;
    EXPECT_NE(markdown.find("| main | `~` | main: circuit attribute \"clabel\" \"\" -> \"A\\|B\", appearance changed, "
                            "wires -0 +0 |\n"),
              std::string::npos)
        << markdown;
    EXPECT_NE(markdown.find("| circuit attribute |  |  |  |  | clabel \"\" -> \"A\\|B\" |\n"
                            "| appearance changed |  |  |  |  |  |\n"),
              std::string::npos)
        << markdown;
  }
  std::filesystem::remove_all(folder);
  std::remove(folder.substr(0, folder.size() - 2).c_str());
}

// The refusals: a report of one circuit, of --all, or over a circuit file.
TEST(DiffReport, Refusals) {
  const std::string folder = process::temporaryPath("report-refused") + ".d";
  std::filesystem::create_directories(folder);
  const std::string file = folder + "/a.circ";
  std::ofstream(file) << project(circuit("main", wire(10, 10, 50, 10)));
  struct Case {
    std::vector<std::string> arguments;
    const char* said;
  };
  const Case kCases[] = {
      {{"--diff", "--report", folder + "/r.md", file, file, "main"}, "--report is written by --diff"},
      {{"--report", folder + "/r.md", file}, "--report is written by --diff"},
      {{"--diff", "--report", file, file, file}, "refusing to write"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.said);
    const process::Outcome run = process::runVelvis(c.arguments);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  }
  std::filesystem::remove_all(folder);
  std::remove(folder.substr(0, folder.size() - 2).c_str());
}

}  // namespace
