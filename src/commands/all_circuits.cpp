#include "commands/all_circuits.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include <sys/stat.h>

#include "circuitfile/fields.h"
#include "commands/classic_screens.h"
#include "commands/picture_links.h"
#include "model/model_reader.h"
#include "circuitfile/line_markers.h"
#include "circuitfile/line_reader.h"
#include "platform/output_file.h"
#include "viewer/dispatch.h"
#include "viewer/screen_fit.h"
#include "commands/snapshot_target.h"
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
  std::size_t start = limit;
  while (start > 0 && limit - start < 3 && isContinuation(static_cast<unsigned char>(text[start]))) --start;
  const bool straddles = start < limit && start + announcedLength(static_cast<unsigned char>(text[start])) > limit;
  return straddles ? start : limit;
}

std::string numbered(const std::string& safe, int number) { return safe + "-" + std::to_string(number); }

// Whether %c is in the pattern (not "%%c").
bool holdsCircuitName(const char* pattern) {
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (*p == '%' && *++p == 'c') return true;
    if (*p == '\0') return false;
  }
  return false;
}

// The base name of the circuit file without ".circ".
std::string fileStem(const char* path) {
  const char* slash = std::strrchr(path, '/');
  std::string base = slash ? slash + 1 : path;
  constexpr std::string_view kExtension = ".circ";
  if (std::string_view(base).ends_with(kExtension)) base.resize(base.size() - kExtension.size());
  return base;
}

// The folder that the pattern fixes for every picture: up to the last '/'
// before its first %c or %n, "." without one.
std::string fixedFolderOf(const char* pattern, const char* circuitFile) {
  std::string fixed;
  for (const char* p = pattern; *p != '\0' && !(p[0] == '%' && (p[1] == 'c' || p[1] == 'n')); ++p) {
    if (*p != '%') fixed += *p;
    else if (*++p == 'f') fixed += safeName(fileStem(circuitFile));
    else fixed += '%';
  }
  const std::size_t slash = fixed.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : fixed.substr(0, slash);
}

// Whether some picture would be written to the file that standard output is
// open on. The listing pass that tells is made only when standard output is
// a regular file of the file system that holds the pictures' folder, and
// never over a pipe, which the run itself must read.
bool picturesTakeStandardOutput(ViewerState& state, const AllCircuitsRequest& request) {
  struct stat output = {}, folder = {}, circuits = {};
  if (fstat(1, &output) != 0 || !S_ISREG(output.st_mode)) return false;
  if (!state.openCircuit && (stat(request.fileName, &circuits) != 0 || !S_ISREG(circuits.st_mode))) return false;
  if (stat(fixedFolderOf(request.pattern, request.fileName).c_str(), &folder) != 0) return false;
  if (folder.st_dev != output.st_dev) return false;
  std::vector<std::string> names;
  state.fileName = request.fileName;
  state.requestedCircuit = "";
  state.requestedPosition = 0;
  state.listedNames = &names;
  const PassOutcome listing = runDrawingPass(state);
  state.listedNames = nullptr;
  if (listing != PassOutcome::Finished) return false;  // the run says why
  PictureNames pictures = {request.pattern, request.fileName, {}, {}, {}};
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (namesStandardOutput(takePictureName(pictures, names[i], static_cast<int>(i) + 1).path.c_str())) return true;
  }
  return false;
}

// A run as it starts for a circuit alone; the screen and frontend are kept.
void startFreshRun(ViewerState& state, const AllCircuitsRequest& request, const char* name, int position) {
  startCircuitRun(state, {name, position, request.screenSize, request.fitScreen, nullptr});
  request.keys->next = 0;
}

// The screen records what it draws for a picture written as SVG, and only then
// (a pattern such as '%c' may give both kinds).
void recordForPath(Surface& screen, const AllCircuitsRequest& request, const std::string& path) {
  screen.record = snapshotFormatOf(path.c_str()) == SnapshotFormat::Svg ? request.record : nullptr;
}

// The links of the picture of the circuit at `position`: each instance of a
// circuit to that circuit's picture, by a path relative to this one's.
std::vector<SvgLink> pictureLinks(const PictureLinking* linking, int position, ScrollOffset origin) {
  const std::size_t index = static_cast<std::size_t>(position) - 1;
  if (linking == nullptr || !linking->model || index >= linking->paths.size()) return {};
  const ModelFile& model = *linking->model;
  std::unordered_map<std::string, std::string> pathOfCircuit;  // the first circuit of each name
  for (std::size_t i = 0; i < model.circuits.size() && i < linking->paths.size(); ++i) {
    pathOfCircuit.try_emplace(model.circuits[i].name, linking->paths[i]);
  }
  Drawing placed;
  placed.links = classicCircuitLinks(model, index);
  return classicSvgLinks(placed.links, origin, linkAddresses(placed, pathOfCircuit, linking->paths[index]));
}

