/*
 * Draws every circuit of one file into a picture of its own. A first pass over the file only
 * collects the circuit names, which are then made fit for file names and distinct; after that each
 * circuit gets a fresh run, and its screen is written to the path built from the pattern. Name,
 * safe name and position belong together by index, so both lists must keep the file's order. A
 * circuit that fails is counted and the rest are still drawn.
 */
#include "viewer/all_circuits.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "viewer/snapshot_target.h"
#include "viewer/viewer.h"

namespace {

bool isKept(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c >= 0x80;
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length a UTF-8 lead byte announces; 1 for anything else.
std::size_t announcedLength(unsigned char c) {
  if (c >= 0xF0 && c <= 0xF7) return 4;
  if (c >= 0xE0) return c <= 0xEF ? 3 : 1;
  return c >= 0xC0 ? 2 : 1;
}

// Where to cut `text` at most `limit` bytes long without splitting a character.
std::size_t characterBoundary(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  // Steps back at most three bytes to find the character's lead byte. With a limit of 10 and a
  // two-byte character at 9 and 10, start becomes 9, and 9 + 2 > 10 cuts at 9. Stray continuation
  // bytes without a lead are cut at the limit.
  std::size_t start = limit;
  while (start > 0 && limit - start < 3 && isContinuation(static_cast<unsigned char>(text[start]))) --start;
  const bool straddles = start < limit && start + announcedLength(static_cast<unsigned char>(text[start])) > limit;
  return straddles ? start : limit;
}

// The base name of the circuit file without ".circ".
std::string fileStem(const char* path) {
  const char* slash = std::strrchr(path, '/');
  std::string base = slash ? slash + 1 : path;
  constexpr std::string_view kExtension = ".circ";
  if (base.size() >= kExtension.size() && base.compare(base.size() - kExtension.size(), kExtension.size(), kExtension) == 0) {
    base.resize(base.size() - kExtension.size());
  }
  return base;
}

// A run as it starts for a circuit alone; the screen and frontend are kept.
void startFreshRun(ViewerState& state, const AllCircuitsRequest& request, const char* name, int position) {
  Surface* screen = state.schematic.screen;
  // Clears the scroll offset, current component and reach too, so nothing from the previous
  // circuit shifts or marks this one.
  state.schematic = {};
  state.schematic.screen = screen;
  state.requestedCircuit = name;
  state.requestedPosition = position;
  state.screenSize = request.screenSize;
  state.fitScreen = request.fitScreen;
  state.inCircuit = state.graphicsReady = state.readFailed = state.screenFailed = false;
  request.keys->next = 0;
}

// One circuit's run and picture; false, said on stderr, when it failed.
bool drawCircuit(ViewerState& state, const AllCircuitsRequest& request, const std::string& name,
                 const std::string& safe, int position) {
  std::FILE* const console = state.console;
  startFreshRun(state, request, name.c_str(), position);
  state.console = nullptr;  // no "Found" line: the picture's line says it
  const int result = runPasses(state);
  // Restored before any return below, since the next circuit and the picture's line use it.
  state.console = console;
  if (console) std::fflush(console);
  if (result != 0) return false;  // the passes have said why
  // startFreshRun cleared this flag, so it is set only if this run's passes got as far as the
  // graphics.
  if (!state.graphicsReady) {
    std::fprintf(stderr, "velvis: circuit %d \"%s\" is no longer in '%s'\n", position, name.c_str(),
                 request.fileName);
    return false;
  }
  const std::string path = picturePath(request.pattern, safe, position, request.fileName);
  if (snapshotWouldReplaceCircuit(path.c_str(), request.fileName)) {
    std::fprintf(stderr, "velvis: refusing to write the snapshot '%s' over the circuit file '%s'\n", path.c_str(),
                 request.fileName);
    return false;
  }
  char error[512];
  if (!writeSnapshot(*state.schematic.screen, path.c_str(), error, sizeof error)) {
    std::fprintf(stderr, "velvis: circuit %d \"%s\": %s\n", position, name.c_str(), error);
    return false;
  }
  if (console) std::fprintf(console, "%d\t%s\t%s\n", position, path.c_str(), name.c_str());
  return true;
}

}  // namespace

std::string safeName(std::string_view name) {
  std::string safe;
  for (const char c : name) safe += isKept(static_cast<unsigned char>(c)) ? c : '_';
  // Done before the cut, so the added underscore counts towards the limit. For example "../x"
  // becomes ".._x" and then "_.._x".
  if (safe.empty() || safe[0] == '.' || safe[0] == '-') safe.insert(0, "_");
  safe.resize(characterBoundary(safe, kSafeNameLimit));
  return safe;
}

std::vector<std::string> uniqueSafeNames(const std::vector<std::string>& names) {
  std::vector<std::string> safe;
  for (const std::string& name : names) safe.push_back(safeName(name));
  // A circuit keeps its own safe name where that is the first of its kind:
  // a repeat's number never takes it.
  std::set<std::string> taken(safe.begin(), safe.end());
  std::map<std::string, int> seen;
  for (std::string& each : safe) {
    // Names "a", "a", "a-2" give "a", "a-3", "a-2": the second "a" counts 2, finds "a-2" taken and
    // moves on to 3.
    int count = ++seen[each];
    if (count == 1) continue;
    while (taken.count(each + "-" + std::to_string(count)) != 0) ++count;
    each += "-" + std::to_string(count);
    taken.insert(each);
  }
  return safe;
}

bool checkPicturePattern(const char* pattern, std::string& problem) {
  bool namesEach = false;
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (*p != '%') continue;
    // Steps over the character after '%', so "%%n" is a percent sign and a plain n and does not
    // count as %n.
    ++p;
    if (*p == 'c' || *p == 'n') {
      namesEach = true;
    } else if (*p != 'f' && *p != '%') {
      problem = *p == '\0' ? "it ends in a lone '%'" : std::string("'%") + *p + "' means nothing";
      problem += "; use %c, %n, %f or %%";
      return false;
    }
  }
  if (!namesEach) problem = "it holds neither %c nor %n, so two pictures would share one path";
  return namesEach;
}

