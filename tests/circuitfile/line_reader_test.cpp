// Reading the circuit file as text lines: line ends, carriage returns, Ctrl-Z,
// NUL bytes, the 255-character split and the last line of the file.

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "circuitfile/line_reader.h"
#include "support/picture.h"
#include "support/viewer_fixture.h"
#include "support/search_paths.h"

namespace {

using namespace std::string_literals;

// Every line readLine hands out for `bytes`, as the text up to its first NUL.
std::vector<std::string> linesOf(const std::string& bytes) {
  auto reader = std::make_unique<FileReader>();
  LineBuffer line;
  std::FILE* stream = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::rewind(stream);
  startReading(*reader, stream);
  std::vector<std::string> lines;
  while (lines.size() < 1000000 && readLine(*reader, line)) {
    EXPECT_LE(line.length, 255);
    EXPECT_EQ(std::strlen(line.text), static_cast<std::size_t>(line.length));
    lines.emplace_back(line.text);
  }
  EXPECT_FALSE(readLine(*reader, line)) << "the end of the file stays the end";
  std::fclose(stream);
  return lines;
}

std::string run(char c, std::size_t count) { return std::string(count, c); }

// Line ends, carriage returns, Ctrl-Z, NUL and the split handled wrongly.
TEST(LineReader, TurnsBytesIntoLines) {
  onEverySearchPath([&] {
    const std::string hundred = run('a', 99) + "b";
    struct Case {
      const char* what;
      std::string bytes;
      std::vector<std::string> lines;
    };
    const Case kCases[] = {
        {"LF", "one\ntwo\n", {"one", "two"}},
        {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
        {"CR anywhere", "o\rne\r\r\ntwo\r", {"one", "two"}},
        {"CR only", hundred + "\r" + hundred + "\r" + hundred + "\r",
         {hundred + hundred + run('a', 55), run('a', 44) + "b"}},
        {"empty lines", "\n\nx\n", {"", "", "x"}},
        {"300 characters", run('x', 255) + run('y', 45) + "\n", {run('x', 255), run('y', 45)}},
        {"600 characters", run('x', 255) + run('y', 255) + run('z', 90) + "\n",
         {run('x', 255), run('y', 255), run('z', 90)}},
        {"255 and a newline", run('x', 255) + "\nnext\n", {run('x', 255), "", "next"}},
        {"254 and a newline", run('x', 254) + "\nnext\n", {run('x', 254), "next"}},
        {"255 and CR LF", run('x', 255) + "\r\nnext\n", {run('x', 255), "", "next"}},
        {"last line without newline", "one\ntwo", {"one", "two"}},
        {"last line of 255 without newline", "one\n" + run('x', 255), {"one", run('x', 255)}},
        {"last line of 256 without newline", run('x', 256), {run('x', 255), "x"}},
        {"Ctrl-Z mid-line", "one\ntw\x1Ao\nthree\n", {"one", "tw"}},
        {"Ctrl-Z at a line start", "one\n\x1Atwo\n", {"one"}},
        {"Ctrl-Z first", "\x1Aone\n", {}},
        {"NUL hides the rest", "ab\0cd\nef\n"s, {"ab", "ef"}},
        {"NUL first", "\0<wire\nef\n"s, {"", "ef"}},
        {"empty file", "", {}},
    };
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(linesOf(c.bytes), c.lines);
    }
  });
}

// Lines broken where the file is read in blocks, including a CR LF cut between blocks.
TEST(LineReader, LinesCrossingReadBlocksStayWhole) {
  onEverySearchPath([&] {
    std::string bytes;
    std::vector<std::string> lines;
    for (const char* end : {"\n", "\r\n"}) {
      SCOPED_TRACE(end[0] == '\r' ? "CR LF" : "LF");
      bytes.clear();
      lines.clear();
      while (bytes.size() < 200000) {
        std::string line = "line " + std::to_string(lines.size()) + " " + run('=', lines.size() % 250);
        line.resize(std::min<std::size_t>(line.size(), 254));
        lines.push_back(line);
        bytes += line + end;
      }
      EXPECT_EQ(linesOf(bytes), lines);
    }
  });
}

struct LineAt {
  std::string text;
  bool known;
  std::uint64_t offset;
};

// Every line of `bytes` from `offset` on, with where the reader says it stands.
std::vector<LineAt> linesAt(const std::string& bytes, std::uint64_t offset) {
  auto reader = std::make_unique<FileReader>();
  std::FILE* stream = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fseek(stream, static_cast<long>(offset), SEEK_SET);
  startReading(*reader, stream, offset);
  std::vector<LineAt> lines;
  for (LineBuffer line; readLine(*reader, line);) {
    LineAt at{std::string(line.text, static_cast<std::size_t>(line.length)), false, 0};
    at.known = fileOffsetAt(*reader, line.origin, at.offset);
    lines.push_back(at);
  }
  std::fclose(stream);
  return lines;
}

// A file offset that is not where the line's bytes stand, or from which a
// reader hands out other lines than a reader from the start: the passes of
// one circuit of a listing start there.
TEST(LineReader, FileOffsetsLeadBackToTheirLines) {
  std::mt19937 random(2026);
  for (const char* shape : {"LF", "CR LF", "NUL", "a lone CR"}) {
    SCOPED_TRACE(shape);
    std::string bytes;
    while (bytes.size() < 300000) {
      std::string line = "<wire " + run('x', random() % 600) + "/>";
      if (std::string(shape) == "NUL" && random() % 50 == 0) line[3] = '\0';
      bytes += line + (std::string(shape) == "CR LF" ? "\r\n" : "\n");
      if (std::string(shape) == "a lone CR" && bytes.size() > 100000 && bytes.size() < 101000) bytes += "ab\rc\n";
    }
    const std::vector<LineAt> lines = linesAt(bytes, 0);
    std::size_t known = 0;
    for (std::size_t i = 0; i < lines.size(); i += 97) {
      if (!lines[i].known) continue;
      ++known;
      ASSERT_EQ(bytes.substr(lines[i].offset, lines[i].text.size()), lines[i].text) << "line " << i;
      const std::vector<LineAt> from = linesAt(bytes, lines[i].offset);
      ASSERT_EQ(from.size(), lines.size() - i) << "line " << i;
      for (std::size_t j = 0; j < from.size(); j += 31) ASSERT_EQ(from[j].text, lines[i + j].text) << "line " << i + j;
    }
    EXPECT_GT(known, lines.size() / 97 / 2);
  }
}

// The lines a text-mode read of `bytes` gives, cut into pieces of 255, each
// up to its first NUL.
std::vector<std::string> plainLinesOf(const std::string& bytes) {
  std::string text;
  for (char c : bytes) {
    if (c == '\x1A') break;
    if (c != '\r') text += c;
  }
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t newline = text.find('\n', at);
    const std::size_t lineEnd = newline == std::string::npos ? text.size() : newline;
    const std::size_t length = std::min<std::size_t>(lineEnd - at, 255);
    std::string piece = text.substr(at, length);
    at += length;
    if (at == newline && length < 255) ++at;
    lines.push_back(piece.substr(0, piece.find('\0')));
  }
  return lines;
}

