// Field extraction: numbers, points and text values taken out of the line buffer.

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "circuitfile/fields.h"
#include "circuitfile/line_markers.h"
#include "schematic/view_window.h"
#include "support/stored_line.h"
#include "support/picture.h"
#include "support/viewer_fixture.h"

namespace {

using namespace std::string_view_literals;

constexpr ViewCoord kUnwritten = 777;

// A line that holds exactly `bytes` (NULs included), the rest NUL, and the
// view its points are read for.
struct LineInView {
  StoredLine stored;
  LineBuffer line;
  ViewWindow view = {};
};

std::unique_ptr<LineInView> stateWithLine(std::string_view bytes, ScrollOffset scroll = {0, 0}) {
  auto state = std::make_unique<LineInView>();
  state->line = setLine(state->stored, bytes.data(), bytes.size());
  state->view.scroll = scroll;
  return state;
}

// The point as a handler takes it: screen coordinates, only those found written.
PointFound readPoint(const LineInView& state, const FieldMarker& marker, ViewCoord& x, ViewCoord& y) {
  const FieldPoint point = readPoint(state.line, marker);
  storeViewPoint(state.view, point, x, y);
  return point.found;
}

char* readValue(LineInView& state, const FieldMarker& marker) { return readValue(state.line, marker); }

// Signs, blanks, digits and wrap-around read wrongly.
TEST(ParseDecimal, ReadsSignedDecimalModulo2To32) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  const Case kCases[] = {
      {"120", 120},         {"+7", 7},           {"-20", -20},        {" -40", -40},
      {"\t\n\v\f\r 12", 12}, {"- 5", 0},          {"--5", 0},          {"+-5", 0},
      {"a5", 0},            {"(5", 0},           {"", 0},             {"12abc", 12},
      {"0x10", 0},          {"007", 7},          {"4294967306", 10},  {"2147483648", INT_MIN},
      {"-2147483648", INT_MIN}, {"2147483647", INT_MAX}, {"4294967295", -1}, {"99999999999999999999", 1661992959},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseDecimal(c.text), c.value);
  }
}

// Numbers read inside a line, several digits at once, differing from
// parseDecimal: digit counts around 7 and 8, signs, blanks, what follows.
TEST(ReadPoint, ReadsNumbersAsParseDecimal) {
  std::mt19937 random(5);
  const std::string kAfter[] = {")", "\"", ")\"/>", "a", " ", "-", "", "9x", ":", "/"};
  auto randomNumber = [&] {
    std::string number;
    for (std::size_t blanks = random() % 4 == 0 ? random() % 3 : 0; blanks > 0; --blanks) number += " \t"[random() % 2];
    if (random() % 3 == 0) number += "+-"[random() % 2];
    for (std::size_t digits = random() % 21; digits > 0; --digits) number += static_cast<char>('0' + random() % 10);
    return number;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::string x = randomNumber(), y = randomNumber();
    const std::string after = kAfter[random() % std::size(kAfter)];
    SCOPED_TRACE("x \"" + x + "\", y \"" + y + after + "\"");
    auto state = stateWithLine("<comp loc=\"(" + x + "," + y + after);
    ViewCoord readX = kUnwritten, readY = kUnwritten;
    ASSERT_EQ(readPoint(*state, kLocationField, readX, readY), PointFound::XAndY);
    ASSERT_EQ(readX, parseDecimal(x.c_str()));
    ASSERT_EQ(readY, parseDecimal((y + after).c_str()));
  }
}

