// What each input does to a design explored in the editor's style: keys that
// open, go back or redraw, the keys that move by a picture, and the path
// kept when the file is read anew.

#include <gtest/gtest.h>

#include <string>

#include "explore/exploration.h"
#include "support/editor_fixture.h"

namespace {

// Circuit "c" holds an instance of "sub" and a wire; "sub" has a pin and a wire.
const std::string kSub =
    "  <circuit name=\"sub\">\n"
    "    <wire from=\"(20,30)\" to=\"(200,30)\"/>\n"
    "    <comp lib=\"0\" loc=\"(20,30)\" name=\"Pin\"/>\n"
    "  </circuit>\n";
const std::string kMain =
    "    <wire from=\"(40,40)\" to=\"(600,40)\"/>\n"
    "    <comp loc=\"(300,200)\" name=\"sub\"/>";

ViewerInput key(ViewerKey code, bool shift = false) {
  ViewerInput input;
  input.key = code;
  input.shift = shift;
  return input;
}

ViewerInput keyAt(ViewerKey code, double x, double y) {
  ViewerInput input = key(code);
  input.pointerKnown = true;
  input.pointer.x = x;
  input.pointer.y = y;
  return input;
}

// The middle of the instance of "sub", in the picture's pixels at 1:1 from the origin.
FileSpot instanceMiddle(const Exploration& exploration) {
  for (const CircuitPart& part : exploration.parts) {
    if (part.opens == "sub") return {(part.x0 + part.x1) / 2, (part.y0 + part.y1) / 2};
  }
  ADD_FAILURE() << "no instance of sub";
  return {};
}

// Catches Enter opening what is not under the pointer (or nothing where it
// should), Backspace at the top doing anything but redraw, or the view of
// the level above lost on the way back.
TEST(Exploration, EnterOpensUnderThePointerAndBackspaceGoesBack) {
  const ModelFile file = editorModel(kMain, kSub);
  Exploration exploration;
  startExploration(exploration, ExploreSettings{}, file, *selectedCircuit(file));
  const FileSpot middle = instanceMiddle(exploration);
  EXPECT_EQ(applyInput(exploration, key(kKeyTable[kKeyBackspace].key)), ExploreOutcome::Reread);
  EXPECT_EQ(applyInput(exploration, keyAt(kKeyTable[kKeyEnter].key, 5, 5)), ExploreOutcome::Reread);
  EXPECT_EQ(applyInput(exploration, key(kKeyTable[kKeyRight].key)), ExploreOutcome::Moved);
  EXPECT_EQ(applyInput(exploration, keyAt(kKeyTable[kKeyEnter].key, middle.x - 10, middle.y)),
            ExploreOutcome::Opened);
  EXPECT_EQ(pathText(exploration.navigation), "c > sub");
  EXPECT_EQ(exploration.shown->name, "sub");
  EXPECT_EQ(exploredView(exploration).originX, 0);
  EXPECT_EQ(applyInput(exploration, key(kKeyTable[kKeyBackspace].key)), ExploreOutcome::Opened);
  EXPECT_EQ(pathText(exploration.navigation), "c");
  EXPECT_EQ(exploredView(exploration).originX, 10);
  EXPECT_EQ(applyInput(exploration, key(kKeyTable[kKeyEsc].key)), ExploreOutcome::Quit);
}

// Catches an address's path opening a circuit that the level shown does not
// place (the top circuit itself, a circuit placed nowhere), or opening one
// otherwise than a click on its instance does.
TEST(Exploration, OpensOnlyACircuitThatTheLevelShownPlaces) {
  const ModelFile file = editorModel(kMain, kSub + "  <circuit name=\"lone\"/>\n");
  Exploration clicked;
  startExploration(clicked, ExploreSettings{}, file, *selectedCircuit(file));
  const FileSpot middle = instanceMiddle(clicked);
  ViewerInput click;
  click.isPointer = true;
  click.pointer = {PointerAction::Click, middle.x, middle.y, 0, 0};
  click.pointerKnown = true;
  ASSERT_EQ(applyInput(clicked, click), ExploreOutcome::Opened);
  Exploration named;
  startExploration(named, ExploreSettings{}, file, *selectedCircuit(file));
  struct Case {
    const char* circuit;
    bool opens;
  };
  const Case kCases[] = {
      {"lone", false},  // in the file, placed nowhere
      {"c", false},     // the level shown itself
      {"nosuch", false},
      {"sub", true},
  };
  for (const Case& each : kCases) {
    SCOPED_TRACE(each.circuit);
    EXPECT_EQ(openPlaced(named, each.circuit), each.opens);
  }
  EXPECT_EQ(pathText(named.navigation), pathText(clicked.navigation));
  EXPECT_EQ(exploredView(named).originX, exploredView(clicked).originX);
  EXPECT_EQ(exploredView(named).originY, exploredView(clicked).originY);
  EXPECT_FALSE(openPlaced(named, "sub"));  // sub places nothing
}

// Catches a move by a picture taken in file units when zoomed, along the
// wrong side, or Home and Page Up let past the floor.
TEST(Exploration, KeysMoveByAPicture) {
  const ModelFile file = editorModel(kMain, kSub);
  Exploration exploration;
  ExploreSettings settings;
  settings.screenSize = {300, 200};
  startExploration(exploration, settings, file, *selectedCircuit(file));
  struct Case {
    ViewerInput input;
    double x, y;
  } const kCases[] = {
      {key(kKeyTable[kKeyRight].key, true), 300, 0},
      {key(kKeyTable[kKeyDown].key, true), 300, 200},
      {key(kKeyTable[kKeyPageDown].key), 300, 400},
      {key(kKeyTable[kKeyEnd].key), 600, 400},
      {key(kKeyTable[kKeyHome].key), 300, 400},
      {key(kKeyTable[kKeyPageUp].key), 300, 200},
      {key(kKeyTable[kKeyHome].key), 0, 200},
      {key(kKeyTable[kKeyHome].key), 0, 200},  // at the floor: the view stays
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(&c - kCases));
    applyInput(exploration, c.input);
    EXPECT_DOUBLE_EQ(exploredView(exploration).originX, c.x);
    EXPECT_DOUBLE_EQ(exploredView(exploration).originY, c.y);
  }
  ViewerInput in;
  in.isPointer = in.pointerKnown = true;
  in.pointer = {PointerAction::ZoomIn, 0, 0};
  applyInput(exploration, in);
  applyInput(exploration, in);  // 2 pixels a unit: a picture is half as many units
  applyInput(exploration, key(kKeyTable[kKeyRight].key, true));
  EXPECT_DOUBLE_EQ(exploredView(exploration).originX, 150);
}

