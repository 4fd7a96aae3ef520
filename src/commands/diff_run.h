#pragma once

#include <cstdio>
#include <string>

#include "circuitfile/circuit_lines.h"
#include "commands/diff_changes.h"
#include "commands/snapshot_target.h"
#include "graphics/drawing_record.h"
#include "graphics/overlay.h"
#include "platform/frontend.h"
#include "viewer/run_outcome.h"
#include "viewer/viewer_state.h"

// A comparison ends as diff and cmp do: Done when the pictures are the same,
// PicturesDiffer, or DiffTrouble.

// Two circuit files, each drawn by the ordinary pass on a screen of its own,
// at the same size and scroll, and the overlay of the two pictures.
struct DiffRun {
  ViewerState older;
  ViewerState newer;
  Surface olderScreen;
  Surface newerScreen;
  Surface overlay;
  OverlayCounts counts;
  // What each screen drew, kept only for an SVG picture (recordDiffSides).
  DrawingRecord olderRecord;
  DrawingRecord newerRecord;
  bool shown = false;  // an overlay has been drawn and handed to the frontend
  // With --watch, once shown: a file gone or unreadable, or the circuit gone
  // from both, keeps the last overlay, and `status` says why.
  bool watched = false;
  ViewStatus status;
  Frontend* frontend = nullptr;
  std::FILE* console = stdout;
  bool fitScreen = false;  // --screen fit: each circuit compared on the union of its fits
  bool inOneFileOnly = false;  // the circuit of the last overlay drawn is in one file only
  bool changedSamePicture = false;  // the circuit of the last overlay changed where its pictures do not
  DiffModels models;  // for the summaries, read when the first asks
  bool json = false;  // the listing as one JSON document (--format json)
  bool jsonPictures = false;  // with the path of each circuit's picture (--all)
  const char* onlyCircuit = nullptr;  // the listing narrowed to this circuit (a named circuit as JSON)
  DiffMarks marks;    // of the last summary, over the picture written
  OverlayColours colours;  // --diff-colours
  HeldBytes heldPictures = HeldBytes::Replace;  // a watched --all keeps a picture that did not change
};

// Writes the overlay with `marks` over it in the format its path asks for,
// whole or not at all, as writeOverlaySnapshotAs writes it without them.
bool writeMarkedOverlay(const DiffRun& run, const DiffMarks& marks, const char* title, const char* path, char* error,
                        std::size_t errorSize);

// The overlay with `marks` over it, copied into `marked`; false when its
// memory cannot be had.
bool markedOverlayOf(const DiffRun& run, const DiffMarks& marks, Surface& marked);

// Points both passes at their files and screens; the console of the passes
// stays silent, the comparison writes its own lines.
void startDiffRun(DiffRun& run, const char* olderPath, const char* newerPath, ScreenSize size);

// From now on both screens note what they draw, for an SVG of the overlay.
void recordDiffSides(DiffRun& run);

// The part of the file's plane that a picture shows: its top-left point, on
// the scroll grid, and its size. Empty when the circuit draws nothing there
// or the file lacks it.
struct ViewRectangle {
  ScrollOffset origin;
  ScreenSize size;
  bool empty;
};

// The rectangle that covers both, as --screen fit places a comparison: the
// union of the two fitted rectangles; of two empty ones, the default screen
// at (0, 0). The size may exceed what a screen can have: the caller checks.
ViewRectangle uniteViewRectangles(const ViewRectangle& a, const ViewRectangle& b);

// Places the next passes of both files at the rectangle's origin and size,
// where their arrows stop (or at 0, when that is less); a screen of another
// size is opened anew by the next pass that draws on it.
void placeDiffView(DiffRun& run, const ViewRectangle& view);

// Why a watched comparison shows its last overlay, when no file is to blame.
inline constexpr char kCircuitInNeitherNotice[] = "the circuit is in neither file, showing the last picture";

enum class DiffDrawOutcome { Drawn, Kept, NoCircuit, Trouble };

// One pass over each file for `circuit`, then the overlay. A file that lacks
// the circuit gives a white picture; Trouble has been reported on stderr;
// Kept (only when watched) leaves the last overlay, with the notice in `status`.
DiffDrawOutcome drawDiff(DiffRun& run, const char* circuit);

// Draws `circuit` of both files and waits for keys as the plain run does
// (Esc ends, arrows scroll both, other keys redraw both). Writes the line
// summary of the circuit after the first picture, and when watched after
// each picture drawn for a change of a file. Returns the
// outcome: whether the last pictures differ (a circuit in one file only
// differs, also when it draws nothing), or trouble.
RunOutcome runDiffViewer(DiffRun& run, const char* circuit);

// Where a circuit stands, and what the comparison found.
enum class CircuitPresence { InBoth, OnlyInOld, OnlyInNew };
struct CircuitDiff {
  std::string name;
  CircuitPresence presence = CircuitPresence::InBoth;
  bool picturesDiffer = true;
  CircuitSummary summary = {};
  bool changedSamePicture = false;  // its components changed where the pictures show nothing
  bool leftOut = false;  // too large to be compared: not listed
  DiffMarks marks = {};  // over its picture
  std::string picture = {};  // with --all, the path its picture was written to
};

// Whether the circuit differs: its pictures, or its components alone.
inline bool circuitDiffers(const CircuitDiff& circuit) { return circuit.picturesDiffer || circuit.changedSamePicture; }

// Called for each circuit of the two files with the overlay of its pictures
// drawn; it may note the picture it wrote. False stops the listing with trouble.
using CircuitDiffVisitor = bool (*)(DiffRun& run, CircuitDiff& circuit, void* context);

// Lists the circuits of both files, one line each, then the summary of each
// circuit whose pictures differ. With a visitor, the visitor writes what
// stands for each circuit's line. Returns the outcome; trouble also when
// a circuit does not fit (said on stderr), after the others. After one pass
// over each file for the names, each circuit's passes start at its first
// header and end with it, and a file without the circuit is not read for it.
RunOutcome listDiffCircuits(DiffRun& run, CircuitDiffVisitor visitor = nullptr, void* context = nullptr);

// Says on stderr that neither file has the circuit (any longer), with the
// name likely meant when one of them has a circuit close to it.
void reportNoCircuit(DiffRun& run, const char* circuit);

// "main: wires -2 +3, components -1 +1"
void printLineChanges(std::FILE* out, const std::string& name, const LineChanges& lines);

// The mark of a circuit's line in the listing: = same, ! differs, ~ changed
// with the same picture, - only in OLD, + only in NEW.
char diffMarkOf(const CircuitDiff& circuit);

// The wire and component lines of the circuit `name` only in one of the two
// files, each read from its start (a file without the circuit has none).
// False, said on stderr, when a file cannot be read.
bool compareFileLines(const char* olderPath, const char* newerPath, const std::string& name, LineChanges& changes);
