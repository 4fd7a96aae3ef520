#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/options.h"
#include "support/parsed_options.h"

namespace {

// Catches a value of the style's options taken wrongly, in either spelling.
TEST(StyleOptions, TakesEachWordInBothSpellings) {
  const ParsedOptions parsed = parsedOptions({"--style=editor", "--gates", "rectangular", "--buses=thick", "--scale", "3",
                               "--antialias", "f.circ", "main"});
  ASSERT_EQ(parsed.outcome, OptionsOutcome::Run) << parsed.err;
  EXPECT_EQ(parsed.options.style, DrawingStyle::Editor);
  EXPECT_TRUE(parsed.options.editor.rectangularGates);
  EXPECT_TRUE(parsed.options.editor.thickBuses);
  EXPECT_EQ(parsed.options.scale, 3);
  EXPECT_TRUE(parsed.options.antialias);
}

// Catches a default that is not the classic style's, or a later word not taking the place of an earlier one.
TEST(StyleOptions, ClassicUnlessToldAndLastWordWins) {
  const ParsedOptions plain = parsedOptions({"f.circ", "main"});
  EXPECT_EQ(plain.options.style, DrawingStyle::Classic);
  EXPECT_EQ(plain.options.scale, 1);
  EXPECT_FALSE(plain.options.editor.rectangularGates);
  const ParsedOptions twice = parsedOptions({"--style", "editor", "--gates=rectangular", "--style=classic", "--gates", "shaped",
                              "f.circ"});
  ASSERT_EQ(twice.outcome, OptionsOutcome::Run) << twice.err;
  EXPECT_EQ(twice.options.style, DrawingStyle::Classic);
  EXPECT_FALSE(twice.options.editor.rectangularGates);
}

// Catches a bad value or a combination that means nothing taken silently.
TEST(StyleOptions, RefusesWithStatus2AndSaysWhy) {
  struct Case {
    std::vector<const char*> arguments;
    const char* said;
  };
  const Case kCases[] = {
      {{"--style", "Editor", "f.circ"}, "invalid --style value 'Editor': use 'classic' or 'editor'"},
      {{"--style=editor", "--gates", "round", "f.circ"}, "invalid --gates value 'round'"},
      {{"--style=editor", "--buses", "", "f.circ"}, "invalid --buses value ''"},
      {{"--style=editor", "--scale", "0", "f.circ"}, "invalid --scale value '0'"},
      {{"--style=editor", "--scale", "9", "f.circ"}, "invalid --scale value '9'"},
      {{"--style=editor", "--scale", "2.5", "f.circ"}, "invalid --scale value '2.5'"},
      {{"--style=editor", "--scale", "12", "f.circ"}, "invalid --scale value '12'"},
      // the editor's options with the classic screen
      {{"--antialias", "f.circ"}, "add --style editor"},
      {{"--scale=2", "f.circ"}, "add --style editor"},
      {{"--buses=thick", "--style=classic", "f.circ"}, "add --style editor"},
      // the classic style has no PDF writer
      {{"--snapshot", "out.PDF", "f.circ", "main"}, "not 'out.PDF': use --style editor for PDF"},
      // vector pictures are drawn to scale
      {{"--style=editor", "--scale=2", "--snapshot", "o.svg", "f.circ", "main"}, "PNG pictures only"},
      {{"--style=editor", "--scale=2", "--snapshot", "o.pdf", "f.circ", "main"}, "PNG pictures only"},
      {{"--style"}, "missing value after '--style'"},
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
