/*
 * Names a report's pictures and writes its text as Markdown or HTML. startDiffReport comes first
 * and derives the format, the folder and the picture pattern from the path; nextReportPictures
 * then hands out a picture base per circuit, and writeDiffReport renders the circuits gathered in
 * the report and writes the file. Both formats take their tables from changeRows, which holds raw
 * text, and escape it only while rendering, through cell or html.
 */
#include "commands/diff_report.h"

#include <cstdio>
#include <cstring>

#include "commands/snapshot_target.h"

namespace {

// Returns a pointer into `path`, not a copy; startDiffReport relies on that to measure the folder
// before it. A path without a slash is its own name.
const char* baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// One row of a circuit's table of changes.
struct ChangeRow {
  // The texts are not escaped yet. A field that does not apply stays empty: an added component has
  // no `from`, a removed one no `to`.
  std::string change, kind, label, from, to, attributes;
};

// Yields only digits, signs, a comma and parentheses, which is why both formats print places
// without escaping.
std::string placeText(FilePoint point) { return "(" + std::to_string(point.x) + "," + std::to_string(point.y) + ")"; }

// Gives text such as: width "4" -> "8"; label (none) -> "A". The quotes tell an empty value, "",
// from a missing one, (none).
std::string attributeText(const std::vector<AttributeChange>& changes) {
  std::string text;
  for (const AttributeChange& change : changes) {
    if (!text.empty()) text += "; ";
    text += change.name + " " + (change.inBefore ? "\"" + change.before + "\"" : "(none)") + " -> " +
            (change.inAfter ? "\"" + change.after + "\"" : "(none)");
  }
  return text;
}

// Rows come grouped by sort of change, in a fixed order. A changed component has both places
// filled in, even when they are equal.
std::vector<ChangeRow> changeRows(const CircuitChanges& changes) {
  std::vector<ChangeRow> rows;
  for (const ComponentRef& ref : changes.added) rows.push_back({"added", ref.name, ref.label, "", placeText(ref.loc), ""});
  for (const ComponentRef& ref : changes.removed) {
    rows.push_back({"removed", ref.name, ref.label, placeText(ref.loc), "", ""});
  }
  for (const MatchedComponent& m : changes.moved) {
    rows.push_back({"moved", m.after.name, m.after.label, placeText(m.before.loc), placeText(m.after.loc), ""});
  }
  for (const MatchedComponent& m : changes.changed) {
    rows.push_back({"changed", m.after.name, m.after.label, placeText(m.before.loc), placeText(m.after.loc),
                    attributeText(m.attributes)});
  }
  for (const WireStretch& w : changes.wiresRemoved) {
    rows.push_back({"wire removed", "", "", placeText(w.from), placeText(w.to), ""});
  }
  for (const WireStretch& w : changes.wiresAdded) rows.push_back({"wire added", "", "", placeText(w.from), placeText(w.to), ""});
  // The circuit's own: a row for each attribute, one for its appearance.
  for (const AttributeChange& change : changes.circuitAttributes) {
    // The braces make a list of one, so the attribute gets its own row with no "; " in it.
    rows.push_back({"circuit attribute", "", "", "", "", attributeText({change})});
  }
  if (changes.appearanceChanged) rows.push_back({"appearance changed", "", "", "", "", ""});
  return rows;
}

// A table cell of Markdown: its bars escaped, on one line.
std::string cell(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '|') out += "\\|";
    else if (c == '\n' || c == '\r') out += ' ';
    else out += c;
  }
  return out;
}

