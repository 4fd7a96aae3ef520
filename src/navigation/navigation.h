#pragma once

// Exploring a design: where each level of a path into subcircuits is viewed
// (its place and zoom), zoom about a point and pan, and which part of a
// circuit stands under a point. Plain geometry in file units and the
// picture's pixels; the front ends turn their events into these calls, and
// the run draws what the last level says.

#include <span>
#include <string>
#include <vector>

// Zoom goes in steps of a factor of the square root of 2, from 1/16 to 16.
inline constexpr int kSmallestZoomStep = -8;
inline constexpr int kLargestZoomStep = 8;

// Picture pixels per picture pixel at zoom 1 for a zoom step: 2^(step / 2).
double zoomFactor(int zoomStep);

// Where one level is viewed: the file point at the top-left corner of the
// picture, and its zoom step.
struct ViewPlace {
  double x = 0;
  double y = 0;
  int zoomStep = 0;
};

// How far up and left a view may start: the file's origin (the classic
// style), or as far as the drawing reaches when that is further.
struct ViewFloor {
  double x = 0;
  double y = 0;
};

// The file point under a picture pixel.
struct FileSpot {
  double x = 0;
  double y = 0;
};

struct NavigationLevel {
  std::string circuit;
  ViewPlace view;
  ViewFloor floor;
  FileSpot start;  // where the view started, so that a view moves along when that moves (a new fit)
};

// The path from the circuit the run started with down to the one shown, and
// the picture's scale: file units are `unitPixels * zoom` picture pixels.
struct Navigation {
  std::vector<NavigationLevel> path;
  double unitPixels = 1;
};

// Picture pixels per file unit at the shown level's zoom.
double pixelsPerUnit(const Navigation& navigation);

// The file point under the picture pixel (x, y) of the shown level.
FileSpot fileSpotAt(const Navigation& navigation, double x, double y);

// Zooms the shown level by `steps` (in: positive) about the picture pixel
// (x, y): the file point under it stays there. Past 1/16 or 16 the zoom stops.
void zoomAbout(Navigation& navigation, double x, double y, int steps);

// Back to 1:1 about the picture pixel (x, y).
void resetZoomAbout(Navigation& navigation, double x, double y);

// Moves the shown level's view by (dx, dy) picture pixels (right and down
// positive: the view moves, the drawing the other way), never above or left
// of its floor.
void panBy(Navigation& navigation, double dx, double dy);

// Opens `circuit` below the shown level, its view at 1:1 from `start`, never above or left of `floor`.
void openLevel(Navigation& navigation, const std::string& circuit, FileSpot start, ViewFloor floor);

// The shown level's view starts at `start` now: the view moves along by as much.
void moveStart(Navigation& navigation, FileSpot start);

// Goes up to the level above, where its view was. False at the top.
bool goBack(Navigation& navigation);

// "main > ALU > adder".
std::string pathText(const Navigation& navigation);

// After the file changed: the levels up to the first whose circuit `exists`
// no longer holds; the number of levels dropped (0 when all are there). The
// top level is never dropped: the run says when its circuit is gone.
template <typename Exists>
int keepLevelsThatExist(Navigation& navigation, Exists exists) {
  std::size_t kept = 1;
  while (kept < navigation.path.size() && exists(navigation.path[kept].circuit)) ++kept;
  const int dropped = static_cast<int>(navigation.path.size() - kept);
  navigation.path.resize(kept);
  return dropped;
}

// A part of a circuit as hit testing sees it: its box (file units, x0..x1 by
// y0..y1), what it is, and the circuit a click on it opens (empty: none).
struct CircuitPart {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::string kind;
  std::string label;
  std::string opens;
};

// The part under the file point: of those whose box holds it, the last one
// drawn (it is on top); a subcircuit instance wins over parts that are not,
// since a click there opens it. Null for none.
const CircuitPart* partAt(std::span<const CircuitPart> parts, FileSpot spot);

// What the title says of a part: its kind, and its label in quotes.
std::string partText(const CircuitPart& part);
