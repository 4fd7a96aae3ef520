#include "commands/site_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The tags of `html` that open or close `ul` and `li`, as "<ul", "</li" ...
std::vector<std::string> listTags(const std::string& html) {
  std::vector<std::string> tags;
  for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    for (const char* tag : {"<ul", "</ul", "<li", "</li"}) {
      const std::string name(tag);
      const char after = at + name.size() < html.size() ? html[at + name.size()] : '\0';
      if (html.compare(at, name.size(), name) == 0 && (after == '>' || after == ' ')) tags.push_back(name);
    }
  }
  return tags;
}

// Each list item holds the lists below it and every tag closes in order:
// the depth of each item is the number of open lists around it.
std::vector<int> itemDepths(const std::string& html, bool& balanced) {
  std::vector<std::string> open;
  std::vector<int> depths;
  balanced = true;
  for (const std::string& tag : listTags(html)) {
    if (tag[1] != '/') {
      if (tag == "<li") depths.push_back(static_cast<int>(std::count(open.begin(), open.end(), "<ul")) - 1);
      open.push_back(tag);
      continue;
    }
    const std::string opener = "<" + tag.substr(2);
    if (open.empty() || open.back() != opener) balanced = false;
    if (!open.empty()) open.pop_back();
  }
  balanced = balanced && open.empty();
  return depths;
}

SiteFile fileWithTree(const std::vector<int>& depths) {
  SiteFile file;
  file.path = "dir/f.circ";
  file.folder = "dir_f";
  std::vector<int> parents;
  for (std::size_t i = 0; i < depths.size(); ++i) {
    file.circuits.push_back({"c" + std::to_string(i), "c" + std::to_string(i), 100, 50});
    CircuitTreeEntry entry;
    entry.circuit = static_cast<int>(i);
    entry.depth = depths[i];
    file.tree.push_back(entry);
  }
  file.main = 0;
  return file;
}

// The tree of the index nests as the tree does, whatever the steps back up
// between two entries. Catches an item closed before the list of what it
// places, or a list left open after a climb of several levels.
TEST(SitePages, TreeNestsAsTheCircuitsDo) {
  const std::vector<std::vector<int>> kTrees = {
      {0},                    // one circuit
      {0, 1, 1, 1},           // a root and what it places
      {0, 1, 2, 3, 1, 0, 1},  // down three, up two, a second root
      {0, 1, 2, 3, 0},        // up three at once
      {0, 0, 0},              // roots only
  };
  for (const std::vector<int>& depths : kTrees) {
    SCOPED_TRACE(::testing::PrintToString(depths));
    bool balanced = false;
    EXPECT_EQ(itemDepths(filePage(fileWithTree(depths), "editor"), balanced), depths);
    EXPECT_TRUE(balanced);
  }
}

// The sheet lists every file by its name's order, with its main circuit's
// picture, whatever order the files came in. Catches a file left out, and
// the order of the command line taken for the sheet's.
TEST(SitePages, SheetInTheOrderOfNames) {
  std::vector<SiteFile> files;
  for (const char* path : {"b.circ", "a.circ", "c.circ"}) {
    SiteFile file = fileWithTree({0});
    file.path = path;
    file.folder = std::string(path, 1);
    files.push_back(file);
  }
  const std::string index = siteIndexPage(files, "editor");
  const std::size_t a = index.find(">a.circ<"), b = index.find(">b.circ<"), c = index.find(">c.circ<");
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  ASSERT_NE(c, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_NE(index.find("src=\"a/c0.svg\""), std::string::npos);
}

// Catches markup or an attribute broken open by a name.
TEST(SitePages, NamesWrittenAsText) {
  EXPECT_EQ(htmlText("<a href=\"x\">'&'</a>"), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
  EXPECT_EQ(shownName(""), "(no name)");
  EXPECT_EQ(shownName("main"), "main");
}

}  // namespace