// Points read from the wrong place, unfound places written, scroll mis-applied, reads past the text.
TEST(ReadPoint, ReadsTheFieldsOfALine) {
  struct Case {
    std::string_view line;
    FieldMarker marker;
    ScrollOffset scroll;
    PointFound found;
    ViewCoord x, y;
  };
  const Case kCases[] = {
      {"<comp lib=\"0\" loc=\"(120,340)\" name=\"Pin\"/>", kLocationField, {0, 0}, PointFound::XAndY, 120, 340},
      {"<comp lib=\"0\" loc=\"(120,340)\" name=\"Pin\"/>", kLocationField, {10, 20}, PointFound::XAndY, 110, 320},
      {"<comp loc=\"(-20,5)\"/>", kLocationField, {0, 0}, PointFound::XAndY, -20, 5},
      {"<comp loc=\"( 120, 340)\"/>", kLocationField, {0, 0}, PointFound::XAndY, 120, 340},
      {"<comp loc=\"(+7,8)\"/>", kLocationField, {0, 0}, PointFound::XAndY, 7, 8},
      {"<comp loc=\"(a,5)\"/>", kLocationField, {0, 0}, PointFound::XAndY, 0, 5},
      {"<comp loc=\"( -40,- 5)\"/>", kLocationField, {0, 0}, PointFound::XAndY, -40, 0},
      {"<comp loc=\"(120)\" name=\"Pin\"/>", kLocationField, {0, 0}, PointFound::XOnly, 120, kUnwritten},
      {"<comp loc=\"(120)\" name=\"Pin\" at=\"(3,9)\"/>", kLocationField, {0, 0}, PointFound::XAndY, 120, 9},
      {"<comp loc=(10,20)/>", kLocationField, {0, 0}, PointFound::XAndY, 0, 20},
      {"<comp\tloc=\"(120,340)\"/>", kLocationField, {0, 0}, PointFound::NoMarker, kUnwritten, kUnwritten},
      {"<comp name=\"Pin\"/>", kLocationField, {0, 0}, PointFound::NoMarker, kUnwritten, kUnwritten},
      {"<comp Loc=\"(1,2)\"/>", kLocationField, {0, 0}, PointFound::NoMarker, kUnwritten, kUnwritten},
      {"<wire to=\"(300,200)\" from=\"(100,200)\"/>", kFromField, {0, 0}, PointFound::XAndY, 100, 200},
      {"<wire to=\"(300,200)\" from=\"(100,200)\"/>", kToField, {0, 0}, PointFound::XAndY, 300, 200},
      {"<comp loc=\"(4294967306,4294967316)\"/>", kLocationField, {0, 0}, PointFound::XAndY, 10, 20},
      {"<comp loc=\"(2147483648,5)\"/>", kLocationField, {0, 0}, PointFound::XAndY, INT_MIN, 5},
      {"<comp loc=\"(2147483648,-2147483647)\"/>", kLocationField, {10, 20}, PointFound::XAndY,
       INT_MAX - 9, INT_MAX - 18},
      // The skip runs past the end of the text; what lies after its NUL is not read.
      {"<comp loc=\0\"(5,6)\""sv, kLocationField, {10, 20}, PointFound::XOnly, -10, kUnwritten},
      {"<comp loc=\"\0(5,6)\""sv, kLocationField, {0, 0}, PointFound::XOnly, 0, kUnwritten},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.line) + " / " + c.marker.text);
    auto state = stateWithLine(c.line, c.scroll);
    ViewCoord x = kUnwritten, y = kUnwritten;
    EXPECT_EQ(readPoint(*state, c.marker, x, y), c.found);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

// Values not ended at their quote, decoded, trimmed, invented when absent, or read past the text.
TEST(ReadValue, TakesTheTextUpToTheNextQuote) {
  struct Case {
    std::string_view line;
    FieldMarker marker;
    const char* value;  // null: absent
  };
  const Case kCases[] = {
      {"<a name=\"label\" val=\"abc\"/>", kValueField, "abc"},
      {"<a name=\"label\" val=\"\"/>", kValueField, ""},
      {"<a name=\"label\"/>", kValueField, nullptr},
      {"<a name=\"label\"\tval=\"abc\"/>", kValueField, nullptr},
      {"<a name=\"label\" val=\"A&amp;B\"/>", kValueField, "A&amp;B"},
      {"<a name=\"label\" val=\" two words \"/>", kValueField, " two words "},
      {"<a name=\"label\" val=\"no closing quote", kValueField, "no closing quote"},
      {"<a name=\"label\" val=\"x\" val=\"y\"/>", kValueField, "x"},
      {"<circuit name=\"main\">", kNameField, "main"},
      {"<circuit name=\"main", kNameField, "main"},
      {"<a name=\"label\" val=", kValueField, ""},
      {"<a name=\"label\" val=\0\"stale\""sv, kValueField, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.line));
    auto state = stateWithLine(c.line);
    const char* value = readValue(*state, c.marker);
    if (!c.value) {
      EXPECT_EQ(value, nullptr);
      continue;
    }
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::string(value), c.value);
    EXPECT_GE(value, state->line.text);
    EXPECT_LE(value, state->line.text + std::strlen(state->line.text));
    // Bytes after the text's end are left as they were.
    const std::size_t end = std::string_view(c.line).find('\0');
    if (end != std::string_view::npos) {
      EXPECT_EQ(std::string(state->line.text + end + 1), "\"stale\"");
    }
  }
}

