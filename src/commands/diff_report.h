#pragma once

// `--diff --report FILE.md` (or FILE.html): a report of the comparison for
// a review, per circuit that differs its summary, links to its before,
// after and overlay pictures (written beside the report) and the table of
// its changes. A Markdown report shows an overlay of at most
// kInlinePictureWidth x kInlinePictureHeight in the text and links a larger
// one, so that it stays small enough for a pull request's comment.

#include <string>
#include <vector>

#include "commands/all_circuits.h"
#include "commands/diff_run.h"

inline constexpr int kInlinePictureWidth = 800;
inline constexpr int kInlinePictureHeight = 600;

struct ReportCircuit {
  CircuitDiff diff;
  std::string before, after, overlay;  // the pictures' file names, beside the report
  int width = 0, height = 0;           // of the overlay
};

// Held in one place for the run: `names` points into it.
struct DiffReport {
  const char* path = nullptr;  // of the report
  bool html = false;
  std::string folder;  // the report's folder, with its '/', or ""
  std::string pattern;  // of the pictures' names, as --all takes it
  PictureNames names;  // of the pictures so far, pointing into `pattern`
  int position = 0;    // in the listing
  int failures = 0;    // pictures not written, each said on stderr
  std::vector<ReportCircuit> circuits;
};

// The report to `path`, its pictures named after its file: "review.md"
// gives "review-main-overlay.png" and the like.
void startDiffReport(DiffReport& report, const char* path);

// The base of a circuit's pictures (its safe name, unique in the report),
// to which "-before.png", "-after.png" and "-overlay.png" are added; as a
// path, and as a name beside the report.
struct ReportPictureBase {
  std::string path;
  std::string name;
};
ReportPictureBase nextReportPictures(DiffReport& report, const std::string& circuit);

// The report's text: Markdown, or an HTML page.
std::string diffReportDocument(const DiffReport& report, const char* olderPath, const char* newerPath);

// Writes the report whole or not at all, and a "Wrote" line on `console`.
// False, said on stderr, when it cannot be written.
bool writeDiffReport(const DiffReport& report, const char* olderPath, const char* newerPath, std::FILE* console);
