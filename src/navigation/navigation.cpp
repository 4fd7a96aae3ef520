/*
 * Does the view arithmetic for a stack of levels whose last entry is the one shown. A picture
 * pixel maps to the view's corner plus the pixel divided by the scale, and zooming solves that
 * same equation for the corner. Zooming and panning both end by holding the corner to the level's
 * floor. The view functions take path.back(), so the path must already hold a level.
 */
#include "navigation/navigation.h"

#include <algorithm>
#include <cmath>

double zoomFactor(int zoomStep) { return std::pow(2.0, zoomStep / 2.0); }

double pixelsPerUnit(const Navigation& navigation) {
  return navigation.unitPixels * zoomFactor(navigation.path.back().view.zoomStep);
}

FileSpot fileSpotAt(const Navigation& navigation, double x, double y) {
  const ViewPlace& view = navigation.path.back().view;
  const double scale = pixelsPerUnit(navigation);
  return {view.x + x / scale, view.y + y / scale};
}

namespace {

void keepAboveFloor(NavigationLevel& level) {
  level.view.x = std::max(level.view.x, level.floor.x);
  level.view.y = std::max(level.view.y, level.floor.y);
}

// The zoom of the shown level set to `step`, the file point under (x, y) kept there.
void zoomTo(Navigation& navigation, double x, double y, int step) {
  // Taken before the step changes, since it depends on the old scale.
  const FileSpot fixed = fileSpotAt(navigation, x, y);
  NavigationLevel& level = navigation.path.back();
  level.view.zoomStep = std::clamp(step, kSmallestZoomStep, kLargestZoomStep);
  const double scale = pixelsPerUnit(navigation);
  // With unitPixels 1, corner 10 and pixel 100, going from step 0 to 2 keeps file point 110: the
  // corner becomes 110 - 100 / 2 = 60.
  level.view.x = fixed.x - x / scale;
  level.view.y = fixed.y - y / scale;
  // The floor wins over the fixed point, which may shift when zooming out near it.
  keepAboveFloor(level);
}

}  // namespace

void zoomAbout(Navigation& navigation, double x, double y, int steps) {
  zoomTo(navigation, x, y, navigation.path.back().view.zoomStep + steps);
}

void resetZoomAbout(Navigation& navigation, double x, double y) { zoomTo(navigation, x, y, 0); }

void panBy(Navigation& navigation, double dx, double dy) {
  const double scale = pixelsPerUnit(navigation);
  NavigationLevel& level = navigation.path.back();
  level.view.x += dx / scale;
  level.view.y += dy / scale;
  keepAboveFloor(level);
}

void openLevel(Navigation& navigation, const std::string& circuit, FileSpot start, ViewFloor floor) {
  navigation.path.push_back({circuit, {start.x, start.y, 0}, floor, start});
}

void moveStart(Navigation& navigation, FileSpot start) {
  NavigationLevel& level = navigation.path.back();
  // Shifting by the difference keeps what the user panned: start 0 to 5 takes a view at 20 to 25.
  level.view.x += start.x - level.start.x;
  level.view.y += start.y - level.start.y;
  level.start = start;
}

bool goBack(Navigation& navigation) {
  // The last level stays, as path.back() needs one.
  if (navigation.path.size() <= 1) return false;
  navigation.path.pop_back();
  return true;
}

std::string pathText(const Navigation& navigation) {
  std::string text;
  for (const NavigationLevel& level : navigation.path) {
    if (!text.empty()) text += " > ";
    text += level.circuit;
  }
  return text;
}

// The result points into the caller's parts and lives no longer than they do.
const CircuitPart* partAt(std::span<const CircuitPart> parts, FileSpot spot) {
  const CircuitPart* found = nullptr;
  for (const CircuitPart& part : parts) {
    // The far edges are outside, so a spot on an edge shared by two adjoining boxes hits just one.
    if (spot.x < part.x0 || spot.x >= part.x1 || spot.y < part.y0 || spot.y >= part.y1) continue;
    if (found && !found->opens.empty() && part.opens.empty()) continue;
    found = &part;
  }
  return found;
}

std::string partText(const CircuitPart& part) {
  return part.label.empty() ? part.kind : part.kind + " '" + part.label + "'";
}
