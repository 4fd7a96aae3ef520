// Measures a drawing pass of the viewer against the plain cost of reading the
// same file, side by side in one run, and prints a summary table.
//
//   velvis_bench [[--circuit=NAME] --file=LABEL:PATH]... [--corpus=DIR] [--velvis=PATH]
//                [--velvis-without-sdl=PATH] [--line-counter=PATH] [--rss-file=PATH]
//                [--starts=N] [--repetitions=N] [--process-repetitions=N] [--workdir=DIR]
//                [Google Benchmark flags]
//
// For each --file (a circuit file whose last circuit is the one named by the
// last --circuit before it, "main" without one):
//   pass/LABEL   a headless redraw in-process: the screen whitened, one pass drawing main;
//   scan/LABEL   a pass that selects no circuit: every line read and classified, none handled;
//   lines/LABEL  64 KiB freads and a memchr loop counting the lines;
//   grep/LABEL   `grep -c -F '<wire' PATH` run as a process;
//   diff/LABEL   a --diff redraw of the file against itself: two passes and their overlay;
//   model/LABEL  the file read as XML into the model, main in detail (the plain reader);
//   outline/LABEL  the same with no circuit in detail: names, pins, appearances;
//   expat/LABEL  the model read with expat alone.
// With --velvis and --line-counter, whole processes side by side, their runs
// interleaved in random order: `velvis --snapshot`, grep (output to a pipe)
// and the line counter of count_lines.cpp, each --process-repetitions times.
// With --corpus, the redraw time of every circuit of every file there; with
// --velvis (and --velvis-without-sdl, the same program linked without the
// window library), the time from process start to the finished snapshot (one
// circuit of each corpus file) and the peak RSS of a headless run over --rss-file.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "measures.h"
#include "processes.h"
#include "redrawer.h"
#include "model/expat_xml.h"
#include "model/model_reader.h"
#include "commands/diff_run.h"

namespace {

struct BenchFile {
  std::string label;
  std::string path;
  std::string circuit;
  double bytes = 0;
  std::uint64_t lines = 0;
};

struct Settings {
  std::vector<BenchFile> files;
  std::string corpus;
  std::string velvis;
  std::string velvisWithoutSdl;  // the same program built with VELVIS_WITH_SDL=OFF
  std::string rssFile;
  std::string lineCounter;
  std::string workdir = "/tmp";
  std::string circuit = "main";  // for the --file flags that follow
  int starts = 10;
  int repetitions = 5;
  int processRepetitions = 9;
};

constexpr double kMB = 1e6;

bool takeValue(const char* argument, const char* flag, std::string& value) {
  std::size_t length = std::strlen(flag);
  if (std::strncmp(argument, flag, length) != 0) return false;
  value = argument + length;
  return true;
}

bool addFile(const std::string& value, Settings& settings) {
  std::size_t colon = value.find(':');
  if (colon == std::string::npos) return false;
  BenchFile file{value.substr(0, colon), value.substr(colon + 1), settings.circuit};
  struct stat info = {};
  if (stat(file.path.c_str(), &info) != 0 || !countLines(file.path.c_str(), file.lines)) return false;
  file.bytes = static_cast<double>(info.st_size);
  settings.files.push_back(file);
  return true;
}

// Takes our flags out of argv and leaves Google Benchmark's in place.
bool parseSettings(int& argc, char** argv, Settings& settings) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    std::string value;
    bool ok = true;
    if (takeValue(argv[i], "--file=", value)) ok = addFile(value, settings);
    else if (takeValue(argv[i], "--circuit=", value)) settings.circuit = value;
    else if (takeValue(argv[i], "--corpus=", value)) settings.corpus = value;
    else if (takeValue(argv[i], "--line-counter=", value)) settings.lineCounter = value;
    else if (takeValue(argv[i], "--process-repetitions=", value))
      settings.processRepetitions = std::max(1, std::atoi(value.c_str()));
    else if (takeValue(argv[i], "--velvis=", value)) settings.velvis = value;
    else if (takeValue(argv[i], "--velvis-without-sdl=", value)) settings.velvisWithoutSdl = value;
    else if (takeValue(argv[i], "--rss-file=", value)) settings.rssFile = value;
    else if (takeValue(argv[i], "--workdir=", value)) settings.workdir = value;
    else if (takeValue(argv[i], "--starts=", value)) settings.starts = std::max(1, std::atoi(value.c_str()));
    else if (takeValue(argv[i], "--repetitions=", value)) settings.repetitions = std::max(1, std::atoi(value.c_str()));
    else argv[kept++] = argv[i];
    if (!ok) {
      std::fprintf(stderr, "velvis_bench: cannot use %s\n", argv[i]);
      return false;
    }
  }
  argc = kept;
  return true;
}