// The picture on the state's screen, and its line for standard output.
bool writePicture(const ViewerState& state, const AllCircuitsRequest& request, const std::string& name,
                  const std::string& path, int position, std::string& line) {
  const Surface& screen = *state.schematic.screen;
  if (const ScreenSink* sink = request.sink) {
    if (!sink->take(sink->closure, screen, state.schematic.view.scroll, name, position)) return false;
    line = std::to_string(position) + "\t" + lineField(sink->path) + "\t" + lineField(name) + "\n";
    return true;
  }
  if (refuseSnapshotOverCircuit(path.c_str(), request.fileName)) return false;
  char error[512];
  const std::vector<SvgLink> links =
      screen.record ? pictureLinks(request.linking, position, state.schematic.view.scroll) : std::vector<SvgLink>();
  const bool written = screen.record ? writeSnapshotAs(screen, *screen.record, name.c_str(), path.c_str(), error,
                                                       sizeof error, links)
                                     : writeSnapshot(screen, path.c_str(), error, sizeof error);
  if (!written) {
    std::fprintf(stderr, "velvis: circuit %d \"%s\": %s\n", position, name.c_str(), error);
    return false;
  }
  line = std::to_string(position) + "\t" + lineField(path) + "\t" + lineField(name) + "\n";
  return true;
}


// One circuit's run and picture, and its line for standard output; false,
// said on stderr, when it failed.
bool drawCircuit(ViewerState& state, const AllCircuitsRequest& request, const std::string& name,
                 const std::string& path, int position, std::string& line) {
  std::FILE* const console = state.console;
  startFreshRun(state, request, name.c_str(), position);
  recordForPath(*state.schematic.screen, request, path);
  state.console = nullptr;  // no "Found" line: the picture's line says it
  const RunOutcome result = runPasses(state);
  state.console = console;
  if (console) std::fflush(console);
  if (result != RunOutcome::Done) return false;  // the passes have said why
  if (!state.graphicsReady) {
    std::fprintf(stderr, "velvis: circuit %d \"%s\" is no longer in '%s'\n", position, name.c_str(),
                 request.fileName);
    return false;
  }
  return writePicture(state, request, name, path, position, line);
}


struct ListedCircuit {
  std::string name;
  std::string path;  // of its picture
  bool ownRun;  // its lines are also another circuit's: it gets a run of its own
};

// The one pass over the file for all circuits: the circuit being drawn, if any.
struct SharedPass {
  ViewerState& state;
  const AllCircuitsRequest& request;
  Surface& shown;         // the screen of every picture
  std::FILE* console;     // for the picture lines; the state's is null meanwhile
  std::map<int, std::string> lines;  // of the pictures written, by position
  std::vector<ListedCircuit> circuits;
  PictureNames names;
  std::size_t current = 0;  // the circuit being drawn, while the state is inside one
  int failures = 0;
  bool drawing = false;  // inside a circuit, its screen open
};

// The name of a header line, the line left as it was; false without one.
bool headerName(LineBuffer& line, std::string& name) {
  const int length = line.length;
  const char* value = readValue(line, kNameField);
  if (!value) return false;
  name = value;
  const int end = static_cast<int>(value - line.text) + static_cast<int>(name.size());
  if (end < length) line.text[end] = '"';  // where readValue ended the value
  line.length = length;
  return true;
}

void listCircuit(SharedPass& pass, const std::string& name, bool ownRun) {
  const int position = static_cast<int>(pass.circuits.size()) + 1;
  pass.circuits.push_back({name, takePictureName(pass.names, name, position).path, ownRun});
}

// The header of the next circuit, met outside any: its run would start here,
// with the state a run starts with.
void beginCircuit(SharedPass& pass, const std::string& name) {
  ViewerState& state = pass.state;
  listCircuit(pass, name, false);
  pass.current = pass.circuits.size() - 1;
  startCircuitRun(state, {pass.circuits.back().name.c_str(), 0, pass.request.screenSize, pass.request.fitScreen,
                          &pass.shown});
  state.inCircuit = true;  // its header is the line just read
  recordForPath(pass.shown, pass.request, pass.circuits.back().path);
  pass.drawing = pass.request.fitScreen ? openMeasuringScreen(state, measuringScreen())
                                        : startGraphics(state, state.requestedCircuit);
  if (!pass.drawing && pass.request.fitScreen) {
    std::fprintf(stderr, "velvis: cannot make the screen that measures the circuit: out of memory\n");
  }
}

