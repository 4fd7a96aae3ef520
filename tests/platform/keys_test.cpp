// The one table of keys: the names of --keys, the codes the viewer reads,
// and the scroll of the arrows, in the order of the ids the window uses.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/keys.h"

namespace {

// Catches a row out of the order of its id, which would make the window
// send another key than the one pressed.
TEST(KeyTable, RowsStandInTheOrderOfTheirIds) {
  const struct {
    KeyId id;
    const char* name;
    ViewerKey key;
  } kCases[] = {
      {kKeyUp, "up", {0, 0x48}},       {kKeyDown, "down", {0, 0x50}},   {kKeyLeft, "left", {0, 0x4B}},
      {kKeyRight, "right", {0, 0x4D}}, {kKeyEsc, "esc", {27, 0}},       {kKeyEnter, "enter", {13, 0}},
      {kKeySpace, "space", {32, 0}},   {kKeyTab, "tab", {9, 0}},        {kKeyBackspace, "backspace", {8, 0}},
      {kKeyF1, "f1", {0, 59}},         {kKeyF10, "f10", {0, 68}},       {kKeyF11, "f11", {0, 133}},
      {kKeyF12, "f12", {0, 134}},      {kKeyHome, "home", {0, 71}},     {kKeyPageUp, "pgup", {0, 73}},
      {kKeyEnd, "end", {0, 79}},       {kKeyPageDown, "pgdn", {0, 81}}, {kKeyInsert, "ins", {0, 82}},
      {kKeyDelete, "del", {0, 83}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::string(kKeyTable[c.id].name), c.name);
    EXPECT_EQ(kKeyTable[c.id].key.code, c.key.code);
    EXPECT_EQ(kKeyTable[c.id].key.scan, c.key.scan);
  }
}

// Catches a scroll on a key that is not an arrow, or an arrow that scrolls the wrong way.
TEST(KeyTable, OnlyTheArrowsScroll) {
  for (const KeyRow& row : kKeyTable) {
    SCOPED_TRACE(row.name);
    const std::string name = row.name;
    const int x = name == "right" ? 1 : name == "left" ? -1 : 0;
    const int y = name == "down" ? 1 : name == "up" ? -1 : 0;
    EXPECT_EQ(row.scrollX, x);
    EXPECT_EQ(row.scrollY, y);
    if (row.key.code == 0) {
      EXPECT_EQ(extendedKeyRow(row.key.scan), &row);
    }
  }
  EXPECT_EQ(extendedKeyRow(0x91), nullptr);
}

std::vector<std::uint8_t> codesOf(const char* list) {
  KeyScript script;
  const char* bad = nullptr;
  std::size_t badLength = 0;
  EXPECT_TRUE(parseKeyList(list, script, bad, badLength)) << list;
  return script.codes;
}

// `--keys Up` and `--keys "right, right"` were refused; a letter must keep its case.
TEST(KeyList, TakesNamesInAnyCaseAndBlanksAfterCommas) {
  struct Case {
    const char* list;
    std::vector<std::uint8_t> codes;
  };
  const Case kCases[] = {
      {"Up", {0, 0x48}},
      {"RIGHT,PgDn,Esc,F12", {0, 0x4D, 0, 81, 27, 0, 134}},
      {"right, right", {0, 0x4D, 0, 0x4D}},
      {"a,   Down", {'a', 0, 0x50}},
      {"A,a", {'A', 'a'}},          // one character is that character, case and all
      {"a, ,b", {'a', ' ', 'b'}},   // a lone blank after a comma is the space bar
      {" ", {' '}},
      {"x, ", {'x', ' '}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(codesOf(c.list), c.codes);
  }
}

// A list that is taken anyway, or refused without pointing at the bad entry.
TEST(KeyList, RefusesUnknownEntriesAndNamesThem) {
  struct Case {
    const char* list;
    const char* bad;
  };
  const Case kCases[] = {
      {"right,bogus", "bogus"},
      {"right ,left", "right "},   // only blanks after a comma are dropped
      {"up,,down", ""},
      {"up,  ,down", "  "},
      {"ab", "ab"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.list);
    KeyScript script;
    const char* bad = nullptr;
    std::size_t badLength = 0;
    ASSERT_FALSE(parseKeyList(c.list, script, bad, badLength));
    EXPECT_EQ(std::string(bad, badLength), c.bad);
  }
}

// What the pointer does, in a list among keys, where its place holds commas
// of its own. Catches a place cut at its comma, inputs out of order with the
// keys, or a wheel taken the wrong way.
TEST(KeyList, TakesPointerInputsInOrderWithTheKeys) {
  KeyScript script;
  const char* bad = nullptr;
  std::size_t badLength = 0;
  ASSERT_TRUE(parseKeyList("right,Click@200,150, back,wheelup@3,4,drag@10,20:-30,40,wheeldown@0,7,a", script, bad,
                           badLength));
  struct Expected {
    bool isPointer;
    PointerAction action;
    double x, y, dx, dy;
    ViewerKey key;
  } const kInputs[] = {
      {false, {}, 0, 0, 0, 0, {0, 0x4D}},
      {true, PointerAction::Click, 200, 150, 0, 0, {}},
      {true, PointerAction::Back, 0, 0, 0, 0, {}},
      {true, PointerAction::ZoomIn, 3, 4, 0, 0, {}},
      {true, PointerAction::Drag, 10, 20, -30, 40, {}},
      {true, PointerAction::ZoomOut, 0, 7, 0, 0, {}},
      {false, {}, 0, 0, 0, 0, {'a', 0}},
  };
  for (const Expected& expected : kInputs) {
    SCOPED_TRACE(static_cast<int>(&expected - kInputs));
    ViewerInput input;
    ASSERT_TRUE(takeScriptInput(script, input));
    EXPECT_EQ(input.isPointer, expected.isPointer);
    if (expected.isPointer) {
      EXPECT_EQ(input.pointer.action, expected.action);
      EXPECT_EQ(input.pointer.x, expected.x);
      EXPECT_EQ(input.pointer.y, expected.y);
      EXPECT_EQ(input.pointer.dx, expected.dx);
      EXPECT_EQ(input.pointer.dy, expected.dy);
    } else {
      EXPECT_EQ(input.key.code, expected.key.code);
      EXPECT_EQ(input.key.scan, expected.key.scan);
    }
  }
  ViewerInput input;
  EXPECT_FALSE(takeScriptInput(script, input));
}

// Catches a pointer entry without its whole place taken, or with more.
TEST(KeyList, RefusesPointerEntriesWithoutTheirPlace) {
  const char* const kLists[] = {"click@", "click@10", "click@10,", "click@x,1", "wheelup@1,2:3,4", "drag@1,2",
                                "drag@1,2:3", "click@1.5,2", "backs"};
  for (const char* list : kLists) {
    SCOPED_TRACE(list);
    KeyScript script;
    const char* bad = nullptr;
    std::size_t badLength = 0;
    EXPECT_FALSE(parseKeyList(list, script, bad, badLength));
  }
}

}  // namespace

namespace {

// Catches Ctrl or Alt with an arrow given as the plain arrow (it would
// scroll) or as another code than the old keyboard's, and such a code taken
// for a key that scrolls.
TEST(KeyTable, CtrlAndAltArrowsHaveTheOldKeyboardsCodesThatOnlyRedraw) {
  const struct {
    KeyId id;
    std::uint8_t ctrlScan, altScan;
  } kCases[] = {
      {kKeyUp, 0x8D, 0x98},
      {kKeyDown, 0x91, 0xA0},
      {kKeyLeft, 0x73, 0x9B},
      {kKeyRight, 0x74, 0x9D},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(kKeyTable[c.id].name);
    EXPECT_EQ(kKeyTable[c.id].ctrlScan, c.ctrlScan);
    EXPECT_EQ(kKeyTable[c.id].altScan, c.altScan);
    EXPECT_EQ(extendedKeyRow(c.ctrlScan), nullptr);
    EXPECT_EQ(extendedKeyRow(c.altScan), nullptr);
  }
  EXPECT_EQ(extendedKeyRow(kUncodedKey.scan), nullptr);
}

}  // namespace