// Catches a path dropped when its circuits are all still there, a level
// kept whose circuit is gone, or the level shown not drawn from the new file.
TEST(Exploration, TheFileReadAnewKeepsThePathWhileItsCircuitsAreThere) {
  const ModelFile file = editorModel(kMain, kSub);
  Exploration exploration;
  startExploration(exploration, ExploreSettings{}, file, *selectedCircuit(file));
  const FileSpot middle = instanceMiddle(exploration);
  ViewerInput click;
  click.isPointer = click.pointerKnown = true;
  click.pointer = {PointerAction::Click, middle.x, middle.y};
  ASSERT_EQ(applyInput(exploration, click), ExploreOutcome::Opened);
  applyInput(exploration, key(kKeyTable[kKeyDown].key));
  const std::string widerSub = "  <circuit name=\"sub\">\n    <wire from=\"(20,30)\" to=\"(900,30)\"/>\n  </circuit>\n";
  const ModelFile changed = editorModel(kMain, widerSub);
  EXPECT_EQ(exploreAgain(exploration, changed, *selectedCircuit(changed)), 0);
  EXPECT_EQ(pathText(exploration.navigation), "c > sub");
  EXPECT_EQ(exploredView(exploration).originY, 10);
  EXPECT_GE(exploration.picture.bounds.x1, 900);
  const ModelFile gone = editorModel(kMain, "  <circuit name=\"other\">\n  </circuit>\n");
  EXPECT_EQ(exploreAgain(exploration, gone, *selectedCircuit(gone)), 1);
  EXPECT_EQ(pathText(exploration.navigation), "c");
  EXPECT_EQ(exploration.shown->name, "c");
}

}  // namespace