// CR LF lines read in place wrongly: a CR counted as a character at the
// 255 cut, a CR LF pair cut by a read block, a lone CR or a CR at the end of
// a block taken for a line end, a block with NUL or Ctrl-Z read in place.
TEST(LineReader, CrLfLinesReadInPlaceAsTextModeReadsThem) {
  onEverySearchPath([&] {
    std::mt19937 random(1812);
    const std::vector<std::string> parts = {"\r\n", "\r\n", "\r\n", "\n", "\r", "x", "<a>", std::string(1, '\0'),
                                            run('w', 253), run('w', 254), run('w', 255), run('w', 256), run('v', 40)};
    for (int file = 0; file < 12; ++file) {
      std::string bytes;
      const std::size_t size = 1000 + random() % (3 * kBlockSize);
      while (bytes.size() < size) bytes += parts[random() % (file % 3 == 0 ? parts.size() : 4)];
      if (file % 4 == 3) bytes.insert(random() % bytes.size(), "\x1A");
      SCOPED_TRACE("file " + std::to_string(file) + ", " + std::to_string(bytes.size()) + " bytes");
      EXPECT_EQ(linesOf(bytes), plainLinesOf(bytes));
    }
    for (std::size_t length : {253, 254, 255, 256, 509, 510, 511}) {
      const std::string bytes = run('y', length) + "\r\n" + run('z', 10) + "\r\n";
      SCOPED_TRACE(length);
      EXPECT_EQ(linesOf(bytes), plainLinesOf(bytes));
    }
  });
}