// The closing quote not replaced in place, so later searches still see the rest.
TEST(ReadValue, EndsTheValueInPlaceInTheLine) {
  auto state = stateWithLine("<circuit name=\"main\" loc=\"(1,2)\">");
  const char* name = readValue(*state, kNameField);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name, state->line.text + 15);
  EXPECT_EQ(state->line.text[19], '\0');
  EXPECT_EQ(state->line.text[20], ' ');
  ViewCoord x = kUnwritten, y = kUnwritten;
  EXPECT_EQ(readPoint(*state, kLocationField, x, y), PointFound::NoMarker);
}

// A wire drawn with a missing end, or the found end not kept in the box.
TEST(WireLine, DrawsOnlyWithBothEndsAndKeepsWhatItFound) {
  struct Case {
    const char* line;
    ComponentBox box;
  };
  const Case kCases[] = {
      {"<wire from=\"(100,200)\"/>", {100, 200, kUnwritten, kUnwritten}},
      {"<wire from=\"(100,200)\" to=\"(300)\"/>", {100, 200, 300, kUnwritten}},
      {"<wire to=\"(300,200)\" from=\"(100)\"/>", {100, kUnwritten, kUnwritten, kUnwritten}},
      {"<wire to=\"(300,200)\"/>", {kUnwritten, kUnwritten, kUnwritten, kUnwritten}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    auto viewer = fixture::insideCircuit();
    viewer->state.schematic.component.box = {kUnwritten, kUnwritten, kUnwritten, kUnwritten};
    fixture::feed(*viewer, c.line);
    const ComponentBox& box = viewer->state.schematic.component.box;
    EXPECT_EQ(box.x1, c.box.x1);
    EXPECT_EQ(box.y1, c.box.y1);
    EXPECT_EQ(box.x2, c.box.x2);
    EXPECT_EQ(box.y2, c.box.y2);
    EXPECT_TRUE(picture::allAre(viewer->screen, 15));
  }
}

// The scroll not applied to wire ends, or applied to the other axis.
TEST(WireLine, EndsAreShiftedByTheScrollOffset) {
  auto viewer = fixture::insideCircuit();
  viewer->state.schematic.view.scroll = {10, 20};
  fixture::feed(*viewer, "<wire to=\"(300,200)\" from=\"(100,200)\"/>");
  EXPECT_EQ(picture::render(viewer->screen, 90, 180, 201, 1, picture::inkOf(0)), std::string(201, '#') + "\n");
  EXPECT_TRUE(picture::outsideIs(viewer->screen, 90, 180, 201, 1, 15));
}

}  // namespace