void passBenchmark(benchmark::State& state, const BenchFile& file, const std::string&) {
  Redrawer redrawer(file.path, file.circuit);
  if (!redrawer.open()) {
    state.SkipWithError("the file has no circuit main");
    return;
  }
  for (auto _ : state) {
    if (!redrawer.redraw()) {
      state.SkipWithError("a redraw failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
}

// A pass that selects nothing: every line read and classified, none handled.
void scanBenchmark(benchmark::State& state, const BenchFile& file, const std::string&) {
  Redrawer redrawer(file.path, "velvis-bench: no such circuit");
  for (auto _ : state) {
    if (!redrawer.pass()) {
      state.SkipWithError("cannot read the file");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
}

void linesBenchmark(benchmark::State& state, const BenchFile& file, const std::string&) {
  std::uint64_t lines = 0;
  for (auto _ : state) {
    if (!countLines(file.path.c_str(), lines)) state.SkipWithError("cannot read the file");
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
}

void grepBenchmark(benchmark::State& state, const BenchFile& file, const std::string& workdir) {
  const std::string output = workdir + "/velvis-bench-grep.txt";
  for (auto _ : state) {
    // grep exits 1 when nothing matches: still a full read.
    int status = runProcess({"grep", "-c", "-F", "<wire", file.path.c_str(), nullptr}, output.c_str()).exitStatus;
    if (status != 0 && status != 1) state.SkipWithError("grep failed");
  }
  std::remove(output.c_str());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
}

void diffBenchmark(benchmark::State& state, const BenchFile& file, const std::string&) {
  auto run = std::make_unique<DiffRun>();
  startDiffRun(*run, file.path.c_str(), file.path.c_str(), {});
  for (auto _ : state) {
    if (drawDiff(*run, "main") != DiffDrawOutcome::Drawn) {
      state.SkipWithError("the file has no circuit main");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
}

enum class ModelCase { Detailed, Outline, ExpatAlone };

void modelBenchmark(benchmark::State& state, const BenchFile& file, ModelCase what) {
  const bool expatAlone = what == ModelCase::ExpatAlone;
  ModelRequest request;
  request.circuitName = what == ModelCase::Outline ? std::string_view() : std::string_view(file.circuit);
  for (auto _ : state) {
    ModelFile model;
    int fileErrno = 0;
    ModelReadOutcome outcome = ModelReadOutcome::Unreadable;
    if (expatAlone) {
      if (std::FILE* stream = std::fopen(file.path.c_str(), "rb")) {
        outcome = readExpatXml(stream, request, model, fileErrno);
        std::fclose(stream);
      }
    } else {
      outcome = readModelFromFile(file.path.c_str(), request, model, fileErrno);
    }
    if (outcome != ModelReadOutcome::Complete || (what != ModelCase::Outline && !selectedCircuit(model))) {
      // The corpus shape is files one after another: no single XML document.
      state.SkipWithError(outcome == ModelReadOutcome::BadXml ? "not one XML document" : "no such circuit");
      break;
    }
    benchmark::DoNotOptimize(model.circuits.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.bytes));
}

void plainModelBenchmark(benchmark::State& state, const BenchFile& file, const std::string&) {
  modelBenchmark(state, file, ModelCase::Detailed);
}

void outlineModelBenchmark(benchmark::State& state, const BenchFile& file, const std::string&) {
  modelBenchmark(state, file, ModelCase::Outline);
}

void expatModelBenchmark(benchmark::State& state, const BenchFile& file, const std::string&) {
  modelBenchmark(state, file, ModelCase::ExpatAlone);
}

void registerFileBenchmarks(const Settings& settings) {
  using Function = void (*)(benchmark::State&, const BenchFile&, const std::string&);
  const std::pair<const char*, Function> kinds[] = {
      {"pass/", passBenchmark}, {"scan/", scanBenchmark}, {"lines/", linesBenchmark}, {"grep/", grepBenchmark},
      {"diff/", diffBenchmark}, {"model/", plainModelBenchmark},
      {"outline/", outlineModelBenchmark}, {"expat/", expatModelBenchmark}};
  for (const BenchFile& file : settings.files) {
    for (const auto& [prefix, function] : kinds) {
      benchmark::RegisterBenchmark((prefix + file.label).c_str(), function, file, settings.workdir)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(settings.repetitions)
          ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
          ->ReportAggregatesOnly(settings.repetitions > 1);
    }
  }
}

// The console report as usual, and the median real time of each benchmark kept.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal: the output is often kept in a file.
  SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || !(single || median)) continue;
      seconds_[run.run_name.function_name] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }
  // Seconds per iteration, or a negative value when it did not run.
  double seconds(const std::string& name) const {
    auto found = seconds_.find(name);
    return found == seconds_.end() ? -1 : found->second;
  }

 private:
  std::map<std::string, double> seconds_;
};

std::string milliseconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, seconds < 0 ? "-" : "%.3f ms", seconds * 1e3);
  return text;
}

std::string throughput(double bytes, double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, seconds <= 0 ? "-" : "%.0f", bytes / kMB / seconds);
  return text;
}

std::string ratio(double a, double b) {
  char text[32];
  std::snprintf(text, sizeof text, a < 0 || b <= 0 ? "-" : "%.2f", a / b);
  return text;
}

void printFileTable(const Settings& settings, const SummaryReporter& results) {
  std::printf("\n| file | bytes | lines | (a) pass | MB/s | (b) read lines | MB/s | (c) grep | MB/s | (a)/(b) | (a)/(c) "
              "| scan, no circuit | scan/(b) |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const BenchFile& file : settings.files) {
    double a = results.seconds("pass/" + file.label);
    double b = results.seconds("lines/" + file.label);
    double c = results.seconds("grep/" + file.label);
    double scan = results.seconds("scan/" + file.label);
    std::printf("| %s | %.0f | %llu | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", file.label.c_str(),
                file.bytes, static_cast<unsigned long long>(file.lines), milliseconds(a).c_str(),
                throughput(file.bytes, a).c_str(), milliseconds(b).c_str(), throughput(file.bytes, b).c_str(),
                milliseconds(c).c_str(), throughput(file.bytes, c).c_str(), ratio(a, b).c_str(), ratio(a, c).c_str(),
                milliseconds(scan).c_str(), ratio(scan, b).c_str());
  }
}

// A --diff redraw against two plain ones: 1.00 is no cost beyond the two passes.
void printDiffCost(const Settings& settings, const SummaryReporter& results) {
  for (const BenchFile& file : settings.files) {
    std::printf("| --diff redraw of %s against two passes | %s | - |\n", file.label.c_str(),
                ratio(results.seconds("diff/" + file.label), 2 * results.seconds("pass/" + file.label)).c_str());
  }
}

// The model of the editor's style against the classic pass; the editor's
// style as a whole is to stay within 4 passes.
void printModelCost(const Settings& settings, const SummaryReporter& results) {
  for (const BenchFile& file : settings.files) {
    const double pass = results.seconds("pass/" + file.label);
    std::printf("| model of %s against a pass: plain reader / no circuit in detail / expat alone | %s / %s / %s "
                "| well under 4 |\n",
                file.label.c_str(), ratio(results.seconds("model/" + file.label), pass).c_str(),
                ratio(results.seconds("outline/" + file.label), pass).c_str(),
                ratio(results.seconds("expat/" + file.label), pass).c_str());
  }
}

// For each shape (a label is SHAPE/SIZE), its largest file's pass against as
// many passes of a file of the same shape a tenth its size as make up its
// size: 1.00 is exactly linear.
void printLinearity(const Settings& settings, const SummaryReporter& results) {
  for (const BenchFile& large : settings.files) {
    const std::string shape = large.label.substr(0, large.label.rfind('/') + 1);
    for (const BenchFile& small : settings.files) {
      const double times = large.bytes / small.bytes;
      if (shape.empty() || small.label.compare(0, shape.size(), shape) != 0 || times < 5 || times > 20) continue;
      double scaled = results.seconds("pass/" + small.label) * times;
      std::printf("| linearity: pass/%s against %.1f x pass/%s | %s | at most 1.2 |\n", large.label.c_str(), times,
                  small.label.c_str(), ratio(results.seconds("pass/" + large.label), scaled).c_str());
    }
  }
}

void printSpread(const char* what, const Spread& spread, const char* target) {
  if (spread.count == 0) {
    std::printf("| %s | skipped | %s |\n", what, target);
    return;
  }
  std::printf("| %s, median of %zu | %s | %s |\n", what, spread.count, milliseconds(spread.median).c_str(), target);
  std::printf("| %s, worst (%s) | %s | %s |\n", what, spread.worstName.c_str(), milliseconds(spread.worst).c_str(),
              target);
}

// `--screen fit` over the corpus circuits and the generated files.
void printFitCost(const Settings& settings) {
  std::vector<CircuitRef> circuits;
  if (!settings.corpus.empty()) circuits = corpusCircuits(settings.corpus, false);
  for (const BenchFile& file : settings.files) {
    if (file.bytes < 200 * kMB) circuits.push_back({file.path, "main"});
  }
  const Spread spread = measureFitCost(circuits);
  if (spread.count == 0) return;
  std::printf("| --screen fit: first picture / one pass at the fitted size, median of %zu circuits | %.2f |"
              " at most 2.1 |\n",
              spread.count, spread.median);
  std::printf("| --screen fit, worst (%s) | %.2f | at most 2.1 |\n", spread.worstName.c_str(), spread.worst);
}

// Peak RSS and wall time of one headless run over the large file.
void printLargeRun(const std::string& velvis, const char* build, const Settings& settings, const std::string& snapshot) {
  ProcessRun run = runProcess({velvis.c_str(), "--snapshot", snapshot.c_str(), settings.rssFile.c_str(), "main", nullptr});
  std::remove(snapshot.c_str());
  struct stat info = {};
  stat(settings.rssFile.c_str(), &info);
  if (run.exitStatus != 0) {
    std::printf("| headless run over %.0f MB, %s | failed | |\n", info.st_size / kMB, build);
    return;
  }
  std::printf("| peak RSS, headless run over %.0f MB, %s | %.1f MiB | under 10 MB |\n", info.st_size / kMB, build,
              run.peakRssKiB / 1024.0);
  std::printf("| that run, start to exit | %s (%s MB/s) | |\n", milliseconds(run.seconds).c_str(),
              throughput(static_cast<double>(info.st_size), run.seconds).c_str());
}

void printBinaryMeasures(const std::string& velvis, const char* build, const Settings& settings) {
  if (velvis.empty()) return;
  std::string snapshot = settings.workdir + "/velvis-bench-snapshot.png";
  std::string what = std::string("start to picture (`velvis --snapshot`, one circuit a corpus file), ") + build;
  printSpread(what.c_str(), measureStartToPicture(velvis, corpusCircuits(settings.corpus, true), settings.starts, snapshot),
              "under 10 ms");
  const std::string svg = settings.workdir + "/velvis-bench-snapshot.svg";
  what = std::string("start to SVG picture (`velvis --snapshot FILE.svg`), ") + build;
  printSpread(what.c_str(), measureStartToPicture(velvis, corpusCircuits(settings.corpus, true), settings.starts, svg),
              "under 10 ms");
  if (!settings.rssFile.empty()) printLargeRun(velvis, build, settings, snapshot);
}

void printProcessMeasures(const Settings& settings) {
  if (settings.velvis.empty() && settings.velvisWithoutSdl.empty()) return;
  std::vector<double> floor;
  for (int i = 0; i < 50; ++i) floor.push_back(runProcess({"true", nullptr}).seconds);
  std::printf("| process start floor (`true`), median of 50 | %s | |\n", milliseconds(median(floor)).c_str());
  printBinaryMeasures(settings.velvis, "default build", settings);
  printBinaryMeasures(settings.velvisWithoutSdl, "built without SDL", settings);
}

// Whole runs of the viewer, grep and the line counter over one file.
struct ProcessTimes {
  std::vector<double> velvis, grep, lines, editor;
  long peakRssKiB = 0, editorPeakRssKiB = 0;
  bool failed = false;
};

std::vector<ProcessTimes> measureProcesses(const Settings& settings) {
  std::vector<ProcessTimes> times(settings.files.size());
  const std::string snapshot = settings.workdir + "/velvis-bench-process.png";
  std::vector<std::pair<std::size_t, int>> runs;  // (file, command) for every repetition
  for (int repetition = 0; repetition < settings.processRepetitions; ++repetition) {
    for (std::size_t file = 0; file < settings.files.size(); ++file) {
      // The editor style over files up to 200 MB: over 1 GB it would take most of the run.
      const int commands = settings.files[file].bytes < 200 * kMB ? 4 : 3;
      for (int command = 0; command < commands; ++command) runs.push_back({file, command});
    }
  }
  std::mt19937 random(20261224);
  std::shuffle(runs.begin(), runs.end(), random);
  for (const auto& [index, command] : runs) {
    const BenchFile& file = settings.files[index];
    ProcessTimes& into = times[index];
    ProcessRun run;
    if (command == 0) {
      run = runProcess({settings.velvis.c_str(), "--snapshot", snapshot.c_str(), file.path.c_str(),
                        file.circuit.c_str(), nullptr});
      into.peakRssKiB = std::max(into.peakRssKiB, run.peakRssKiB);
      into.velvis.push_back(run.seconds);
    } else if (command == 1) {
      run = runProcess({"grep", "-c", "-F", "<wire", file.path.c_str(), nullptr}, nullptr);
      if (run.exitStatus == 1) run.exitStatus = 0;  // no match: still a full read
      into.grep.push_back(run.seconds);
    } else if (command == 2) {
      run = runProcess({settings.lineCounter.c_str(), file.path.c_str(), nullptr}, nullptr);
      into.lines.push_back(run.seconds);
    } else {
      run = runProcess({settings.velvis.c_str(), "--style", "editor", "--snapshot", snapshot.c_str(),
                        file.path.c_str(), file.circuit.c_str(), nullptr});
      into.editorPeakRssKiB = std::max(into.editorPeakRssKiB, run.peakRssKiB);
      into.editor.push_back(run.seconds);
    }
    if (run.exitStatus != 0) into.failed = true;
  }
  std::remove(snapshot.c_str());
  return times;
}

// A label is SHAPE/SIZE: the run over a file against as many runs over a
// file of the same shape a tenth its size as make up its size.
std::string linearityOf(const Settings& settings, const std::vector<ProcessTimes>& times, std::size_t large) {
  const BenchFile& file = settings.files[large];
  const std::string shape = file.label.substr(0, file.label.rfind('/') + 1);
  for (std::size_t small = 0; small < settings.files.size(); ++small) {
    const double scale = file.bytes / settings.files[small].bytes;
    if (shape.empty() || settings.files[small].label.compare(0, shape.size(), shape) != 0 || scale < 5 || scale > 20 ||
        times[small].failed)
      continue;
    return ratio(median(times[large].velvis), median(times[small].velvis) * scale);
  }
  return "-";
}

void printProcessTable(const Settings& settings) {
  if (settings.velvis.empty() || settings.lineCounter.empty() || settings.files.empty()) return;
  const std::vector<ProcessTimes> times = measureProcesses(settings);
  std::printf("\nWhole processes, medians of %d runs interleaved in random order:\n\n", settings.processRepetitions);
  std::printf("| file | bytes | lines | velvis --snapshot | MB/s | grep -c -F '<wire' | line count | "
              "velvis/grep | velvis/count | against ten at 1/10 | peak RSS | --style editor | editor/classic "
              "| editor peak RSS |\n");
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (std::size_t i = 0; i < settings.files.size(); ++i) {
    const BenchFile& file = settings.files[i];
    if (times[i].failed) {
      std::printf("| %s | %.0f | failed |\n", file.label.c_str(), file.bytes);
      continue;
    }
    const double velvis = median(times[i].velvis), grep = median(times[i].grep), lines = median(times[i].lines);
    const bool editor = !times[i].editor.empty();
    const double editorSeconds = editor ? median(times[i].editor) : 0;
    std::printf("| %s | %.0f | %llu | %s | %s | %s | %s | %s | %s | %s | %.1f MiB | %s | %s | %s |\n",
                file.label.c_str(), file.bytes,
                static_cast<unsigned long long>(file.lines), milliseconds(velvis).c_str(),
                throughput(file.bytes, velvis).c_str(), milliseconds(grep).c_str(), milliseconds(lines).c_str(),
                ratio(velvis, grep).c_str(), ratio(velvis, lines).c_str(), linearityOf(settings, times, i).c_str(),
                times[i].peakRssKiB / 1024.0, editor ? milliseconds(editorSeconds).c_str() : "-",
                editor ? ratio(editorSeconds, velvis).c_str() : "-",
                editor ? (std::to_string(times[i].editorPeakRssKiB / 1024) + " MiB").c_str() : "-");
  }
}

// The repetitions of all benchmarks run interleaved, in random order, unless
// the command line says otherwise: a shared machine that slows down for a
// while then slows every benchmark alike, and the ratios between them stay fair.
std::vector<char*> withInterleaving(int argc, char** argv) {
  static char kInterleave[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> arguments(argv, argv + argc);
  const bool given = std::any_of(arguments.begin(), arguments.end(), [](const char* argument) {
    return std::strncmp(argument, kInterleave, std::strlen("--benchmark_enable_random_interleaving")) == 0;
  });
  if (!given) arguments.push_back(kInterleave);
  arguments.push_back(nullptr);
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  static Settings settings;
  if (!parseSettings(argc, argv, settings)) return 2;
  std::vector<char*> arguments = withInterleaving(argc, argv);
  argc = static_cast<int>(arguments.size()) - 1;
  argv = arguments.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  registerFileBenchmarks(settings);
  SummaryReporter results;
  benchmark::RunSpecifiedBenchmarks(&results);

  printFileTable(settings, results);
  std::printf("\n| measure | value | target |\n|---|---:|---|\n");
  printLinearity(settings, results);
  printDiffCost(settings, results);
  printModelCost(settings, results);
  if (!settings.corpus.empty()) {
    printSpread("corpus redraw", measureRedraws(corpusCircuits(settings.corpus, false)), "under 2 ms");
  }
  printFitCost(settings);
  printProcessMeasures(settings);
  printProcessTable(settings);
  benchmark::Shutdown();
  return 0;
}
