/*
 * Works out what changed in one circuit between two files and words it as a single line. The
 * caller's line counts go into the summary first; the first summary then loads both files into the
 * DiffModels that the caller keeps, and later ones only look circuits up by name there. Where both
 * models are usable, the component comparison decides what the summary, its text and its marks
 * say; otherwise the line counts do. The name maps point into the ModelFile objects held beside
 * them, so those must stay in place as long as lookups are made.
 */
#include "commands/diff_changes.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "commands/diff_run.h"
#include "platform/circuit_input.h"

namespace {

// Whether the file is one that a circuit's model can be held for: a regular
// file up to the limit (a pipe is held in memory by the run already).
bool smallEnough(const char* path) {
  struct stat info = {};
  if (stat(path, &info) != 0) return true;  // not there: a side without the circuit
  // A file of exactly 16777216 bytes still passes, one byte more does not. Anything but a regular
  // file passes whatever its st_size says.
  return !S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) <= kComponentCompareFileLimit;
}

// False only for a file that cannot be read. Broken XML still returns true and is left in
// `file->problem` for readAsXml to judge.
bool readWholeModel(const char* path, std::unique_ptr<ModelFile>& file,
                    std::unordered_map<std::string, const ModelCircuit*>& byName) {
  file = std::make_unique<ModelFile>();
  ModelRequest request;
  request.detail = ModelDetail::AllCircuits;
  int fileErrno = 0;
  const ModelReadOutcome outcome = readDiffModel(path, request, *file, fileErrno);
  if (outcome == ModelReadOutcome::Unreadable) {
    std::fprintf(stderr, "velvis: cannot read '%s': %s\n", path, std::strerror(fileErrno));
    return false;
  }
  // emplace leaves an existing entry alone, so of two circuits with one name the first is kept.
  for (const ModelCircuit& circuit : file->circuits) byName.emplace(circuit.name, &circuit);
  return true;
}

bool readAsXml(const std::unique_ptr<ModelFile>& file) { return file && !file->problem.failed; }

bool readModels(DiffModels& models) {
  if (models.read) return true;
  // Set before the attempt, so the files are tried once. After a failed read later calls return
  // true with `usable` still false, and those summaries go by lines.
  models.read = true;
  if (!smallEnough(models.olderPath) || !smallEnough(models.newerPath)) return true;
  if (!readWholeModel(models.olderPath, models.older, models.olderByName) ||
      !readWholeModel(models.newerPath, models.newer, models.newerByName)) {
    return false;
  }
  // What is not XML throughout is compared by its lines, as the classic screen reads it.
  models.usable = readAsXml(models.older) && readAsXml(models.newer);
  return true;
}

const ModelCircuit* circuitNamed(const std::unordered_map<std::string, const ModelCircuit*>& byName,
                                 const std::string& name) {
  const auto found = byName.find(name);
  return found == byName.end() ? nullptr : found->second;
}

// A value as the summary quotes it: in double quotes, with \" \\ and \n.
std::string quoted(const std::string& value, bool present) {
  // Without quotes, so that an absent attribute stays distinct from an empty one, which comes out
  // as "".
  if (!present) return "(none)";
  std::string out = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') out += "\\n";
    else out += c;
  }
  return out + '"';
}

// The attribute changes of the changed components, each told once, the
// first three in full.
std::string changedDetails(const CircuitChanges& changes) {
  constexpr std::size_t kToldInFull = 3;
  std::vector<std::string> told;
  for (const MatchedComponent& component : changes.changed) {
    for (const AttributeChange& change : component.attributes) {
      std::string text = change.name + ' ' + quoted(change.before, change.inBefore) + " -> " +
                         quoted(change.after, change.inAfter);
      // Compared as finished text: two components whose label went from "R" to "R-type" give one
      // entry here, though the caller still counts 2 changed.
      if (std::find(told.begin(), told.end(), text) == told.end()) told.push_back(std::move(text));
    }
  }
  std::string details;
  for (std::size_t i = 0; i < told.size() && i < kToldInFull; ++i) details += (i > 0 ? "; " : "") + told[i];
  if (told.size() > kToldInFull) details += "; ...";
  return details;
}

}  // namespace

bool summaryShowsChange(const CircuitSummary& summary) {
  // Once components were compared `linesDiffer` no longer counts, even when it is true.
  return summary.componentsCompared ? hasChanges(summary.changes) : summary.linesDiffer;
}