namespace {

bool samePoint(const FieldPoint& a, const FieldPoint& b) { return a.found == b.found && a.x == b.x && a.y == b.y; }

// The editor's wire line read at once where it is not exactly the editor's
// form, or read differently from the markers and readPointPair: another
// marker or field before or after, a number that wraps, a sign, other blanks.
TEST(ReadEditorWire, TakesOnlyTheExactFormAndReadsItAsTheGeneralWay) {
  struct Case {
    const char* line;
    bool taken;
  };
  const Case kCases[] = {
      {"    <wire from=\"(10,20)\" to=\"(30,40)\"/>", true},
      {"    <wire from=\"(0,0)\" to=\"(0,0)\"/>", true},
      {"    <wire from=\"(-1234567,7654321)\" to=\"(-5,-60)\"/>", true},
      {"<wire from=\"(10,20)\" to=\"(30,40)\"/>", false},
      {"     <wire from=\"(10,20)\" to=\"(30,40)\"/>", false},
      {"\t<wire from=\"(10,20)\" to=\"(30,40)\"/>", false},
      {"    <wire from=\"(12345678,20)\" to=\"(30,40)\"/>", false},  // 8 digits
      {"    <wire from=\"(+1,20)\" to=\"(30,40)\"/>", false},
      {"    <wire from=\"( 1,20)\" to=\"(30,40)\"/>", false},
      {"    <wire from=\"(1,20)\" to=\"(30,40)\"/> ", false},
      {"    <wire from=\"(1,20)\" to=\"(30,40)\">", false},
      {"    <wire from=\"(1,20)\" to=\"(30,40)\"/><comp", false},
      {"    <wire to=\"(30,40)\" from=\"(1,20)\"/>", false},
      {"    <wire from=\"(1,)\" to=\"(30,40)\"/>", false},
      {"    <wire from=\"(1,2)\"  to=\"(30,40)\"/>", false},
      {"x   <wire from=\"(1,2)\" to=\"(30,40)\"/>", false},
      {"    <wire from=\"(--1,2)\" to=\"(30,40)\"/>", false},
      {"    <wire from=\"(1,2)\" to=\"(3,4)\"/\0>", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    StoredLine stored;
    const LineBuffer& line = setLine(stored, c.line, std::strlen(c.line));
    FieldPointPair fast = {};
    ASSERT_EQ(readEditorWire(line, fast), c.taken);
    if (!c.taken) continue;
    const FieldPointPair general = readPointPair(line, kFromField, kToField);
    EXPECT_TRUE(samePoint(fast.first, general.first) && samePoint(fast.second, general.second));
  }
}

// Random lines near the editor's form: every one taken must read as the
// general way reads it, and hold no marker but "<wire".
TEST(ReadEditorWire, AgreesWithTheGeneralWayOnRandomLines) {
  std::mt19937 random(18);
  const std::vector<std::string> parts = {"<wire from=\"(", ",", ")\" to=\"(", ")\"/>", "-", "0", "7", "12", "999999",
                                          " ", "  ", "<comp", " to=\"(", "=", "\t", "+", ")", "\""};
  int taken = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    if (random() % 2 == 0) {
      text = std::string(random() % 4 == 0 ? random() % 6 : 4, ' ') + "<wire from=\"(" + std::to_string(static_cast<int>(random() % 2000) - 1000) +
             "," + std::to_string(random() % 10000000) + ")\" to=\"(" + std::to_string(random() % 100) + "," +
             std::to_string(static_cast<int>(random() % 99999999) - 50000000) + ")\"/>";
      if (random() % 3 == 0) text.insert(random() % (text.size() + 1), parts[random() % parts.size()]);
    } else {
      for (int count = random() % 12; count > 0; --count) text += parts[random() % parts.size()];
    }
    SCOPED_TRACE(text);
    StoredLine stored;
    const LineBuffer& line = setLine(stored, text.data(), text.size());
    FieldPointPair fast = {};
    if (!readEditorWire(line, fast)) continue;
    ++taken;
    ASSERT_EQ(findMarkers(line), unsigned{kWireBit});
    const FieldPointPair general = readPointPair(line, kFromField, kToField);
    ASSERT_TRUE(samePoint(fast.first, general.first) && samePoint(fast.second, general.second));
  }
  EXPECT_GT(taken, 1000);
}

}  // namespace