// Works character by character, so the '&' of an entity just written is not escaped again: "a<b"
// gives "a&lt;b". Double quotes are escaped too because the result also goes into attributes such
// as href and alt.
std::string html(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// Both limits are inclusive: 800 x 600 is shown in the text, 801 x 600 is only linked. The HTML
// page does not ask this and shows the overlay at any size.
bool isInlined(const ReportCircuit& circuit) {
  return circuit.width <= kInlinePictureWidth && circuit.height <= kInlinePictureHeight;
}

void appendMarkdownCircuit(std::string& out, const ReportCircuit& circuit) {
  const std::string summary = circuitSummaryText(circuit.diff.name, circuit.diff.summary);
  out += "\n## " + cell(circuit.diff.name) + "\n\n" + cell(summary) + "\n\n";
  out += "[before](" + circuit.before + ") · [after](" + circuit.after + ") · [overlay](" + circuit.overlay + ")\n";
  if (isInlined(circuit)) out += "\n![" + cell(circuit.diff.name) + ": the overlay](" + circuit.overlay + ")\n";
  const std::vector<ChangeRow> rows = changeRows(circuit.diff.summary.changes);
  // A circuit without rows keeps its heading, summary and links, and gets no empty table.
  if (rows.empty()) return;
  out += "\n| change | kind | label | from | to | attributes |\n|---|---|---|---|---|---|\n";
  for (const ChangeRow& row : rows) {
    // The change, from and to columns are fixed words and numbers made in changeRows; the other
    // three hold text from the circuits and go through cell.
    out += "| " + row.change + " | " + cell(row.kind) + " | " + cell(row.label) + " | " + row.from + " | " + row.to +
           " | " + cell(row.attributes) + " |\n";
  }
}

// A table of all the report's circuits comes first, then a section for each in the same order.
std::string markdownDocument(const DiffReport& report, const char* olderPath, const char* newerPath) {
  std::string out = "# Changes from " + cell(baseName(olderPath)) + " to " + cell(baseName(newerPath)) + "\n\n";
  if (report.circuits.empty()) return out + "No circuit differs.\n";
  out += "| circuit | mark | summary |\n|---|---|---|\n";
  for (const ReportCircuit& circuit : report.circuits) {
    // Backticks show the mark as it is, since '~', '-' and '+' can have a meaning in Markdown.
    out += "| " + cell(circuit.diff.name) + " | `" + diffMarkOf(circuit.diff) + "` | " +
           cell(circuitSummaryText(circuit.diff.name, circuit.diff.summary)) + " |\n";
  }
  for (const ReportCircuit& circuit : report.circuits) appendMarkdownCircuit(out, circuit);
  return out;
}

void appendHtmlCircuit(std::string& out, const ReportCircuit& circuit) {
  out += "<h2>" + html(circuit.diff.name) + "</h2>\n<p>" +
         html(circuitSummaryText(circuit.diff.name, circuit.diff.summary)) + "</p>\n<p><a href=\"" +
         html(circuit.before) + "\">before</a> · <a href=\"" + html(circuit.after) + "\">after</a> · <a href=\"" +
         html(circuit.overlay) + "\">overlay</a></p>\n<p><img src=\"" + html(circuit.overlay) + "\" alt=\"" +
         html(circuit.diff.name) + ": the overlay\"></p>\n";
  const std::vector<ChangeRow> rows = changeRows(circuit.diff.summary.changes);
  if (rows.empty()) return;
  out += "<table>\n<tr><th>change</th><th>kind</th><th>label</th><th>from</th><th>to</th><th>attributes</th></tr>\n";
  for (const ChangeRow& row : rows) {
    out += "<tr><td>" + row.change + "</td><td>" + html(row.kind) + "</td><td>" + html(row.label) + "</td><td>" +
           row.from + "</td><td>" + row.to + "</td><td>" + html(row.attributes) + "</td></tr>\n";
  }
  out += "</table>\n";
}

std::string htmlDocument(const DiffReport& report, const char* olderPath, const char* newerPath) {
  // Escaped once here, then used in both the title and the heading.
  const std::string title = "Changes from " + html(baseName(olderPath)) + " to " + html(baseName(newerPath));
  // The links are separated by a middle dot, which is not ASCII, so the page has to name its
  // encoding.
  std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
                    "</title>\n</head>\n<body>\n<h1>" + title + "</h1>\n";
  if (report.circuits.empty()) out += "<p>No circuit differs.</p>\n";
  for (const ReportCircuit& circuit : report.circuits) appendHtmlCircuit(out, circuit);
  return out + "</body>\n</html>\n";
}

// The pattern of --all that names the pictures: the report's name without
// its extension, '%' written "%%", then the circuit's safe name.
std::string picturePattern(const std::string& folder, const char* reportName) {
  std::string stem(reportName);
  // Only the last extension goes: "a.b.md" gives the stem "a.b". A name whose only dot comes
  // first, such as ".md", is kept whole, so the stem does not end up empty.
  const std::size_t dot = stem.rfind('.');
  if (dot != std::string::npos && dot > 0) stem.erase(dot);
  std::string pattern = folder;
  // The doubled '%' keeps a sign in the report's name from being read as part of the pattern:
  // "50%.md" gives "50%%-%c".
  for (char c : stem) pattern += c == '%' ? std::string("%%") : std::string(1, c);
  return pattern + "-%c";
}

}  // namespace

// Keeps the pointer to `path`, so that string must outlive the report.
void startDiffReport(DiffReport& report, const char* path) {
  report.path = path;
  const std::size_t length = std::strlen(path);
  // The length is checked first so that the comparison does not start before the string. The match
  // is exact in case, and any other ending gives Markdown.
  report.html = length >= 5 && std::strcmp(path + length - 5, ".html") == 0;
  const char* name = baseName(path);
  // The distance to the name includes the slash: "out/review.md" gives the folder "out/".
  report.folder.assign(path, static_cast<std::size_t>(name - path));
  report.pattern = picturePattern(report.folder, name);
  // Takes a pointer to the pattern's characters, so the pattern must be complete by now, and
  // neither changed nor moved with the report afterwards.
  report.names = {report.pattern.c_str(), path, {}, {}, {}};
}

ReportPictureBase nextReportPictures(DiffReport& report, const std::string& circuit) {
  // Counts from 1 and advances with every call, so call this once per circuit.
  ++report.position;
  const std::string path = takePictureName(report.names, circuit, report.position).path;
  // The path starts with the folder, so cutting off that length leaves the name to link to:
  // "out/review-main" gives "review-main".
  return {path, path.substr(report.folder.size())};
}

std::string diffReportDocument(const DiffReport& report, const char* olderPath, const char* newerPath) {
  return report.html ? htmlDocument(report, olderPath, newerPath) : markdownDocument(report, olderPath, newerPath);
}

bool writeDiffReport(const DiffReport& report, const char* olderPath, const char* newerPath, std::FILE* console) {
  char error[512];
  const bool written = writeBytesAs(diffReportDocument(report, olderPath, newerPath), report.path, error, sizeof error);
  // Flushed before the error is printed, so that earlier console lines come out ahead of it when
  // both streams go to the same place.
  std::fflush(console);
  if (!written) {
    std::fprintf(stderr, "velvis: %s\n", error);
    return false;
  }
  std::fprintf(console, "Wrote \"%s\"\n", report.path);
  std::fflush(console);
  return true;
}
