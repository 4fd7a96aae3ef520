// The whole viewer, headless, over one input held in memory. The input's
// length chooses the mode (kModes): the plain run, the run with --screen fit,
// --all, --diff, or the words of the command line (the safe-name rule, the
// picture pattern, the option reader, the screen size). The input is the
// circuit file; its last two bytes also choose the circuit mode, the keys of
// the key waits, the scroll offset to start from, whether the file changes or
// disappears between passes and the variant of --all and --diff. Inputs of
// odd length are also recorded and written as SVG, which must hold only
// well-formed UTF-8 and no control character but the newline, whatever the
// file's bytes. Pictures go to a scratch folder of the process, emptied after
// every input and removed at exit.

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/drawing_record.h"
#include "graphics/surface.h"
#include "graphics/svg.h"
#include "graphics/text_glyphs.h"
#include "platform/headless_frontend.h"
#include "platform/keys.h"
#include "commands/all_circuits.h"
#include "commands/diff_all.h"
#include "commands/diff_fit.h"
#include "commands/diff_run.h"
#include "commands/options.h"
#include "platform/screen_size.h"
#include "commands/snapshot_target.h"
#include "viewer/viewer.h"
#include "viewer/viewer_state.h"

namespace {

// What the control bytes ask for.
struct Plan {
  bool listing;         // no circuit name; with --all, --screen fit
  int keyCount;         // keys before the final Esc
  int keyChoices;       // three bits a key, into kKeyChoices
  int startOffset;      // index into kStartOffsets; the variant of --all and --diff
  bool shrinkLater;     // later passes see only the first half of the input
  bool vanishLater;     // later passes cannot open the file
};

enum class Mode { View, FitView, All, Diff, Words };

// Chosen by size / 2, so that inserting or erasing a byte changes the mode
// and the seeds are spread over all of them; the plain run counts twice.
const Mode kModes[] = {Mode::View, Mode::View, Mode::FitView, Mode::All, Mode::Diff, Mode::Words};

const ViewerKey kKeyChoices[8] = {
    {0, 0x4D}, {0, 0x50}, {0, 0x4B}, {0, 0x48},  // right, down, left, up
    {' ', 0},  {0, 59},   {13, 0},   {0, 0x4D},  // space, F1, enter, right
};

// Offsets as after that many steps right and down: 0, 32, 3277 and 214748364.
const std::int32_t kStartOffsets[4] = {0, 320, 32770, 2147483640};

// Picture patterns of --all, in the scratch folder: every field, both formats.
const char* const kPatterns[4] = {"%c.png", "%n-%c.svg", "%f-%n.png", "%c%n%%.png"};

// More arguments than any command line of the options needs.
constexpr std::size_t kMaxArguments = 64;
// Names enough to show the renaming of repeats; how fast it is, is measured elsewhere.
constexpr std::size_t kMaxNames = 1000;

const std::uint8_t* gInput = nullptr;
std::size_t gInputSize = 0;
Plan gPlan = {};
int gOpenCount = 0;
char gScratch[4096] = "";

std::FILE* openInput(const char*) {
  ++gOpenCount;
  if (gOpenCount > 1 && gPlan.vanishLater) {
    errno = ENOENT;  // as a file deleted between two passes
    return nullptr;
  }
  std::size_t size = gOpenCount > 1 && gPlan.shrinkLater ? gInputSize / 2 : gInputSize;
  // A read-only stream: fmemopen never writes through the pointer in mode "rb".
  return fmemopen(const_cast<std::uint8_t*>(gInput), size, "rb");
}

Plan planOf(const std::uint8_t* data, std::size_t size) {
  const unsigned first = size >= 2 ? data[size - 2] : 0;
  const unsigned second = size >= 1 ? data[size - 1] : 0;
  const unsigned bits = first << 8 | second;
  return Plan{(bits & 0x8000) != 0,
              static_cast<int>(bits & 3),
              static_cast<int>(bits >> 2 & 0x1FF),
              static_cast<int>(bits >> 11 & 3),
              (bits & 0x2000) != 0 && (bits & 0x4000) == 0,
              (bits & 0x6000) == 0x6000};
}

// The name in the first circuit header of the input, at most 31 bytes; "main"
// when there is none, so that inputs without a header still select something.
void circuitNameOf(std::string_view input, char (&name)[32]) {
  std::string_view found = "main";
  std::size_t header = input.find("<circuit");
  std::size_t field = header == std::string_view::npos ? header : input.find("name=\"", header);
  if (field != std::string_view::npos) {
    std::string_view rest = input.substr(field + 6, 31);
    found = rest.substr(0, rest.find_first_of(std::string_view("\"\n\r\0", 4)));
  }
  found.copy(name, found.size());
  name[found.size()] = '\0';
}

void setKeys(KeyScript& keys, const Plan& plan) {
  keys.codes.clear();
  keys.next = 0;
  for (int i = 0; i < plan.keyCount; ++i) pushKey(keys, kKeyChoices[plan.keyChoices >> (3 * i) & 7]);
  pushKey(keys, {27, 0});
}

// Whether every byte of the text belongs to a well-formed UTF-8 character.
bool isWellFormed(std::string_view text) {
  const std::string copy(text);
  if (copy.find('\0') != std::string::npos) return false;
  for (const char* c = copy.c_str(); *c != '\0';) {
    const TextGlyph glyph = firstGlyph(c);
    if (glyph.character == kNotWellFormed) return false;
    c += glyph.length;
  }
  return true;
}

// Stops the run on a byte the XML could not hold.
void checkSvgText(const std::string& document) {
  for (const char* c = document.c_str(); *c != '\0';) {
    const TextGlyph glyph = firstGlyph(c);
    const bool control = glyph.character < 0x20 && *c != '\n';
    if (glyph.character == kNotWellFormed || control || glyph.character == 0xFFFE || glyph.character == 0xFFFF) {
      std::abort();
    }
    c += glyph.length;
  }
}

void removeScratchFiles() {
  DIR* folder = opendir(gScratch);
  if (!folder) return;
  while (const dirent* entry = readdir(folder)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    unlinkat(dirfd(folder), entry->d_name, 0);
  }
  closedir(folder);
}

void removeScratch() {
  removeScratchFiles();
  rmdir(gScratch);
}

// The scratch folder, made at the first use: "<folder>/<name>".
std::string scratchPath(const char* name) {
  if (gScratch[0] == '\0') {
    const char* temporary = std::getenv("TMPDIR");
    std::snprintf(gScratch, sizeof gScratch, "%s/velvis-fuzz-XXXXXX", temporary && *temporary ? temporary : "/tmp");
    if (!mkdtemp(gScratch)) std::abort();
    std::atexit(removeScratch);
  }
  return std::string(gScratch) + "/" + name;
}

void writeScratchFile(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
    std::abort();
  }
}