namespace {

// The editor's component line read at once where it is not exactly the
// editor's form, or its location read differently from readPoint, or its name
// placed wrongly: another field or marker, a name with a quote, more after
// the end, a number that wraps, a missing lib.
TEST(ReadEditorComponent, TakesOnlyTheExactFormAndReadsItAsTheGeneralWay) {
  struct Case {
    const char* line;
    bool taken;
    const char* name;  // what stands at the name index, when taken
  };
  const Case kCases[] = {
      {"    <comp lib=\"0\" loc=\"(10,20)\" name=\"Pin\"/>", true, "Pin\"/>"},
      {"    <comp lib=\"1\" loc=\"(1230,450)\" name=\"AND Gate\">", true, "AND Gate\">"},
      {"    <comp lib=\"12\" loc=\"(-1234567,7654321)\" name=\"\"/>", true, "\"/>"},
      {"    <comp lib=\"0\" loc=\"(10,20)\" name=\"a name=\"/>", true, "a name=\"/>"},
      {"    <comp lib=\"0\" loc=\"(10,20)\" name=\"a\"b\"/>", false, ""},  // a quote in the name
      {"    <comp lib=\"0\" loc=\"(10,20)\" name=\"Pin\" />", false, ""},
      {"    <comp lib=\"0\" loc=\"(10,20)\" name=\"Pin\"/> ", false, ""},
      {"    <comp lib=\"0\" loc=\"(10,20)\" name=\"Pin\">x", false, ""},
      {"    <comp lib=\"0\" loc=\"(10,20)\" name=\"Pin\"", false, ""},
      {"    <comp lib=\"0\" loc=\"(10,20)\" name=\"Pin", false, ""},
      {"    <comp loc=\"(10,20)\" name=\"sub\"/>", false, ""},
      {"    <comp lib=\"\" loc=\"(10,20)\" name=\"Pin\"/>", false, ""},
      {"    <comp lib=\"a\" loc=\"(10,20)\" name=\"Pin\"/>", false, ""},
      {"    <comp lib=\"0\" loc=\"(12345678,20)\" name=\"Pin\"/>", false, ""},  // 8 digits
      {"    <comp lib=\"0\" loc=\"(+1,20)\" name=\"Pin\"/>", false, ""},
      {"    <comp lib=\"0\" loc=\"(1, 20)\" name=\"Pin\"/>", false, ""},
      {"    <comp lib=\"0\" loc=\"(1,20)\"  name=\"Pin\"/>", false, ""},
      {"    <comp lib=\"0\" name=\"Pin\" loc=\"(1,20)\"/>", false, ""},
      {"     <comp lib=\"0\" loc=\"(10,20)\" name=\"Pin\"/>", false, ""},
      {"<comp lib=\"0\" loc=\"(10,20)\" name=\"Pin\"/>", false, ""},
      {"    <comp lib=\"0\" loc=\"(1,2)\" name=\"Pin\"/\0>", false, ""},
      {"    <comp lib=", false, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    StoredLine stored;
    const LineBuffer& line = setLine(stored, c.line, std::strlen(c.line));
    EditorComponent fast = {};
    ASSERT_EQ(readEditorComponent(line, fast), c.taken);
    if (!c.taken) continue;
    EXPECT_TRUE(samePoint(fast.location, readPoint(line, kLocationField)));
    EXPECT_STREQ(line.text + fast.name, c.name);
  }
}

// Random lines near the editor's form: every one taken must give the
// location readPoint gives, and a name index after `name="` with the line's
// other `name="` (if any) only before its closing `>` or `/>`.
TEST(ReadEditorComponent, AgreesWithTheGeneralWayOnRandomLines) {
  std::mt19937 random(24);
  const std::vector<std::string> parts = {"<comp lib=\"", "\" loc=\"(", ",", ")\" name=\"", "\"/>", "\">", "-", "0",
                                          "7", "12", "999999", " ", "name=", "\"", "=", "<wire", " loc=\"(", "\t"};
  int taken = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    if (random() % 2 == 0) {
      text = std::string(random() % 4 == 0 ? random() % 6 : 4, ' ') + "<comp lib=\"" + std::to_string(random() % 20) +
             "\" loc=\"(" + std::to_string(static_cast<int>(random() % 2000) - 1000) + "," +
             std::to_string(random() % 10000000) + ")\" name=\"" + parts[random() % parts.size()] +
             (random() % 2 ? "\"/>" : "\">");
      if (random() % 3 == 0) text.insert(random() % (text.size() + 1), parts[random() % parts.size()]);
    } else {
      for (int count = random() % 12; count > 0; --count) text += parts[random() % parts.size()];
    }
    SCOPED_TRACE(text);
    StoredLine stored;
    const LineBuffer& line = setLine(stored, text.data(), text.size());
    EditorComponent fast = {};
    if (!readEditorComponent(line, fast)) continue;
    ++taken;
    ASSERT_TRUE(samePoint(fast.location, readPoint(line, kLocationField)));
    ASSERT_EQ(text.compare(static_cast<std::size_t>(fast.name) - 6, 6, "name=\""), 0);
    for (std::size_t at = text.find("name=\""); at != std::string::npos; at = text.find("name=\"", at + 1)) {
      const std::string after = text.substr(at + 6);
      ASSERT_TRUE(at + 6 == static_cast<std::size_t>(fast.name) || after == "/>" || after == ">") << after;
    }
  }
  EXPECT_GT(taken, 1000);
}

}  // namespace
