/*
 * Runs siteFolderStems over a table of path lists, each with a current folder, and compares the
 * stems it returns, one per file in the order given. The rows fix the naming: the folder common to
 * the files is left out, the folders that remain are joined with underscores, and a final .circ is
 * dropped. The paths are made up and no file is created.
 */
#include "commands/site_folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Files given by absolute paths were named after their whole path
// ("_work_main_examples_computer"); the common folder is what the name leaves out.
TEST(SiteFolderStems, NamesEachFileFromTheFilesCommonFolder) {
  struct Case {
    const char* what;
    std::vector<const char*> paths;
    // The folder that relative paths start from: in /w/s3, "../x/a.circ" and "b.circ" are
    // /w/x/a.circ and /w/s3/b.circ, which share /w and become x_a and s3_b.
    const char* current;
    std::vector<std::string> stems;
  };
  const Case kCases[] = {
      {"absolute, one folder", {"/work/main/examples/computer.circ", "/work/main/examples/adder.circ"}, "/x",
       {"computer", "adder"}},
      {"relative, one folder", {"examples/a.circ", "examples/b.circ"}, "/w", {"a", "b"}},
      {"one file, absolute", {"/tmp/deep/down/a.circ"}, "/w", {"a"}},
      {"one file, relative with ./", {"./a.circ"}, "/w", {"a"}},
      {"up with ..: the common folder is above the current one", {"../x/a.circ", "b.circ"}, "/w/s3", {"x_a", "s3_b"}},
      {".. inside a path", {"dir/../a.circ", "b.circ"}, "/w", {"a", "b"}},
      {"absolute and relative naming one folder", {"/w/s3/a.circ", "b.circ"}, "/w/s3", {"a", "b"}},
      {"different folders", {"a/x.circ", "b/c/y.circ"}, "/w", {"a_x", "b_c_y"}},
      {"one a folder below the other", {"a/x.circ", "a/b/y.circ"}, "/w", {"x", "b_y"}},
      {"same base names in two folders", {"/p/one/x.circ", "/p/two/x.circ"}, "/w", {"one_x", "two_x"}},
      {"folders alike by their first letters only", {"/p/ab/x.circ", "/p/a/y.circ"}, "/w", {"ab_x", "a_y"}},
      {"files at the root", {"/a.circ", "/b.circ"}, "/w", {"a", "b"}},
      {"not a .circ", {"/p/notes.xml", "/p/.circ"}, "/w", {"notes.xml", "_.circ"}},
      {"a name ending as a page", {"/p/index.html.circ"}, "/w", {"index.html_"}},
      {"a hidden file and an option's look", {"/p/.a.circ", "/p/-rf.circ"}, "/w", {"_.a", "_-rf"}},
      {"unsafe characters", {"/p/my design (v2).circ"}, "/w", {"my_design__v2_"}},
      {"the clash that takePictureName settles", {"/p/a_b.circ", "/p/a/b.circ"}, "/w", {"a_b", "a_b"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Equal stems are a valid result, as in the last row, so a caller cannot take them as unique.
    EXPECT_EQ(siteFolderStems(c.paths, c.current), c.stems);
  }
}

}  // namespace
