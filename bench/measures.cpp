/*
 * Times in-process redraws, fitted first pictures and whole viewer runs, and boils each set down
 * to a median and a worst case. corpusCircuits supplies the circuits. Each measure then takes its
 * samples circuit by circuit, drops a circuit that fails, and keeps a list of results in step with
 * a list of the circuits measured. spreadOf relies on that pairing to put a name to the worst
 * value. The timers run on the steady clock, so changes to the system time do not disturb them.
 */
#include "measures.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "processes.h"
#include "redrawer.h"
#include "viewer/screen_fit.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The name the viewer compares for a header line: from six characters after
// "name=" to the next double quote.
bool headerName(std::string line, std::string& name) {
  // The file is opened in binary mode, so a CRLF ending leaves its '\r' in the line; without a
  // closing quote it would end up in the name.
  line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
  if (line.find("<circuit") == std::string::npos) return false;
  std::size_t field = line.find("name=");
  if (field == std::string::npos || field + 6 > line.size()) return false;
  // In <circuit name="main"> the field is at 9, the name starts at 15 and the quote is at 19, so
  // 19 - 9 - 6 = 4 characters are taken. Without a closing quote the name runs to the end of the
  // line.
  std::size_t quote = line.find('"', field + 6);
  name = line.substr(field + 6, quote == std::string::npos ? std::string::npos : quote - field - 6);
  return true;
}

// Appends to the list and leaves earlier entries alone. Names are compared within one file only,
// so two files may both contribute a "main". A file that does not open adds nothing, because the
// first getline fails.
void addCircuitsOf(const std::string& path, bool firstOnly, std::vector<CircuitRef>& circuits) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> seen;
  for (std::string line, name; std::getline(in, line);) {
    if (!headerName(line, name) || name.empty()) continue;
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;  // only the first is drawn
    seen.push_back(name);
    circuits.push_back({path, name});
    if (firstOnly) return;
  }
}

// The two vectors must be parallel: values[i] belongs to circuits[i]. The unit is the caller's,
// seconds or a plain ratio. Among equal worst values the first one is named.
Spread spreadOf(const std::vector<double>& values, const std::vector<CircuitRef>& circuits) {
  Spread spread;
  spread.count = values.size();
  // Past this point the maximum is dereferenced, which needs at least one value; a count of 0
  // tells the caller there is nothing to report.
  if (values.empty()) return spread;
  spread.median = median(values);
  std::size_t worst = static_cast<std::size_t>(std::max_element(values.begin(), values.end()) - values.begin());
  spread.worst = values[worst];
  spread.worstName = std::filesystem::path(circuits[worst].path).filename().string() + ": " + circuits[worst].name;
  return spread;
}

// Redraws until there are enough samples for a steady median.
double redrawSeconds(Redrawer& redrawer) {
  std::vector<double> samples;
  const Clock::time_point begin = Clock::now();
  // Takes 15 samples however slow the redraw is, then goes on to 500 while under 20 ms in total. A
  // 5 ms redraw stops at 15 samples, a 1 ms one at about 20.
  while (samples.size() < 15 || (samples.size() < 500 && secondsSince(begin) < 0.02)) {
    const Clock::time_point start = Clock::now();
    // An elapsed time cannot be negative, so -1 marks a failure and the caller drops the circuit.
    if (!redrawer.redraw()) return -1;
    samples.push_back(secondsSince(start));
  }
  return median(samples);
}

// Times the first picture of a run, as `--screen fit` makes it (measuring,
// then the fitted screen) or as one pass at the size and origin it found.
class FitTimer {
 public:
  // The state is given pointers to members of this object, and the strings come from its own copy
  // of the circuit, so the caller's CircuitRef need not outlive the timer.
  FitTimer(const CircuitRef& circuit) : circuit_(circuit), console_(std::fopen("/dev/null", "w")) {
    state_->schematic.screen = screen_.get();
    state_->frontend = &frontend_;
    state_->console = console_;
    state_->fileName = circuit_.path.c_str();
    state_->requestedCircuit = circuit_.name.c_str();
  }
  ~FitTimer() { std::fclose(console_); }
  // A copy would share console_, and both destructors would close it.
  FitTimer(const FitTimer&) = delete;
  FitTimer& operator=(const FitTimer&) = delete;

  // The measure and the fitted picture: false when the circuit is not drawn.
  bool fitted() {
    // Starts from the default size and a zero origin, so an earlier fit does not carry over into
    // this one.
    restart({}, {0, 0});
    bool drawn = false;
    if (fitScreenToCircuit(*state_, drawn) != FitOutcome::Fitted || !drawn) return false;
    // Kept for plain(), which therefore needs a successful fitted() before it.
    size_ = state_->screenSize;
    origin_ = state_->schematic.view.scroll;
    return true;
  }
  // The pass alone, at the size and origin of the last fit.
  bool plain() {
    restart(size_, origin_);
    return runDrawingPass(*state_) == PassOutcome::Finished && state_->inCircuit;
  }

