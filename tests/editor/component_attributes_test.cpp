#include "editor/component_attributes.h"

#include <list>
#include <vector>

#include <gtest/gtest.h>

#include "support/editor_fixture.h"

namespace {

// The component's attributes point into these lists, which last as long as the tests.
ModelComponent componentWith(std::vector<AttributeView> attributes) {
  static std::list<std::vector<AttributeView>> kept;
  ModelComponent component;
  component.name = "AND Gate";
  component.loc = {300, 300};
  component.attributes = kept.emplace_back(std::move(attributes));
  return component;
}

// A turn that mirrors instead of rotating puts a gate's inputs on the wrong
// side. The boxes are the editor's bounds of an AND gate of size 50, measured
// from its exports (east (-50,-25)-(0,25), north (-25,0)-(25,50)).
TEST(TurnedBox, TurnsTheEastFormAboutTheLocation) {
  struct Case {
    Facing facing;
    Box expected;
  };
  const Case kCases[] = {
      {Facing::East, {250, 275, 300, 325}},
      {Facing::North, {275, 300, 325, 350}},  // measured: and_north
      {Facing::South, {275, 250, 325, 300}},
      {Facing::West, {300, 275, 350, 325}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.facing));
    const Box box = turnedBox({300, 300}, {-50, -25, 0, 25}, c.facing);
    EXPECT_EQ(box.x0, c.expected.x0);
    EXPECT_EQ(box.y0, c.expected.y0);
    EXPECT_EQ(box.x1, c.expected.x1);
    EXPECT_EQ(box.y1, c.expected.y1);
  }
}

// A value the editor would not take falls back to its default rather than
// giving a gate of 0 or 10,000 inputs.
TEST(ComponentAttributes, TakeTheDefaultForMissingOrBadValues) {
  const ModelComponent component = componentWith({{"inputs", "3"},
                                                  {"size", "x30"},
                                                  {"width", "64"},
                                                  {"facing", "north"},
                                                  {"negate0", "true"},
                                                  {"negate1", "yes"}});
  EXPECT_EQ(integerAttribute(component, "inputs", 5, 2, 32), 3);
  EXPECT_EQ(integerAttribute(component, "size", 50, 10, 100), 50);
  EXPECT_EQ(integerAttribute(component, "select", 1, 1, 5), 1);
  EXPECT_EQ(widthAttribute(component), 1);
  EXPECT_EQ(facingAttribute(component), Facing::North);
  EXPECT_EQ(facingAttribute(componentWith({{"facing", "up"}}), Facing::West), Facing::West);
  EXPECT_TRUE(booleanAttribute(component, "negate0", false));
  EXPECT_FALSE(booleanAttribute(component, "negate1", false));
}

// The label goes where `labelloc` says, and a component without a label
// draws nothing and adds nothing to its bounds.
TEST(ComponentLabel, StandsBesideTheBodyAndIsNothingWhenEmpty) {
  Drawing drawing;
  const Box body{280, 290, 300, 310};
  const Box none = drawLabelBeside(componentWith({}), body, LabelPlace::North, 2, drawing);
  EXPECT_GT(none.x0, none.x1);
  EXPECT_TRUE(drawing.items.empty());

  const ModelComponent labelled = componentWith({{"label", "HIxg"}, {"labelloc", "south"}});
  const LabelPlace place = labelPlaceAttribute(labelled, LabelPlace::North);
  ASSERT_EQ(place, LabelPlace::South);
  const Box label = drawLabelBeside(labelled, body, place, 2, drawing);
  ASSERT_EQ(drawing.items.size(), 1u);
  EXPECT_EQ(label.y0, 312);                        // its top 2 below the body
  EXPECT_NEAR((label.x0 + label.x1) / 2, 290, 1);  // centred on the body
  EXPECT_EQ(label.x1 - label.x0, 26);              // the advance of "HIxg" in the editor's label font
}

}  // namespace
