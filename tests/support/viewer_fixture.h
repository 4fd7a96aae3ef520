#pragma once

// Fixtures for tests of the viewer: circuit files written to temporary files,
// a whole run in-process with a key script, and a state that is already inside
// a selected circuit on a white screen, for feeding lines one at a time.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "graphics/surface.h"
#include "platform/headless_frontend.h"
#include "platform/keys.h"
#include "support/stored_line.h"
#include "viewer/dispatch.h"
#include "viewer/viewer.h"
#include "viewer/viewer_state.h"

namespace fixture {

// Keys from the script and Esc after it, as without a window; counts how
// often the screen was said to open and close.
class ScriptFrontend final : public Frontend {
 public:
  explicit ScriptFrontend(KeyScript& keys) : headless_(keys) {}
  bool open(const Surface&) override {
    ++opens;
    return true;
  }
  void present(const Surface&) override {}
  std::uint8_t readKeyCode() override { return headless_.readKeyCode(); }
  void close() override { ++closes; }
  int opens = 0;
  int closes = 0;

 private:
  HeadlessFrontend headless_;
};

// A circuit file in a temporary folder, removed when the object goes.
class CircuitFile {
 public:
  explicit CircuitFile(const std::string& contents, const char* name = "circuit.circ") {
    char folder[] = "/tmp/velvis-test-XXXXXX";
    folder_ = mkdtemp(folder);
    path_ = folder_ + "/" + name;
    write(contents);
  }
  ~CircuitFile() {
    std::remove(path_.c_str());
    rmdir(folder_.c_str());
  }
  CircuitFile(const CircuitFile&) = delete;
  CircuitFile& operator=(const CircuitFile&) = delete;

  void write(const std::string& contents) const {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out << contents;
  }
  const std::string& path() const { return path_; }
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  std::string path_;
};

// The lines of a circuit file around a body: header of `name`, body, end tag.
inline std::string circuit(const std::string& name, const std::string& body) {
  return "  <circuit name=\"" + name + "\">\n" + body + "  </circuit>\n";
}

inline std::string wire(int x1, int y1, int x2, int y2) {
  return "    <wire from=\"(" + std::to_string(x1) + "," + std::to_string(y1) + ")\" to=\"(" +
         std::to_string(x2) + "," + std::to_string(y2) + ")\"/>\n";
}

inline std::string component(const std::string& name, int x, int y) {
  return "    <comp lib=\"1\" loc=\"(" + std::to_string(x) + "," + std::to_string(y) + ")\" name=\"" + name +
         "\">\n";
}

inline std::string attribute(const std::string& name, const std::string& value) {
  return "      <a name=\"" + name + "\" val=\"" + value + "\"/>\n";
}

// Everything a run needs, on the heap (the read block is too big for the stack).
struct Viewer {
  Surface screen;
  ViewerState state;
  KeyScript keys;
  ScriptFrontend frontend{keys};
  StoredLine storedLine;  // where fed lines are held
  std::FILE* console = std::tmpfile();

  explicit Viewer(ScreenSize size = {}) {
    state.schematic.screen = &screen;
    state.frontend = &frontend;
    state.console = console;
    state.screenSize = size;
  }
  ~Viewer() { std::fclose(console); }
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  // Everything written to the console so far.
  std::string output() const {
    std::fflush(console);
    std::string text;
    std::rewind(console);
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, console)) > 0;) text.append(chunk, n);
    return text;
  }
};

struct RunResult {
  std::unique_ptr<Viewer> viewer;
  RunOutcome result;
};

// A whole run over the file, with the keys as `--keys` takes them ("" for none).
inline RunResult run(const std::string& path, const char* circuitName, const char* keyList = "",
                     ScreenSize size = {}) {
  auto viewer = std::make_unique<Viewer>(size);
  if (keyList[0] != '\0') {
    const char* bad = nullptr;
    std::size_t badLength = 0;
    EXPECT_TRUE(parseKeyList(keyList, viewer->keys, bad, badLength)) << keyList;
  }
  const char* arguments[2] = {path.c_str(), circuitName};
  int count = circuitName ? 2 : 1;
  RunOutcome result = runViewer(viewer->state, count, arguments);
  return {std::move(viewer), result};
}

// A state inside the selected circuit on an open, white screen, as right after
// the circuit's header line: lines can be fed to it one at a time. With a
// record, the screen records what is drawn from its opening on.
inline std::unique_ptr<Viewer> insideCircuit(ScreenSize size = {}, DrawingRecord* record = nullptr) {
  auto viewer = std::make_unique<Viewer>(size);
  viewer->screen.record = record;
  viewer->state.requestedCircuit = "main";
  startGraphics(viewer->state, "main");
  viewer->state.inCircuit = true;
  std::fflush(viewer->console);
  return viewer;
}

// Hands each line of `lines` to the classifier, as the scanner would.
inline LineOutcome feed(Viewer& viewer, const std::string& lines) {
  ViewerState& state = viewer.state;
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    state.line = setLine(viewer.storedLine, lines.data() + start, end - start);
    if (classifyLine(state) == LineOutcome::EndOfPass) return LineOutcome::EndOfPass;
    start = end + 1;
  }
  return LineOutcome::GoOn;
}

}  // namespace fixture