void endCircuit(SharedPass& pass) {
  ViewerState& state = pass.state;
  state.inCircuit = false;
  const ListedCircuit& circuit = pass.circuits[pass.current];
  const int position = static_cast<int>(pass.current) + 1;
  state.requestedCircuit = circuit.name.c_str();  // the list may have grown since the circuit began
  bool written = pass.drawing;
  if (written && pass.request.fitScreen) {
    written = showFittedPicture(state, circuit.name.c_str(), measuringScreen(), pass.shown) == FitOutcome::Fitted;
  }
  if (written) written = writePicture(state, pass.request, circuit.name, circuit.path, position, pass.lines[position]);
  if (!written) ++pass.failures;
  pass.drawing = false;
}

// One line: outside a circuit only headers count, inside every line is drawn
// as the circuit's run draws it, and a header there is noted first.
void takeLine(SharedPass& pass) {
  ViewerState& state = pass.state;
  std::string name;
  if (!state.inCircuit) {
    if (holdsCircuitHeader(state.line) && headerName(state.line, name)) beginCircuit(pass, name);
    return;
  }
  if (holdsCircuitHeader(state.line) && headerName(state.line, name)) listCircuit(pass, name, true);
  if (!pass.drawing) {  // its screen could not be made: only its end matters
    const unsigned markers = findMarkers(state.line);
    if ((markers & (kWireBit | kComponentBit | kAttributeBit)) == 0 && (markers & kEndCircuitBit) != 0) {
      endCircuit(pass);
    }
    return;
  }
  if (classifyLine(state) == LineOutcome::EndOfPass) endCircuit(pass);
}

RunOutcome runSharedPass(ViewerState& state, const AllCircuitsRequest& request) {
  const PictureNames names = {request.pattern, request.fileName, {}, {}, {}};
  SharedPass pass{state, request, *state.schematic.screen, state.console, {}, {}, names, 0, 0, false};
  errno = 0;
  std::FILE* stream = openCircuitStream(state);
  if (!stream) {
    state.fileError = errno;
    reportFileFailure(state, PassOutcome::CannotOpen);
    return RunOutcome::FileUnreadable;
  }
  state.inCircuit = false;
  state.console = nullptr;  // no "Found" lines
  startReading(state.reader, stream);
  for (;;) {
    if (!state.inCircuit) skipLinesWithout(state.reader, kCircuitMarker, sizeof kCircuitMarker - 1);
    if (!readLine(state.reader, state.line)) break;
    takeLine(pass);
  }
  if (state.inCircuit) endCircuit(pass);  // the file ended inside it, as its run's pass does
  std::fclose(stream);
  state.console = pass.console;
  if (state.reader.failed) {
    state.fileError = state.reader.error;
    reportFileFailure(state, PassOutcome::ReadFailed);
    return RunOutcome::FileUnreadable;
  }
  for (std::size_t i = 0; i < pass.circuits.size(); ++i) {
    const ListedCircuit& circuit = pass.circuits[i];
    const int position = static_cast<int>(i) + 1;
    if (circuit.ownRun && !drawCircuit(state, request, circuit.name, circuit.path, position, pass.lines[position])) {
      ++pass.failures;
    }
  }
  // In file order, also where a circuit had a run of its own after the pass.
  for (const auto& [position, line] : pass.lines) {
    if (state.console) std::fputs(line.c_str(), state.console);
  }
  return pass.failures > 0 ? RunOutcome::PictureFailed : RunOutcome::Done;
}

RunOutcome runEachOnItsOwn(ViewerState& state, const AllCircuitsRequest& request) {
  std::vector<std::string> names;
  state.listedNames = &names;
  const PassOutcome listing = runDrawingPass(state);
  state.listedNames = nullptr;
  if (listing != PassOutcome::Finished) {
    reportFileFailure(state, listing);
    return RunOutcome::FileUnreadable;
  }
  PictureNames pictures = {request.pattern, request.fileName, {}, {}, {}};
  int failures = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int position = static_cast<int>(i) + 1;
    const std::string path = takePictureName(pictures, names[i], position).path;
    std::string line;
    if (!drawCircuit(state, request, names[i], path, position, line)) ++failures;
    if (state.console) std::fputs(line.c_str(), state.console);
  }
  return failures > 0 ? RunOutcome::PictureFailed : RunOutcome::Done;
}

}  // namespace

std::string safeName(std::string_view name) {
  std::string safe;
  for (const char c : name) safe += isKept(static_cast<unsigned char>(c)) ? c : '_';
  if (safe.empty() || safe[0] == '.' || safe[0] == '-') safe.insert(0, "_");
  safe.resize(characterBoundary(safe, kSafeNameLimit));
  return safe;
}

