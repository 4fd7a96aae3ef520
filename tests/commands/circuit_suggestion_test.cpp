// The circuit a name that is not in the file was likely meant to be.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/velvis_process.h"
#include "support/viewer_fixture.h"
#include "commands/circuit_suggestion.h"

namespace {

// A suggestion far from the name, none where one is close, or a later
// circuit preferred to an earlier one or to one that differs only in case.
TEST(ClosestCircuitName, SameInAnotherCaseElseOneEditAway) {
  const std::vector<std::string> names = {"", "main", "ALU", "alu2", "Reg\xc3\xa9", "ab", "x"};
  struct Case {
    const char* asked;
    const char* closest;  // null: none
  };
  const Case kCases[] = {
      {"alu", "ALU"},            // another case, before "alu2" one edit away
      {"Alu2", "alu2"},          // another case, not "ALU" one edit away
      {"mian", "main"},          // two neighbours swapped
      {"man", "main"},           // one left out
      {"mainn", "main"},         // one added
      {"maim", "main"},          // one changed
      {"nain2", nullptr},        // two edits
      {"Reg\xc3\xa8", "Reg\xc3\xa9"},  // a two-byte letter changed is one edit
      {"Reg", "Reg\xc3\xa9"},    // and one left out
      {"ba", "ab"},
      {"y", "x"},
      {"", "x"},                 // the nameless circuit is never offered
      {"completely", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.asked);
    const std::string* closest = closestCircuitName(names, c.asked);
    if (!c.closest) {
      EXPECT_EQ(closest, nullptr) << *closest;
    } else {
      ASSERT_NE(closest, nullptr);
      EXPECT_EQ(*closest, c.closest);
    }
  }
}

// A misspelt name without the hint, the hint before "nothing written", or a
// hint where no circuit is close.
TEST(ClosestCircuitName, TheProgramOffersIt) {
  fixture::CircuitFile file(fixture::circuit("main", fixture::wire(10, 10, 50, 10)) + fixture::circuit("ALU", ""));
  const std::string png = file.folder() + "/shot.png";
  const std::string missing = "velvis: no circuit '";
  struct Case {
    std::vector<std::string> arguments;
    int exitStatus;
    std::string err;
  };
  const Case kCases[] = {
      {{"--snapshot", png, file.path(), "alu"}, 1,
       missing + "alu' in '" + file.path() + "'; nothing written; did you mean 'ALU'?\n"},
      {{"--snapshot", png, file.path(), "nothing"}, 1,
       missing + "nothing' in '" + file.path() + "'; nothing written\n"},
      {{file.path(), "mian"}, 0, missing + "mian' in '" + file.path() + "'; did you mean 'main'?\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.arguments.back());
    process::Outcome outcome = process::runVelvis(c.arguments);
    EXPECT_EQ(outcome.exitStatus, c.exitStatus);
    EXPECT_EQ(outcome.out, "Load \"" + file.path() + "\"\n");
    EXPECT_EQ(outcome.err, c.err);
  }
  // --diff offers it too, from either file.
  process::Outcome diff = process::runVelvis({"--diff", "--snapshot", png, file.path(), file.path(), "alu"});
  EXPECT_EQ(diff.exitStatus, 2);
  EXPECT_EQ(diff.err, missing + "alu' in '" + file.path() + "' or '" + file.path() + "'; did you mean 'ALU'?\n");
}

}  // namespace