ModelReadOutcome readDiffModel(const char* path, const ModelRequest& request, ModelFile& file, int& fileErrno) {
  struct stat info = {};
  if (stat(path, &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
    return readModelFromFile(path, request, file, fileErrno);
  }
  std::FILE* stream = openCircuitInput(path);
  // Copied at once, before another call can overwrite errno; it has meaning only when the open
  // failed.
  fileErrno = errno;
  if (!stream) return ModelReadOutcome::Unreadable;
  std::string bytes;
  char block[65536];
  // fread returns 0 at the end and on an error alike, so ferror has to tell them apart afterwards.
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, stream)) > 0;) bytes.append(block, got);
  const bool failed = std::ferror(stream) != 0;
  // Taken before fclose, which may change errno itself.
  fileErrno = failed ? errno : 0;
  std::fclose(stream);
  if (failed) return ModelReadOutcome::Unreadable;
  return readModelFromBytes(bytes.data(), bytes.size(), request, file);
}

bool changedSamePicture(const CircuitSummary& summary, bool picturesDiffer) {
  return !picturesDiffer && summary.componentsCompared && hasChanges(summary.changes);
}

bool summariseCircuitChanges(DiffModels& models, const std::string& name, const LineChanges& lines,
                             CircuitSummary& summary) {
  summary = {};
  summary.lines = lines;
  // The counts are unsigned and added, so one wire gone and one new make 2 and do not cancel out.
  summary.linesDiffer = lines.wiresOnlyInOld + lines.wiresOnlyInNew + lines.componentsOnlyInOld +
                            lines.componentsOnlyInNew != 0;
  if (!readModels(models)) return false;
  if (!models.usable) return true;
  const ModelCircuit* older = circuitNamed(models.olderByName, name);
  const ModelCircuit* newer = circuitNamed(models.newerByName, name);
  // Lines of a circuit that the XML has nowhere (outside a project, say) are all the summary knows.
  if (!older && !newer) return true;
  // One side may be null here: the circuit is then in the other file only.
  summary.changes = compareCircuitModels(*models.older, older, *models.newer, newer);
  summary.componentsCompared = true;
  return true;
}

std::string circuitSummaryText(const std::string& name, const CircuitSummary& summary) {
  // Room for four 20-digit counts and the words between them; the name is joined outside the
  // buffer, so a long one is not cut.
  char counts[160];
  if (!summary.componentsCompared) {
    const LineChanges& lines = summary.lines;
    std::snprintf(counts, sizeof counts, ": wires -%zu +%zu, components -%zu +%zu", lines.wiresOnlyInOld,
                  lines.wiresOnlyInNew, lines.componentsOnlyInOld, lines.componentsOnlyInNew);
    return name + counts;
  }
  const CircuitChanges& changes = summary.changes;
  std::string line = name + ":";
  const auto count = [&line](std::size_t n, const char* what) {
    // Zero counts are left out, and each part ends in a comma because the wires always follow: 2
    // moved and one wire removed give "main: 2 moved, wires -1 +0".
    if (n > 0) line += ' ' + std::to_string(n) + ' ' + what + ',';
  };
  count(changes.added.size(), "added");
  count(changes.removed.size(), "removed");
  count(changes.moved.size(), "moved");
  if (!changes.changed.empty()) {
    line += ' ' + std::to_string(changes.changed.size()) + " changed (" + changedDetails(changes) + "),";
  }
  for (const AttributeChange& change : changes.circuitAttributes) {
    line += " circuit attribute " + quoted(change.name, true) + ' ' + quoted(change.before, change.inBefore) + " -> " +
            quoted(change.after, change.inAfter) + ',';
  }
  if (changes.appearanceChanged) line += " appearance changed,";
  std::snprintf(counts, sizeof counts, " wires -%zu +%zu", changes.wiresRemoved.size(), changes.wiresAdded.size());
  return line + counts;
}

void printCircuitSummary(std::FILE* out, const std::string& name, const CircuitSummary& summary) {
  std::fprintf(out, "%s\n", circuitSummaryText(name, summary).c_str());
}

DiffMarks marksOfSummary(const DiffModels& models, const std::string& name, const CircuitSummary& summary) {
  // `usable` guards the dereferences below: the model pointers are null when a file was over the
  // limit.
  if (!summary.componentsCompared || !models.usable) return {};
  return diffMarksOf(summary.changes, *models.older, circuitNamed(models.olderByName, name), *models.newer,
                     circuitNamed(models.newerByName, name));
}
