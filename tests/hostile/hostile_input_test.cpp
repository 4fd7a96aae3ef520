// Files that no editor writes: empty, endless, binary, broken in odd places,
// with numbers past every limit. Each run must end promptly with its result
// and a sane screen, never crash, hang or touch memory it does not own (the
// sanitizer build runs these too).

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "circuitfile/fields.h"
#include "hostile/child_process.h"
#include "support/picture.h"
#include "support/svg_check.h"
#include "support/viewer_fixture.h"

using namespace std::string_literals;

namespace {

std::string loadLine(const std::string& path) { return "Load \"" + path + "\"\n"; }

// The console text after the Load line.
std::string afterLoad(const fixture::RunResult& run, const std::string& path) {
  const std::string output = run.viewer->output();
  const std::string load = loadLine(path);
  EXPECT_EQ(output.compare(0, load.size(), load), 0) << output.substr(0, 200);
  return output.substr(std::min(load.size(), output.size()));
}

// Black on a screen that was opened: an unopened screen is all 0 as well.
bool isBlack(const fixture::RunResult& run, int x, int y) {
  return run.viewer->state.graphicsReady && picture::pixel(run.viewer->screen, x, y) == 0;
}

std::string withoutNewline(const std::string& line) { return line.substr(0, line.size() - 1); }

std::string withoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// A run that waits, draws or reports the wrong result on a file with nothing
// to read (empty, /dev/null) or nothing a reader can read (a folder).
TEST(HostileFile, EmptyNullDeviceAndFolderEndAtOnce) {
  fixture::CircuitFile empty("");
  struct Case {
    const char* what;
    std::string path;
    const char* circuit;
    RunOutcome result;
  };
  const Case kCases[] = {
      {"empty file, listing", empty.path(), nullptr, RunOutcome::Done},
      {"empty file, drawing", empty.path(), "main", RunOutcome::Done},
      {"/dev/null, listing", "/dev/null", nullptr, RunOutcome::Done},
      {"/dev/null, drawing", "/dev/null", "main", RunOutcome::Done},
      {"a folder, listing", empty.folder(), nullptr, RunOutcome::FileUnreadable},
      {"a folder, drawing", empty.folder(), "main", RunOutcome::FileUnreadable},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fixture::RunResult run = fixture::run(c.path, c.circuit);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(afterLoad(run, c.path), "");
    EXPECT_FALSE(run.viewer->state.graphicsReady);
  }
  const hostile::ChildOutcome folder = hostile::runChild({empty.folder()});
  EXPECT_EQ(folder.exitStatus, 254);
  EXPECT_EQ(folder.out, loadLine(empty.folder()));
}

// Bytes drawn from a fixed seed: uniformly, and as a soup of marker pieces,
// digits and line ends, so that markers and fields meet in every order.
std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::string markerSoup(std::size_t pieces, unsigned seed) {
  static const char* const kPieces[] = {
      "<circuit", " name=\"main\"", "<wire", "<comp", "<a name=\"", " loc=\"(", " from=\"(",
      " to=\"(", " val=\"", "\"", ",", ")", "-", "\n", "\r", "label", "text", "facing", "appear",
      "fanout", "pull", "select", "contents", "addr", "Hex", "name=\"Splitter\"", "name=\"Pull Resistor\"",
      "name=\"ROM\"", "name=\"Text\"", "name=\"Button\"", "name=\"Hex Digit", "name=\"NAND Gate\"",
      "name=\"Ground\"", "name=\"Multiplexer\"", "name=\"Register\""};
  std::mt19937 random(seed);
  std::string text;
  for (std::size_t i = 0; i < pieces; ++i) {
    const std::uint32_t pick = random();
    if (pick % 3 == 0) text += std::to_string(static_cast<std::int32_t>(random()) % 100000);
    else text += kPieces[pick % (sizeof kPieces / sizeof kPieces[0])];
  }
  return text;
}

// A crash, hang or stray graphics start on binary bytes or on a soup of
// markers and fields in every order.
TEST(HostileFile, RandomBytesEndWithResultZero) {
  struct Case {
    const char* what;
    std::string contents;
    bool found;
  };
  const Case kCases[] = {
      {"random bytes", randomBytes(1 << 20, 1), false},
      {"random bytes after the header", "<circuit name=\"main\">\n" + randomBytes(1 << 20, 2), true},
      {"marker soup after the header", "<circuit name=\"main\">\n" + markerSoup(300000, 3), true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fixture::CircuitFile file(c.contents);
    fixture::RunResult drawing = fixture::run(file.path(), "main", "right,down,a,left,up");
    EXPECT_EQ(drawing.result, RunOutcome::Done);
    EXPECT_EQ(afterLoad(drawing, file.path()), c.found ? "Found: \"main\"\n" : "");
    EXPECT_EQ(drawing.viewer->state.graphicsReady, c.found);
    EXPECT_EQ(drawing.viewer->frontend.closes, drawing.viewer->frontend.opens);
    fixture::RunResult listing = fixture::run(file.path(), nullptr);
    EXPECT_EQ(listing.result, RunOutcome::Done);
  }
}

// A reader that waits for a newline (keeping 50 MB) or loses the markers
// inside the pieces of 255 characters it cuts such a file into.
TEST(HostileFile, FiftyMegabytesWithoutNewline) {
  constexpr std::size_t kSize = 50u << 20;
  const std::string wire = "<wire from=\"(10,10)\" to=\"(100,10)\"/>";
  std::string repeated = "<circuit name=\"main\">";
  while (repeated.size() < kSize) repeated += wire;
  struct Case {
    const char* what;
    std::string contents;
    bool found;
  };
  const Case kCases[] = {
      {"one letter", std::string(kSize, 'x'), false},
      {"a header and wires", repeated, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fixture::CircuitFile file(c.contents);
    fixture::RunResult drawing = fixture::run(file.path(), "main");
    EXPECT_EQ(drawing.result, RunOutcome::Done);
    EXPECT_EQ(afterLoad(drawing, file.path()), c.found ? "Found: \"main\"\n" : "");
    EXPECT_EQ(isBlack(drawing, 50, 10), c.found);
    EXPECT_EQ(drawing.viewer->frontend.closes, drawing.viewer->frontend.opens);
    fixture::RunResult listing = fixture::run(file.path(), nullptr);
    EXPECT_EQ(listing.result, RunOutcome::Done);
  }
}

// A listing that drops or reorders some of a million headers, a missing name
// that starts the graphics, or a last header that is never reached.
TEST(HostileFile, MillionCircuitHeaders) {
  constexpr int kHeaders = 1000000;
  std::string contents;
  for (int i = 0; i < kHeaders; ++i) contents += "<circuit name=\"c" + std::to_string(i) + "\">\n";
  fixture::CircuitFile file(contents);

  fixture::RunResult listing = fixture::run(file.path(), nullptr);
  EXPECT_EQ(listing.result, RunOutcome::Done);
  EXPECT_TRUE(afterLoad(listing, file.path()) == contents);

  fixture::RunResult missing = fixture::run(file.path(), "main");
  EXPECT_EQ(missing.result, RunOutcome::Done);
  EXPECT_EQ(afterLoad(missing, file.path()), "");
  EXPECT_FALSE(missing.viewer->state.graphicsReady);

  fixture::RunResult last = fixture::run(file.path(), "c999999", "a");
  EXPECT_EQ(last.result, RunOutcome::Done);
  EXPECT_EQ(afterLoad(last, file.path()), "Found: \"c999999\"\n");
}

const std::string kWire10 = fixture::wire(10, 10, 100, 10);
const std::string kWire20 = fixture::wire(10, 20, 100, 20);

// A NUL that does not end its line's text, a Ctrl-Z that does not end the
// file, or a carriage return that is kept, wherever in a line they stand.
TEST(HostileFile, NulCtrlZAndCarriageReturnsInOddPlaces) {
  const std::string header = "<circuit name=\"main\">\n";
  struct Case {
    const char* what;
    std::string contents;
    bool found;
    bool row10;  // the wire on row 10 is drawn
    bool row20;
  };
  const Case kCases[] = {
      {"NUL inside the header marker", "<circ\0uit name=\"main\">\n"s + kWire10, false, false, false},
      {"NUL before the header", "\0<circuit name=\"main\">\n"s + kWire10, false, false, false},
      {"NUL ends the name", "<circuit name=\"main\0\">\n"s + kWire10, true, true, false},
      {"NUL inside a wire's second number", header + "<wire from=\"(10,10)\" to=\"(100\0,10)\"/>\n"s + kWire20,
       true, false, true},
      {"NUL at a line start", header + "\0"s + kWire10 + kWire20, true, false, true},
      {"Ctrl-Z before the header", "\x1A" + header + kWire10, false, false, false},
      {"Ctrl-Z inside the name", "<circuit name=\"ma\x1Ain\">\n" + kWire10, false, false, false},
      {"Ctrl-Z between wires", header + kWire10 + "\x1A" + kWire20, true, true, false},
      {"Ctrl-Z right after the header", header + "\x1A\x1A" + kWire10, true, false, false},
      {"carriage return inside a marker", header + "<wi\rre from=\"(10,10)\" to=\"(100,10)\"/>\n" + kWire20,
       true, true, true},
      {"carriage return inside a number", header + "<wire from=\"(1\r0,10)\" to=\"(10\r0,1\r0)\"/>\n", true,
       true, false},
      {"carriage returns only", header + withoutNewline(kWire10) + "\r" + withoutNewline(kWire20) + "\r\n", true,
       true, false},
      {"carriage returns only, header too",
       "<circuit name=\"main\">\r" + withoutNewline(kWire10) + "\r</circuit>\r\n", true, false, false},
      {"2000 carriage returns count for nothing", header + std::string(2000, '\r') + kWire10, true, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fixture::CircuitFile file(c.contents);
    fixture::RunResult run = fixture::run(file.path(), "main", "a");
    EXPECT_EQ(run.result, RunOutcome::Done);
    EXPECT_EQ(afterLoad(run, file.path()), c.found ? "Found: \"main\"\n" : "");
    EXPECT_EQ(isBlack(run, 50, 10), c.row10);
    EXPECT_EQ(isBlack(run, 50, 20), c.row20);
  }
}

// A carriage-return-only file taken as many lines instead of one line cut
// into pieces of 255.
TEST(HostileFile, CarriageReturnOnlyFileOfManyLines) {
  std::string contents = "<circuit name=\"main\">\r";
  for (int i = 0; i < 20000; ++i) contents += withoutNewline(kWire10) + "\r";
  contents += "</circuit>\r";
  fixture::CircuitFile file(contents);
  fixture::RunResult run = fixture::run(file.path(), "main", "right,down");
  EXPECT_EQ(run.result, RunOutcome::Done);
  EXPECT_EQ(afterLoad(run, file.path()), "Found: \"main\"\n");
  fixture::RunResult listing = fixture::run(file.path(), nullptr);
  EXPECT_EQ(afterLoad(listing, file.path()), withoutCarriageReturns(contents).substr(0, 255) + "\n");
}

struct CoordinateCase {
  const char* text;
  std::int32_t value;     // modulo 2^32, as a signed 32-bit number
  int verticalColumn;     // where a wire from (text,50) to (text,150) is drawn, or -1
  int horizontalFrom;     // where a wire from (text,200) to (300,200) starts, or -1
};

// The 16-bit and 32-bit limits and past them. The visibility tests see all 32
// bits: 65536 and 65546 are off the screen although their low 16 bits are not.
const CoordinateCase kCoordinateCases[] = {
    {"32767", 32767, -1, -1},
    {"-32768", -32768, -1, 0},
    {"32768", 32768, -1, -1},
    {"-32769", -32769, -1, 0},
    {"65535", 65535, -1, -1},
    {"65536", 65536, -1, -1},
    {"-65536", -65536, -1, 0},
    {"65546", 65546, -1, -1},
    {"2147483647", 2147483647, -1, -1},
    {"-2147483647", -2147483647, -1, 0},
    {"2147483648", INT32_MIN, -1, 0},
    {"-2147483648", INT32_MIN, -1, 0},
    {"4294967295", -1, -1, 0},
    {"4294967296", 0, 0, 0},
    {"4294967306", 10, 10, 10},
    {"-4294967306", -10, -1, 0},
    {"99999999999999999999", 1661992959, -1, -1},
};

// Numbers past 32 bits that overflow or saturate instead of wrapping modulo
// 2^32, or a wire culled on the low 16 bits instead of all 32.
TEST(HostileCoordinates, ReadModuloTwoToThe32AndCulledOnAllBits) {
  for (const CoordinateCase& c : kCoordinateCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseDecimal(c.text), c.value);
    const std::string t = c.text;
    fixture::CircuitFile file(fixture::circuit(
        "main", "<wire from=\"(" + t + ",50)\" to=\"(" + t + ",150)\"/>\n<wire from=\"(" + t +
                    ",200)\" to=\"(300,200)\"/>\n"));
    fixture::RunResult run = fixture::run(file.path(), "main");
    ASSERT_EQ(run.result, RunOutcome::Done);
    auto expected = picture::openScreen();
    setfillstyle(*expected, 1, 15);
    bar(*expected, 0, 0, 639, 349);
    setcolor(*expected, 0);
    if (c.verticalColumn >= 0) line(*expected, c.verticalColumn, 50, c.verticalColumn, 150);
    if (c.horizontalFrom >= 0) line(*expected, c.horizontalFrom, 200, 300, 200);
    EXPECT_TRUE(picture::isShiftedCopy(run.viewer->screen, *expected, 0, 0, 15));
  }
}

// Every figure with the limit numbers in every coordinate and value.
std::string everyFigureAtEveryLimit() {
  static const char* const kNames[] = {
      "Button", "Constant", "n", "clk", "dmux", "mem", "HalfAdder", "xor", "and9", "alu", "dmux8",
      "Multiplexer", "Register", "D Flip-Flop", "S-R Flip-Flop", "AND Gate", "OR Gate", "XOR Gate",
      "NAND Gate", "NOR Gate", "XNOR Gate", "NOT Gate", "triada7seg", "7-Segment Display",
      "Hex Digit Display", "ROM", "Text", "Splitter", "Pull Resistor", "Ground", "Unknown"};
  std::string body;
  for (const CoordinateCase& a : kCoordinateCases) {
    const std::string t = a.text;
    for (const std::string& at : {"(" + t + "," + t + ")", "(" + t + ",100)", "(100," + t + ")"}) {
      body += "<wire from=\"" + at + "\" to=\"" + at + "\"/>\n<wire from=\"(0,0)\" to=\"" + at + "\"/>\n";
      for (const char* name : kNames) {
        body += "<comp lib=\"0\" loc=\"" + at + "\" name=\"" + name + "\">\n";
        for (const char* attribute : {"label", "text", "facing", "fanout", "pull", "select"}) {
          body += fixture::attribute(attribute, t);
        }
        body += fixture::attribute("select", "3");
        body += fixture::attribute("appear", "right") + fixture::attribute("facing", "west");
        body += "<a name=\"contents\">addr/data: " + t + " " + t + "\n";
      }
    }
  }
  return fixture::circuit("main", body);
}

// Signed overflow or an out-of-range write on any drawing path (wires, each
// catalogue kind, every attribute, pending figures, scrolled passes) when the
// limit numbers stand in every coordinate and value.
TEST(HostileCoordinates, EveryFigureAtEveryLimit) {
  fixture::CircuitFile file(everyFigureAtEveryLimit());
  fixture::RunResult run = fixture::run(file.path(), "main", "right,down,a,left,up");
  EXPECT_EQ(run.result, RunOutcome::Done);
  EXPECT_EQ(afterLoad(run, file.path()), "Found: \"main\"\n");
}

// Shapes at the limits recorded with wrapped or overflowing bounds, so that
// the SVG shows what the screen does not, or leaves out what it does.
TEST(HostileCoordinates, EveryFigureAtEveryLimitAsSvg) {
  SKIP_WITHOUT_SVG_TOOLS();
  fixture::CircuitFile file(everyFigureAtEveryLimit());
  for (const char* keys : {"", "right,down"}) {
    SCOPED_TRACE(keys);
    EXPECT_TRUE(svgcheck::runDrawsAsSvg(file.path(), "main", keys));
  }
}

// A scroll offset that stops, drifts or goes below 0 over 10,000 key waits,
// or state that piles up from pass to pass.
TEST(HostileKeys, TenThousandScrollSteps) {
  struct Case {
    const char* what;
    const char* first;
    const char* second;
    ScrollOffset offset;
  };
  const Case kCases[] = {
      {"rights and downs", "right", "down", {50000, 50000}},
      {"lefts and ups from 0", "left", "up", {0, 0}},
  };
  fixture::CircuitFile file(fixture::circuit("main", kWire10 + fixture::component("AND Gate", 200, 100)));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::string keys;
    for (int i = 0; i < 5000; ++i) keys += std::string(c.first) + "," + c.second + ",";
    keys.pop_back();
    fixture::RunResult run = fixture::run(file.path(), "main", keys.c_str());
    EXPECT_EQ(run.result, RunOutcome::Done);
    EXPECT_EQ(afterLoad(run, file.path()), "Found: \"main\"\n");
    EXPECT_EQ(run.viewer->state.schematic.view.scroll.x, c.offset.x);
    EXPECT_EQ(run.viewer->state.schematic.view.scroll.y, c.offset.y);
    EXPECT_EQ(isBlack(run, 50, 10), c.offset.x == 0);
  }
}

}  // namespace