// The input cut into pieces at `separator`, at most `limit` of them.
std::vector<std::string> piecesOf(std::string_view input, char separator, std::size_t limit) {
  std::vector<std::string> pieces;
  while (pieces.size() < limit) {
    const std::size_t end = input.find(separator);
    pieces.emplace_back(input.substr(0, end));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return pieces;
}

// Large records, reused: reset to their start values for every input.
struct Records {
  Surface screen;
  ViewerState state;
  KeyScript keys;
  HeadlessFrontend frontend{keys};
  std::FILE* console = std::fopen("/dev/null", "w");
  DrawingRecord record;
};

void startState(Records& records, bool svg) {
  ViewerState& state = records.state;
  // The screen keeps its memory from input to input; initgraph clears it.
  std::destroy_at(&state);
  std::construct_at(&state);
  setKeys(records.keys, gPlan);
  state.schematic.screen = &records.screen;
  state.frontend = &records.frontend;
  state.console = records.console;
  state.openCircuit = openInput;
  records.screen.record = svg ? &records.record : nullptr;
}

void runPlainView(Records& records, std::string_view input, bool fit, bool svg) {
  ViewerState& state = records.state;
  char name[32];
  circuitNameOf(input, name);
  state.fitScreen = fit;
  state.schematic.view.scroll = {kStartOffsets[gPlan.startOffset], kStartOffsets[gPlan.startOffset]};
  const char* arguments[2] = {"fuzz.circ", gPlan.listing ? "" : name};
  runViewer(state, 2, arguments);
  if (svg && state.graphicsReady) checkSvgText(svgDocument(records.screen, records.record, name));
}

void runAll(Records& records) {
  const std::string pattern = scratchPath(kPatterns[gPlan.startOffset]);
  const AllCircuitsRequest request = {"fuzz.circ", pattern.c_str(), ScreenSize{}, gPlan.listing, &records.keys,
                                      &records.record};
  runAllCircuits(records.state, request);
}

// OLD and NEW: the input cut at its first NUL, or the input and the input
// with a piece left out, where and how long the control bytes say.
void writeDiffFiles(std::string_view input, const std::string& older, const std::string& newer) {
  const std::size_t nul = input.find('\0');
  if (nul != std::string_view::npos) {
    writeScratchFile(older, input.substr(0, nul));
    writeScratchFile(newer, input.substr(nul + 1));
    return;
  }
  const std::size_t start = input.size() * (gPlan.keyChoices & 0x3F) / 64;
  const std::size_t length = input.size() * ((gPlan.keyChoices >> 6) + 1) / 32;
  std::string edited(input.substr(0, start));
  if (start + length < input.size()) edited += input.substr(start + length);
  writeScratchFile(older, input);
  writeScratchFile(newer, edited);
}

// The variants: the listing, one circuit, one circuit with --screen fit, and
// --all (with --screen fit when the plan's listing bit is set).
void runDiff(Records& records, std::string_view input, bool svg) {
  const std::string older = scratchPath("old.circ"), newer = scratchPath("new.circ");
  writeDiffFiles(input, older, newer);
  auto run = std::make_unique<DiffRun>();
  startDiffRun(*run, older.c_str(), newer.c_str(), ScreenSize{});
  run->console = records.console;
  run->frontend = &records.frontend;
  const int variant = gPlan.startOffset;
  run->fitScreen = variant == 2 || (variant == 3 && gPlan.listing);
  if (variant == 0) {
    listDiffCircuits(*run);
    return;
  }
  if (variant == 3) {
    runDiffAll(*run, scratchPath(kPatterns[gPlan.keyCount]).c_str());
    return;
  }
  char name[32];
  circuitNameOf(input, name);
  if (run->fitScreen && fitDiffView(*run, name) != DiffFitOutcome::Placed) return;
  if (svg) recordDiffSides(*run);
  runDiffViewer(*run, name);
  const std::string picture = scratchPath(svg ? "diff.svg" : "diff.png");
  char error[512];
  if (run->shown) {
    writeOverlaySnapshotAs(run->overlay, run->olderRecord, run->newerRecord, name, picture.c_str(), error,
                           sizeof error);
  }
}

// A safe name is never empty, holds only the kept bytes, does not begin
// with '.' or '-', fits the limit and is cut between characters.
void checkSafeName(std::string_view name) {
  const std::string safe = safeName(name);
  if (safe.empty() || safe.size() > kSafeNameLimit || safe[0] == '.' || safe[0] == '-') std::abort();
  for (const char c : safe) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80 && std::strchr("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.", c) == nullptr) {
      std::abort();
    }
  }
  if (isWellFormed(name) && !isWellFormed(safe)) std::abort();
}