 private:
  void restart(ScreenSize size, ScrollOffset origin) {
    startCircuitRun(*state_, {circuit_.name.c_str(), 0, size, false, nullptr});
    // Set after startCircuitRun, so the origin holds whatever that call does to the view.
    state_->schematic.view.scroll = origin;
  }
  CircuitRef circuit_;
  std::FILE* console_;
  std::unique_ptr<Surface> screen_ = std::make_unique<Surface>();
  std::unique_ptr<ViewerState> state_ = std::make_unique<ViewerState>();
  KeyScript keys_;
  // Must stay below keys_: members are built in declaration order and this one is handed keys_.
  HeadlessFrontend frontend_{keys_};
  ScreenSize size_ = {};
  ScrollOffset origin_ = {0, 0};
};

// Medians of the two, their samples interleaved.
double fitRatio(FitTimer& timer) {
  std::vector<double> fitted, plain;
  const Clock::time_point begin = Clock::now();
  // One turn takes one sample of each kind, so a slow spell of the machine falls on both sides of
  // the ratio. The 50 ms budget covers the two together.
  while (fitted.size() < 15 || (fitted.size() < 300 && secondsSince(begin) < 0.05)) {
    Clock::time_point start = Clock::now();
    if (!timer.fitted()) return -1;
    fitted.push_back(secondsSince(start));
    start = Clock::now();
    if (!timer.plain()) return -1;
    plain.push_back(secondsSince(start));
  }
  return median(fitted) / median(plain);
}

}  // namespace

Spread measureFitCost(const std::vector<CircuitRef>& circuits) {
  std::vector<double> ratios;
  std::vector<CircuitRef> measured;
  for (const CircuitRef& circuit : circuits) {
    FitTimer timer(circuit);
    // The order matters: plain() draws at the size and origin that fitted() has just stored.
    if (!timer.fitted() || !timer.plain()) continue;  // warms the caches
    const double ratio = fitRatio(timer);
    if (ratio < 0) continue;
    ratios.push_back(ratio);
    measured.push_back(circuit);
  }
  return spreadOf(ratios, measured);
}

// Sorts its own copy, so the caller's order survives. {3, 1, 2} gives 2, {4, 1, 3, 2} gives (2 +
// 3) / 2 = 2.5, and no samples give 0.
double median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  std::size_t middle = samples.size() / 2;
  return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

std::vector<CircuitRef> corpusCircuits(const std::string& folder, bool firstOnly) {
  std::vector<std::string> files;
  std::error_code error;
  // With the error code a folder that cannot be opened yields an empty range instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".circ") files.push_back(entry.path().string());
  }
  // Directory order is unspecified; sorting makes the circuits come in the same order on each run.
  std::sort(files.begin(), files.end());
  std::vector<CircuitRef> circuits;
  for (const std::string& file : files) addCircuitsOf(file, firstOnly, circuits);
  return circuits;
}

Spread measureRedraws(const std::vector<CircuitRef>& circuits) {
  std::vector<double> times;
  std::vector<CircuitRef> measured;
  for (const CircuitRef& circuit : circuits) {
    Redrawer redrawer(circuit.path, circuit.name);
    if (!redrawer.open() || !redrawer.redraw()) continue;  // the second pass warms the caches
    double seconds = redrawSeconds(redrawer);
    if (seconds < 0) continue;
    times.push_back(seconds);
    measured.push_back(circuit);
  }
  return spreadOf(times, measured);
}

Spread measureStartToPicture(const std::string& velvis, const std::vector<CircuitRef>& circuits, int runs,
                             const std::string& snapshotPath) {
  std::vector<double> times;
  std::vector<CircuitRef> measured;
  for (const CircuitRef& circuit : circuits) {
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
      ProcessRun run = runProcess({velvis.c_str(), "--snapshot", snapshotPath.c_str(), circuit.path.c_str(),
                                   circuit.name.c_str(), nullptr});
      if (run.exitStatus != 0) break;
      samples.push_back(run.seconds);
    }
    // A failed run ends the sampling early, and the circuit is then left out altogether: if the
    // third of 10 runs fails, its 2 samples are not used.
    if (samples.size() != static_cast<std::size_t>(runs)) continue;
    times.push_back(median(samples));
    measured.push_back(circuit);
  }
  std::remove(snapshotPath.c_str());
  return spreadOf(times, measured);
}

bool countLines(const char* path, std::uint64_t& lines) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  // Static, so the block stays off the stack, but calls share it and must not overlap on different
  // threads.
  static unsigned char block[64 * 1024];
  lines = 0;
  for (std::size_t count; (count = std::fread(block, 1, sizeof block, file)) > 0;) {
    const unsigned char* p = block;
    const unsigned char* end = block + count;
    // Stepping past each newline may bring p to end; memchr then searches 0 bytes and returns
    // null, which ends the loop. A last line without a newline is not counted: "a\nb" gives 1.
    while ((p = static_cast<const unsigned char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
      ++lines;
      ++p;
    }
  }
  // fread returns 0 both at the end and on an error, so the error flag has to be read before the
  // file is closed.
  bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}