// Expects a pattern that checkPicturePattern accepted, because the character after '%' is consumed
// without a test for the end. With "%f-%n-%c.png", file "dir/cpu.circ", position 2 and safe name
// "adder" the path is "cpu-2-adder.png".
std::string picturePath(const char* pattern, const std::string& safe, int position, const char* circuitFile) {
  std::string path;
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (*p != '%') {
      path += *p;
      continue;
    }
    ++p;
    if (*p == 'c') path += safe;
    else if (*p == 'n') path += std::to_string(position);
    else if (*p == 'f') path += safeName(fileStem(circuitFile));
    else path += '%';
  }
  return path;
}

int runAllCircuits(ViewerState& state, const AllCircuitsRequest& request) {
  state.fileName = request.fileName;
  state.requestedCircuit = "";
  state.requestedPosition = 0;
  if (state.console) std::fprintf(state.console, "Load \"%s\"\n", state.fileName);
  std::vector<std::string> names;
  state.listedNames = &names;
  const PassOutcome listing = runDrawingPass(state);
  // Cleared at once, also ahead of the failure return: the list is local, and the drawing runs
  // must not add to it.
  state.listedNames = nullptr;
  if (listing != PassOutcome::Finished) {
    reportFileFailure(state, listing);
    return -2;
  }
  const std::vector<std::string> safe = uniqueSafeNames(names);
  int failures = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Positions count from 1, the index from 0.
    if (!drawCircuit(state, request, names[i], safe[i], static_cast<int>(i) + 1)) ++failures;
  }
  return failures > 0 ? 1 : 0;
}