// Every circuit of a file gets a path of its own.
void checkUniqueNames(const std::vector<std::string>& names) {
  const std::vector<std::string> safe = uniqueSafeNames(names);
  const std::set<std::string> distinct(safe.begin(), safe.end());
  if (safe.size() != names.size() || distinct.size() != safe.size()) std::abort();
}

void checkPattern(const std::string& pattern) {
  std::string problem;
  if (checkPicturePattern(pattern.c_str(), problem)) {
    picturePath(pattern.c_str(), safeName(pattern), 7, pattern.c_str());
  } else if (problem.empty()) {
    std::abort();  // a refusal always says why
  }
}

// The option reader over the input's lines as arguments: it ends with 0 or
// 2, and every name it keeps points into an argument.
void checkOptionReader(Records& records, const std::vector<std::string>& lines) {
  std::vector<const char*> argv = {"velvis"};
  for (const std::string& line : lines) argv.push_back(line.c_str());
  Options options;
  int status = -1;
  const int argc = static_cast<int>(argv.size());
  if (parseOptions(argc, argv.data(), options, status, records.console, records.console) == OptionsOutcome::Exit) {
    if (status != 0 && status != 2) std::abort();
    return;
  }
  const auto pointsIntoAnArgument = [&](const char* name) {
    const std::less_equal<const char*> notAfter;  // a total order, also between unrelated strings
    for (const std::string& line : lines) {
      if (notAfter(line.c_str(), name) && notAfter(name, line.c_str() + line.size())) return true;
    }
    return false;
  };
  for (const char* name : options.positional) {
    if (name != nullptr && !pointsIntoAnArgument(name)) std::abort();
  }
}

void checkScreenSize(const std::string& text) {
  ScreenSize size;
  const char* problem = nullptr;
  if (parseScreenSize(text.c_str(), size, problem) ? !isValidScreenSize(size) : problem == nullptr) std::abort();
}

void checkWords(Records& records, std::string_view input) {
  checkSafeName(input);
  std::vector<std::string> lines = piecesOf(input, '\n', kMaxNames);
  checkUniqueNames(lines);
  const std::string text(input.substr(0, input.find('\0')));
  checkPattern(text);
  checkScreenSize(text);
  for (std::string& line : lines) line.resize(std::strlen(line.c_str()));  // arguments end at a NUL
  if (lines.size() > kMaxArguments) lines.resize(kMaxArguments);
  checkOptionReader(records, lines);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Records* records = new Records;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  gPlan = planOf(data, size);
  gInput = data;
  gInputSize = size;
  gOpenCount = 0;
  const bool svg = size % 2 == 1;
  startState(*records, svg);
  switch (kModes[size / 2 % std::size(kModes)]) {
    case Mode::View: runPlainView(*records, input, false, svg); break;
    case Mode::FitView: runPlainView(*records, input, true, svg); break;
    case Mode::All: runAll(*records); break;
    case Mode::Diff: runDiff(*records, input, svg); break;
    case Mode::Words: checkWords(*records, input); break;
  }
  removeScratchFiles();
  return 0;
}
