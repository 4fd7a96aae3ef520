// Measures the inventory of many circuit files in one process, as
// `--inventory` and `--check` build it (bench/inventory_processes.sh runs them as processes):
//
//   velvis_inventory_bench --corpus=DIR [Google Benchmark flags]
//
//   read/corpus        every file of DIR read into the model, every circuit in detail;
//   draw/corpus        the same, then every circuit drawn in the editor's style (a display list);
//   inventory/corpus   every file read and its inventory built (the drawing gives the box);
//   json/corpus        the same and the JSON document of all of them written;
//   inventory/class200 200 copies of the corpus files (cycled) in a temporary folder,
//                      as a course's submissions, read and inventoried, then the JSON.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "editor/circuit_drawing.h"
#include "inventory/inventory.h"
#include "inventory/inventory_writers.h"
#include "model/model_reader.h"

namespace {

std::vector<std::string> circuitFilesIn(const std::string& folder) {
  std::vector<std::string> paths;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > 5 && name.compare(name.size() - 5, 5, ".circ") == 0) paths.push_back(folder + "/" + name);
    }
    closedir(dir);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

ModelFile readAll(const std::string& path) {
  ModelRequest request;
  request.detail = ModelDetail::AllCircuits;
  ModelFile file;
  int fileErrno = 0;
  readModelFromFile(path.c_str(), request, file, fileErrno);
  return file;
}

void readFiles(benchmark::State& state, const std::vector<std::string>& paths) {
  for (auto _ : state)
    for (const std::string& path : paths) benchmark::DoNotOptimize(readAll(path).circuits.size());
  state.counters["files"] = static_cast<double>(paths.size());
}

void drawFiles(benchmark::State& state, const std::vector<std::string>& paths) {
  const EditorOptions options;
  for (auto _ : state)
    for (const std::string& path : paths) {
      const ModelFile file = readAll(path);
      LibraryFiles libraries;
      libraries.folder = folderOf(path);
      for (const ModelCircuit& circuit : file.circuits) {
        CircuitPicture picture;
        drawCircuit(file, circuit, options, libraries, picture);
        benchmark::DoNotOptimize(picture.bounds.x1);
      }
    }
}

void inventoryFiles(benchmark::State& state, const std::vector<std::string>& paths, bool withJson) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::vector<InventoryFile> files;
    for (const std::string& path : paths) files.push_back(inventoryOfPath(path));
    if (withJson) bytes = inventoryJson(files).size();
    benchmark::DoNotOptimize(files.data());
  }
  state.counters["files"] = static_cast<double>(paths.size());
  if (withJson) state.counters["json_bytes"] = static_cast<double>(bytes);
}

// Copies of the corpus files, cycled to `count`, in a folder removed at the end.
struct ClassFolder {
  std::string folder;
  std::vector<std::string> paths;
  ClassFolder(const std::vector<std::string>& sources, int count) {
    char name[] = "/tmp/velvis-class-XXXXXX";
    if (sources.empty() || mkdtemp(name) == nullptr) return;
    folder = name;
    for (int i = 0; i < count; ++i) {
      const std::string path = folder + "/student" + std::to_string(i) + ".circ";
      std::ifstream in(sources[static_cast<std::size_t>(i) % sources.size()], std::ios::binary);
      std::ofstream(path, std::ios::binary) << in.rdbuf();
      paths.push_back(path);
    }
  }
  ~ClassFolder() {
    for (const std::string& path : paths) std::remove(path.c_str());
    if (!folder.empty()) rmdir(folder.c_str());
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string corpus;
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--corpus=", 9) == 0) corpus = argv[i] + 9;
    else rest.push_back(argv[i]);
  }
  const std::vector<std::string> paths = circuitFilesIn(corpus);
  if (paths.empty()) {
    std::fprintf(stderr, "velvis_inventory_bench: no .circ files in '%s' (give --corpus=DIR)\n", corpus.c_str());
    return 2;
  }
  const ClassFolder submissions(paths, 200);
  benchmark::RegisterBenchmark("read/corpus", [&](benchmark::State& s) { readFiles(s, paths); })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("draw/corpus", [&](benchmark::State& s) { drawFiles(s, paths); })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("inventory/corpus", [&](benchmark::State& s) { inventoryFiles(s, paths, false); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("json/corpus", [&](benchmark::State& s) { inventoryFiles(s, paths, true); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("inventory/class200", [&](benchmark::State& s) { inventoryFiles(s, submissions.paths, true); })
      ->Unit(benchmark::kMillisecond);
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