const std::string kCircuitBody = fixture::wire(10, 10, 100, 10) + fixture::wire(50, 10, 50, 80) +
                                 fixture::component("AND Gate", 200, 100) + fixture::attribute("label", "x") +
                                 fixture::wire(50, 80, 300, 80);
const std::string kFile = "<project>\n  <circuit name=\"other\">\n" + fixture::wire(1, 1, 9, 1) +
                          "  </circuit>\n" + fixture::circuit("main", kCircuitBody) + "</project>\n";

std::string withCrLf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? "\r\n" : std::string(1, c);
  return out;
}

// CR LF files drawn or listed differently from LF files.
TEST(LineReaderRun, CrLfAndLfGiveTheSamePictureAndListing) {
  onEverySearchPath([&] {
    fixture::CircuitFile file(kFile);
    fixture::RunResult lfDrawn = fixture::run(file.path(), "main", "right");
    fixture::RunResult lfListed = fixture::run(file.path(), nullptr);
    file.write(withCrLf(kFile));
    fixture::RunResult crlfDrawn = fixture::run(file.path(), "main", "right");
    fixture::RunResult crlfListed = fixture::run(file.path(), nullptr);

    EXPECT_TRUE(picture::samePixels(lfDrawn.viewer->screen, crlfDrawn.viewer->screen));
    EXPECT_EQ(picture::pixel(lfDrawn.viewer->screen, 100, 80), 0) << "the LF picture has the wires";
    EXPECT_EQ(crlfListed.viewer->output(), lfListed.viewer->output());
    EXPECT_EQ(lfListed.viewer->output(),
              "Load \"" + file.path() + "\"\n  <circuit name=\"other\">\n  <circuit name=\"main\">\n");
  });
}

// A file of CR-only line ends read as separate lines instead of one long line.
TEST(LineReaderRun, CrOnlyFileIsOneLongLine) {
  fixture::CircuitFile file("<circuit name=\"a\">\r<circuit name=\"b\">\r</circuit>\r");
  fixture::RunResult run = fixture::run(file.path(), nullptr);
  EXPECT_EQ(run.viewer->output(),
            "Load \"" + file.path() + "\"\n<circuit name=\"a\"><circuit name=\"b\"></circuit>\n");
}

// Split pieces not classified on their own, or a marker found across the cut.
TEST(LineReaderRun, LongLinesAreHandledIn255CharacterPieces) {
  onEverySearchPath([&] {
    const std::string first = "<wire from=\"(10,10)\" to=\"(100,10)\"/>";
    const std::string second = "<wire from=\"(10,50)\" to=\"(100,50)\"/>";
    struct Case {
      const char* what;
      std::string line;
      bool firstDrawn, secondDrawn;
    };
    const Case kCases[] = {
        {"a wire in each piece", first + run(' ', 255 - first.size()) + second, true, true},
        {"<wire cut by the split", run(' ', 252) + second, false, false},
        {" from= cut by the split", run(' ', 200) + "<wire" + run(' ', 48) + second.substr(5), false, false},
        {"to=(100 cut before its comma", run(' ', 255 - (first.find("(100,") + 4)) + first, false, false},
    };
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.what);
      fixture::CircuitFile file(fixture::circuit("main", c.line + "\n"));
      fixture::RunResult run = fixture::run(file.path(), "main");
      const Surface& screen = run.viewer->screen;
      EXPECT_EQ(picture::pixel(screen, 50, 10) == 0, c.firstDrawn);
      EXPECT_EQ(picture::pixel(screen, 50, 50) == 0, c.secondDrawn);
      EXPECT_EQ(picture::countOf(screen, 0), 91 * (c.firstDrawn + c.secondDrawn));
    }
  });
}

