#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/options.h"
#include "support/parsed_options.h"

namespace {

// Every argument after --site is a file of the site, however many, and the
// style is the editor's unless asked. Catches files past the third dropped
// with the warning meant for a circuit name with spaces, and the classic
// default taken over.
TEST(SiteOptions, EveryArgumentIsAFileInTheEditorStyle) {
  struct Case {
    std::vector<const char*> arguments;
    std::size_t files;
    DrawingStyle style;
  };
  const Case kCases[] = {
      {{"--site", "out", "a.circ", "b.circ", "c.circ", "d.circ", "e.circ"}, 5, DrawingStyle::Editor},
      {{"a.circ", "--site=out", "b.circ"}, 2, DrawingStyle::Editor},                   // options anywhere
      {{"--site", "out", "--style", "classic", "a.circ"}, 1, DrawingStyle::Classic},  // asked for
      {{"--style", "editor", "--site", "out", "a.circ"}, 1, DrawingStyle::Editor},
      {{"--site", "out", "--gates", "rectangular", "--scale", "2", "a.circ"}, 1, DrawingStyle::Editor},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments[1]);
    const ParsedOptions parsed = parsedOptions(c.arguments);
    ASSERT_EQ(parsed.outcome, OptionsOutcome::Run) << parsed.err;
    EXPECT_EQ(parsed.options.siteFiles.size(), c.files);
    EXPECT_EQ(parsed.options.style, c.style);
    EXPECT_EQ(parsed.err, "");
  }
}

// What --site draws is every circuit whole, a picture each: options that ask
// for another picture are refused, as is an empty folder name. Catches a
// site silently drawn at a screen's size, or over a snapshot's path.
TEST(SiteOptions, RefusesWhatAsksForOtherPictures) {
  struct Case {
    std::vector<const char*> arguments;
    const char* said;
  };
  const Case kCases[] = {
      {{"--site", "out", "--snapshot", "x.png", "a.circ"}, "--site writes every circuit whole"},
      {{"--site", "out", "--all", "a.circ"}, "--site writes every circuit whole"},
      {{"--site", "out", "--diff", "a.circ", "b.circ"}, "--site writes every circuit whole"},
      {{"--site", "out", "--watch", "a.circ"}, "--site writes every circuit whole"},
      {{"--site", "out", "--keys", "right", "a.circ"}, "--site writes every circuit whole"},
      {{"--site", "out", "--screen", "fit", "a.circ"}, "--site writes every circuit whole"},
      {{"--site", "out", "--screen", "800x600", "a.circ"}, "--site writes every circuit whole"},
      {{"--site", "", "a.circ"}, "invalid --site value '': the folder name is empty"},
      {{"a.circ", "--site"}, "missing value after '--site'"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.said);
    const ParsedOptions parsed = parsedOptions(c.arguments);
    EXPECT_EQ(parsed.outcome, OptionsOutcome::Exit);
    EXPECT_EQ(parsed.status, 2);
    EXPECT_NE(parsed.err.find(c.said), std::string::npos) << parsed.err;
  }
}

}  // namespace
