// Until the selected circuit begins, the reader passes over the lines that
// cannot be circuit headers without handing them out. Listing a file shows
// every line it does hand out as a header: the listing must be exactly what a
// plain line-by-line read of the file finds, wherever the headers stand
// against the read blocks, the 255-character pieces, NULs and line ends.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "circuitfile/line_reader.h"
#include "support/viewer_fixture.h"
#include "support/search_paths.h"

namespace {

using namespace std::string_literals;

constexpr std::size_t kPiece = 255;

// The listing a line-by-line read gives: text-mode bytes (CR dropped, Ctrl-Z
// ends the file), lines cut into pieces of 255, each piece's text up to its
// first NUL, and every text that holds "<circuit" printed.
std::string listingOf(const std::string& bytes) {
  std::string text;
  for (char c : bytes) {
    if (c == '\x1A') break;
    if (c != '\r') text += c;
  }
  std::string listing;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t newline = text.find('\n', at);
    const std::size_t lineEnd = newline == std::string::npos ? text.size() : newline;
    std::size_t length = std::min(lineEnd - at, kPiece);
    std::string piece = text.substr(at, length);
    at += length;
    if (at == newline && length < kPiece) ++at;  // the newline ends this piece
    piece = piece.substr(0, piece.find('\0'));
    if (piece.find("<circuit") != std::string::npos) listing += piece + "\n";
  }
  return listing;
}

std::string listed(const std::string& bytes) {
  fixture::CircuitFile file(bytes);
  fixture::RunResult run = fixture::run(file.path(), nullptr);
  const std::string load = "Load \"" + file.path() + "\"\n";
  const std::string output = run.viewer->output();
  EXPECT_EQ(output.substr(0, load.size()), load);
  return output.substr(std::min(load.size(), output.size()));
}

std::string header(int n) { return "  <circuit name=\"c" + std::to_string(n) + "\">"; }

// A header placed so that its marker starts at `offset` of the file, the
// bytes before it filled with lines of `lineLength` characters.
std::string headerAt(std::size_t offset, std::size_t lineLength, const std::string& line = header(1)) {
  std::string bytes;
  while (bytes.size() + lineLength + 1 + 2 <= offset) bytes += std::string(lineLength, 'x') + "\n";
  bytes += std::string(offset - bytes.size() - 2, 'y');  // the header's "  " ends at the offset
  return bytes + line + "\nafter\n" + line + "\n";
}

// Headers at the edges of the read block, of pieces and of the file.
TEST(HeaderSearch, ListsTheSameHeadersAsALineByLineRead) {
  onEverySearchPath([&] {
    std::vector<std::pair<std::string, std::string>> cases = {
        {"first line", header(1) + "\n"},
        {"last line without newline", "x\n" + header(2)},
        {"marker cut at the end of the file", "x\n  <circ"},
        {"only a bracket at the end", "x\n<"},
        {"NUL before the marker", "x\0" + header(3) + "\n"s},
        {"NUL inside the marker", "  <circ\0uit\n"s},
        {"CR inside the marker", "  <circ\ruit name=\"a\">\r\n"},
        {"Ctrl-Z before a header", "x\n\x1A" + header(4) + "\n"},
        {"marker across a piece", std::string(250, 'a') + "<circuit name=\"x\">\n"},
        {"marker ending a piece", std::string(247, 'a') + "<circuit" + "b\n"},
        {"marker starting a piece", std::string(255, 'a') + "<circuit\n"},
        {"two pieces, header in the second", std::string(300, 'a') + header(5) + "\n"},
        {"exactly 255 then a header", std::string(255, 'a') + "\n" + header(6) + "\n"},
    };
    const std::size_t kBlock = kBlockSize;
    for (std::size_t offset : {kBlock - 20, kBlock - 9, kBlock - 8, kBlock - 7, kBlock - 1, kBlock, kBlock + 1,
                               2 * kBlock - 3}) {
      for (std::size_t lineLength : {std::size_t{40}, std::size_t{254}, std::size_t{255}, std::size_t{1000}}) {
        cases.push_back({"offset " + std::to_string(offset) + ", lines of " + std::to_string(lineLength),
                         headerAt(offset, lineLength)});
      }
    }
    // A stretch without a newline is searched once, not once a piece: the
    // headers within and after it must still be listed as a plain read does.
    cases.push_back({"stretches without newlines", [] {
                       std::string stretch;
                       while (stretch.size() < 2 * kBlockSize + 100) stretch += "<aaaaaat";
                       return stretch + "<circuit name=\"in\">" + stretch + "\n" + header(7) + "\n" + stretch +
                              "<circuit";
                     }()});
    cases.push_back({"CR LF file across blocks", [] {
                       std::string bytes;
                       for (int i = 0; bytes.size() < 3 * kBlockSize; ++i) bytes += header(i) + "\r\n" + "  x\r\n";
                       return bytes;
                     }()});
    for (const auto& [what, bytes] : cases) {
      SCOPED_TRACE(what);
      EXPECT_EQ(listed(bytes), listingOf(bytes));
    }
  });
}

// Random files made of marker pieces, line ends, NULs, CRs and long runs.
TEST(HeaderSearch, RandomFilesListAsALineByLineRead) {
  onEverySearchPath([&] {
    std::mt19937 random(20261222);
    const std::vector<std::string> parts = {"<circuit name=\"a\">", "<circ", "uit", "<", "c", "\n", "\r\n", "\r",
                                            std::string(1, '\0'), "  ", "<comp>", std::string(200, 'w'),
                                            std::string(3000, 'v')};
    for (int file = 0; file < 24; ++file) {
      std::string bytes;
      const std::size_t size = 1000 + random() % (3 * kBlockSize);
      while (bytes.size() < size) bytes += parts[random() % parts.size()];
      if (file % 8 == 7) bytes.insert(random() % bytes.size(), "\x1A");
      SCOPED_TRACE("file " + std::to_string(file) + ", " + std::to_string(bytes.size()) + " bytes");
      EXPECT_EQ(listed(bytes), listingOf(bytes));
    }
  });
}

}  // namespace