// Lines after a Ctrl-Z read on a later pass, or the Ctrl-Z line dropped.
TEST(LineReaderRun, CtrlZEndsTheFileForEveryPass) {
  onEverySearchPath([&] {
    fixture::CircuitFile file(fixture::circuit(
        "main", fixture::wire(10, 10, 100, 10) + "    <wire from=\"(10,30)\" to=\"(100,30)\"/>\x1A\n" +
                    fixture::wire(10, 50, 100, 50)));
    fixture::RunResult run = fixture::run(file.path(), "main", "space,space");
    const Surface& screen = run.viewer->screen;
    EXPECT_EQ(picture::pixel(screen, 50, 10), 0);
    EXPECT_EQ(picture::pixel(screen, 50, 30), 0);
    EXPECT_EQ(picture::pixel(screen, 50, 50), 15);
    EXPECT_EQ(run.viewer->keys.next, 2u) << "every pass still waits for a key";

    file.write("<circuit name=\"a\">\n\x1A<circuit name=\"b\">\n");
    fixture::RunResult listed = fixture::run(file.path(), nullptr);
    EXPECT_EQ(listed.viewer->output(), "Load \"" + file.path() + "\"\n<circuit name=\"a\">\n");
  });
}

// A NUL byte that does not hide the rest of its line from the markers and fields.
TEST(LineReaderRun, NulByteHidesTheRestOfItsLine) {
  onEverySearchPath([&] {
    fixture::CircuitFile file(fixture::circuit(
        "main", "    <wire from=\"(10,10)\"\0 to=\"(100,10)\"/>\n    \0<wire from=\"(10,30)\" to=\"(100,30)\"/>\n"s +
                    fixture::wire(10, 50, 100, 50)));
    fixture::RunResult run = fixture::run(file.path(), "main");
    EXPECT_TRUE(picture::outsideIs(run.viewer->screen, 10, 50, 91, 1, 15));
    EXPECT_EQ(picture::pixel(run.viewer->screen, 50, 50), 0);

    file.write("<circuit name=\"a\">\0 and more\n"s);
    fixture::RunResult listed = fixture::run(file.path(), nullptr);
    EXPECT_EQ(listed.viewer->output(), "Load \"" + file.path() + "\"\n<circuit name=\"a\">\n");
  });
}

// The last line dropped when the file does not end with a newline.
TEST(LineReaderRun, LastLineWithoutNewlineIsHandled) {
  fixture::CircuitFile file("<circuit name=\"main\">\n    <wire from=\"(10,10)\" to=\"(100,10)\"/>");
  fixture::RunResult run = fixture::run(file.path(), "main");
  EXPECT_EQ(picture::pixel(run.viewer->screen, 50, 10), 0);

  file.write("<circuit name=\"a\">\n<circuit name=\"b\">");
  fixture::RunResult listed = fixture::run(file.path(), nullptr);
  EXPECT_EQ(listed.viewer->output(), "Load \"" + file.path() + "\"\n<circuit name=\"a\">\n<circuit name=\"b\">\n");
}

// An empty file that hangs, fails, or opens graphics.
TEST(LineReaderRun, EmptyFileEndsTheRunAtOnce) {
  fixture::CircuitFile file("");
  for (const char* circuitName : {static_cast<const char*>(nullptr), "main"}) {
    fixture::RunResult run = fixture::run(file.path(), circuitName);
    EXPECT_EQ(run.result, RunOutcome::Done);
    EXPECT_EQ(run.viewer->output(), "Load \"" + file.path() + "\"\n");
    EXPECT_FALSE(run.viewer->state.graphicsReady);
  }
}

}  // namespace