PictureName takePictureName(PictureNames& names, const std::string& name, int position) {
  const std::string base = safeName(name);
  PictureName picture = {base, picturePath(names.pattern, base, position, names.circuitFile)};
  // Without %c a path hangs on the position alone, and no two positions give one path.
  const bool pathFollowsName = holdsCircuitName(names.pattern);
  const auto pathIsFree = [&] { return !pathFollowsName || names.paths.count(picture.path) == 0; };
  if (names.safeNames.count(base) != 0 || !pathIsFree()) {
    int& next = names.nextNumber.try_emplace(base, 2).first->second;
    while (names.safeNames.count(numbered(base, next)) != 0) ++next;
    // A path taken skips a number for this circuit only: another position gives another path.
    for (int number = next;; ++number) {
      picture.safe = numbered(base, number);
      if (names.safeNames.count(picture.safe) != 0) continue;
      picture.path = picturePath(names.pattern, picture.safe, position, names.circuitFile);
      if (pathIsFree()) break;
    }
  }
  names.safeNames.insert(picture.safe);
  names.paths.insert(picture.path);
  return picture;
}

std::vector<std::string> uniqueSafeNames(const std::vector<std::string>& names) {
  PictureNames taken = {"%c", "", {}, {}, {}};
  std::vector<std::string> safe;
  for (const std::string& name : names) safe.push_back(takePictureName(taken, name, 0).safe);
  return safe;
}

std::string lineField(std::string_view text) {
  std::string field;
  for (const char c : text) {
    if (c == '\t') field += "\\t";
    else if (c == '\n') field += "\\n";
    else if (c == '\\') field += "\\\\";
    else field += c;
  }
  return field;
}

bool checkPicturePattern(const char* pattern, std::string& problem) {
  bool namesEach = false;
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (*p != '%') continue;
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

bool pictureFolderIsThere(const char* pattern, const char* circuitFile) {
  const std::string folder = fixedFolderOf(pattern, circuitFile);
  if (folder == ".") return true;
  struct stat info = {};
  const int reason = stat(folder.c_str(), &info) != 0 ? errno : S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
  if (reason == 0) return true;
  std::fprintf(stderr, "velvis: cannot write the pictures in '%s': %s\n", folder.c_str(), std::strerror(reason));
  return false;
}

namespace {

constexpr off_t kMostBytesLinked = off_t{32} << 20;

// The file read as XML, and the path of each circuit's picture from a
// listing pass, as the run will name them. Nothing from a file that is not
// regular: the run itself must read it.
void prepareLinking(ViewerState& state, const AllCircuitsRequest& request, PictureLinking& linking) {
  linking = PictureLinking{};
  struct stat info = {};
  if (stat(request.fileName, &info) != 0 || !S_ISREG(info.st_mode)) return;
  // FIXME: the links come from the whole file read as XML, which the classic
  // run never holds; past this size they would cost more memory than the
  // pictures. The screen could note each instance as it draws it instead.
  if (info.st_size > kMostBytesLinked) return;
  std::vector<std::string> names;
  if (!listCircuitNames(state, names)) return;  // the run says why
  PictureNames pictures = {request.pattern, request.fileName, {}, {}, {}};
  for (std::size_t i = 0; i < names.size(); ++i) {
    linking.paths.push_back(takePictureName(pictures, names[i], static_cast<int>(i) + 1).path);
  }
  auto model = std::make_unique<ModelFile>();
  ModelRequest read;
  read.detail = ModelDetail::AllCircuits;
  int fileErrno = 0;
  if (readModelFromFile(request.fileName, read, *model, fileErrno) != ModelReadOutcome::Unreadable) {
    linking.model = std::move(model);
  }
}

}  // namespace

RunOutcome runAllCircuits(ViewerState& state, const AllCircuitsRequest& request) {
  // A picture streamed to standard output keeps it to itself, as a single snapshot does.
  if (state.console == stdout && !request.sink && picturesTakeStandardOutput(state, request)) state.console = stderr;
  if (state.console) std::fprintf(state.console, "Load \"%s\"\n", request.fileName);
  return redrawAllCircuits(state, request);
}

RunOutcome redrawAllCircuits(ViewerState& state, const AllCircuitsRequest& request) {
  state.fileName = request.fileName;
  state.requestedCircuit = "";
  state.requestedPosition = 0;
  std::FILE* const console = state.console;
  if (console) std::fflush(console);
  if (!pictureFolderIsThere(request.pattern, request.fileName)) return RunOutcome::PictureFailed;
  if (request.linking) prepareLinking(state, request, *request.linking);
  // A run whose first key is Esc, or that has none, is its first pass: every
  // picture can come from one pass.
  const std::vector<std::uint8_t>& keys = request.keys->codes;
  const bool firstPassOnly = keys.empty() || keys.front() == kEscapeCode;
  const RunOutcome result = firstPassOnly ? runSharedPass(state, request) : runEachOnItsOwn(state, request);
  state.console = console;
  return result;
}
