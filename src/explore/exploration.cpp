/*
 * Turns key and pointer inputs into changes to the path of opened circuits and to the view on the
 * last of them. Opening, going back and rereading end in drawShownLevel, which rebuilds the
 * picture, the start view, the floor and the clickable parts together; panning and zooming change
 * the level's view and leave the picture as it is. The outcome returned tells the caller what kind
 * of change took place. startExploration must run first, since it sets up the file and the path
 * that the inputs work on.
 */
#include "explore/exploration.h"

#include <algorithm>

namespace {

constexpr double kStepUnits = 10;

// Gives the first circuit of that name, or null. The pointer leads into file.circuits, so it lasts
// only as long as that vector is left unchanged.
const ModelCircuit* circuitNamed(const ModelFile& file, const std::string& name) {
  for (const ModelCircuit& circuit : file.circuits) {
    if (circuit.name == name) return &circuit;
  }
  return nullptr;
}

// Draws the circuit of the level shown, and moves its view along when where
// the level starts has moved (a new fit).
void drawShownLevel(Exploration& exploration, const ModelCircuit& circuit) {
  exploration.shown = &circuit;
  exploration.picture = {};
  const ExploreSettings& settings = exploration.settings;
  if (settings.cullsDrawing) {
    drawCircuit(*exploration.file, circuit, settings.editor, exploration.libraries, exploration.picture,
                settings.drawnOnly);
  } else {
    drawCircuit(*exploration.file, circuit, settings.editor, exploration.libraries, exploration.picture);
  }
  // A fitted start is computed from picture.bounds, so this has to follow the drawing.
  const RenderView start = startingView(exploration.settings, exploration.picture);
  moveStart(exploration.navigation, {start.originX, start.originY});
  NavigationLevel& level = exploration.navigation.path.back();
  exploration.start = start;
  // With bounds.x0 = -20 the floor's x becomes -25, with x0 = 30 it is 0; an empty box (x0 > x1)
  // gives 0 on both axes.
  const Box& bounds = exploration.picture.bounds;
  // The view may go up and left as far as the drawing reaches, with the export's margin.
  level.floor = {std::min(0.0, bounds.x0 <= bounds.x1 ? bounds.x0 - 5 : 0.0),
                 std::min(0.0, bounds.x0 <= bounds.x1 ? bounds.y0 - 5 : 0.0)};
  // A start beyond that margin takes the floor with it: a floor of -25 and a start at -40 give
  // -40, so the starting view does not lie past its own floor.
  level.floor = {std::min(level.floor.x, start.originX), std::min(level.floor.y, start.originY)};
  // Pointers returned by partUnder lead into this vector and must not be used after this.
  exploration.parts.clear();
  for (const PlacedPart& part : exploration.picture.parts) {
    exploration.parts.push_back(
        {part.bounds.x0, part.bounds.y0, part.bounds.x1, part.bounds.y1, part.kind, part.label, part.opens});
  }
}

// A new level starts where its snapshot starts: at the origin, moved along to it.
void openShown(Exploration& exploration, const ModelCircuit& circuit) {
  // The level has to be on the path first, because drawShownLevel sets the floor of path.back().
  openLevel(exploration.navigation, circuit.name, {}, {});
  drawShownLevel(exploration, circuit);
}

// `before` must be a copy taken ahead of the change; a reference to the level's own view would
// compare equal to itself.
ExploreOutcome moved(const Exploration& exploration, const ViewPlace& before) {
  const ViewPlace& after = exploration.navigation.path.back().view;
  const bool same = after.x == before.x && after.y == before.y && after.zoomStep == before.zoomStep;
  return same ? ExploreOutcome::Unchanged : ExploreOutcome::Moved;
}

// An arrow's step is taken whole or not at all, so that Left and Up stop
// where a step would pass the floor, as the classic screen's do.
void stepBy(Exploration& exploration, int directionX, int directionY) {
  Navigation& navigation = exploration.navigation;
  const NavigationLevel& level = navigation.path.back();
  // The step shrinks in file units as the zoom grows: 10 / 2 = 5 at a factor of 2. perUnit then
  // turns it into the pixels that panBy takes.
  const double units = kStepUnits / zoomFactor(level.view.zoomStep);
  // With the floor at 0 and a step of 10, a view at x = 10 goes left to 0 and one at x = 7 stays.
  // Right and down have no limit here.
  const bool stepsX = directionX > 0 || (directionX < 0 && level.view.x - units >= level.floor.x);
  const bool stepsY = directionY > 0 || (directionY < 0 && level.view.y - units >= level.floor.y);
  const double perUnit = pixelsPerUnit(navigation);
  panBy(navigation, stepsX ? directionX * units * perUnit : 0, stepsY ? directionY * units * perUnit : 0);
}

bool openUnderPointer(Exploration& exploration, const ViewerInput& input) {
  if (!input.pointerKnown) return false;
  const CircuitPart* part = partUnder(exploration, input.pointer.x, input.pointer.y);
  const ModelCircuit* circuit = part && !part->opens.empty() ? circuitNamed(*exploration.file, part->opens) : nullptr;
  if (!circuit) return false;
  // This rebuilds exploration.parts, so `part` dangles afterwards; `circuit` leads into the file
  // and stays valid.
  openShown(exploration, *circuit);
  return true;
}

bool goUp(Exploration& exploration) {
  if (!goBack(exploration.navigation)) return false;
  // A level holds its circuit by name, so the circuit is looked up again once goBack has changed
  // which level is last.
  const ModelCircuit* circuit = circuitNamed(*exploration.file, exploration.navigation.path.back().circuit);
  // The top level's circuit is the run's; the levels kept are in the file.
  drawShownLevel(exploration, circuit ? *circuit : *exploration.shown);
  return true;
}

ExploreOutcome applyPointer(Exploration& exploration, const ViewerInput& input) {
  Navigation& navigation = exploration.navigation;
  const PointerInput& pointer = input.pointer;
  const ViewPlace before = navigation.path.back().view;
  switch (pointer.action) {
    case PointerAction::ZoomIn: zoomAbout(navigation, pointer.x, pointer.y, 1); break;
    case PointerAction::ZoomOut: zoomAbout(navigation, pointer.x, pointer.y, -1); break;
    case PointerAction::ZoomReset: resetZoomAbout(navigation, pointer.x, pointer.y); break;
    // The view moves against the pointer, so the drawing follows it: a drag of 5 pixels to the
    // right pans by -5.
    case PointerAction::Drag: panBy(navigation, -pointer.dx, -pointer.dy); break;
    // Click and Back return directly, because moved() would compare the views of two different
    // levels.
    case PointerAction::Click: return openUnderPointer(exploration, input) ? ExploreOutcome::Opened : ExploreOutcome::Unchanged;
    case PointerAction::Back: return goUp(exploration) ? ExploreOutcome::Opened : ExploreOutcome::Unchanged;
    case PointerAction::Hover: return ExploreOutcome::Unchanged;
  }
  return moved(exploration, before);
}

// The keys that move by a whole picture: Shift with an arrow, Page Up and
// Down, Home and End.
bool moveByPicture(Exploration& exploration, const ViewerInput& input, const KeyRow& row) {
  int x = 0, y = 0;
  if (!movesByScreen(input, row, x, y)) return false;
  const RenderView view = exploredView(exploration);
  // x and y count whole pictures, so x = 1 with a view 640 pixels wide pans by 640.
  panBy(exploration.navigation, x * view.width, y * view.height);
  return true;
}

ExploreOutcome resetZoom(Exploration& exploration, const ViewerInput& input) {
  const ViewPlace before = exploration.navigation.path.back().view;
  const RenderView view = exploredView(exploration);
  const double x = input.pointerKnown ? input.pointer.x : view.width / 2.0;
  const double y = input.pointerKnown ? input.pointer.y : view.height / 2.0;
  resetZoomAbout(exploration.navigation, x, y);
  return moved(exploration, before);
}

ExploreOutcome applyKey(Exploration& exploration, const ViewerInput& input) {
  const ViewerKey key = input.key;
  if (key.code == kEscapeCode) return ExploreOutcome::Quit;
  // An Enter that opens nothing falls through: its code is not 0, so `row` is null and the outcome
  // is Reread. Backspace does the same.
  if (key.code == 13 && openUnderPointer(exploration, input)) return ExploreOutcome::Opened;
  if (key.code == 8 && goUp(exploration)) return ExploreOutcome::Opened;
  if (key.code == '0') return resetZoom(exploration, input);
  const KeyRow* row = key.code == 0 ? extendedKeyRow(key.scan) : nullptr;
  if (row == nullptr) return ExploreOutcome::Reread;
  const ViewPlace before = exploration.navigation.path.back().view;
  // Tried before the single step, since an arrow pressed with Shift has a scroll direction too and
  // would otherwise move by 10 units only.
  if (moveByPicture(exploration, input, *row)) return moved(exploration, before);
  if (row->scrollX == 0 && row->scrollY == 0) return ExploreOutcome::Reread;
  stepBy(exploration, row->scrollX, row->scrollY);
  return moved(exploration, before);
}

}  // namespace

RenderView startingView(const ExploreSettings& settings, const CircuitPicture& picture) {
  RenderView view;
  if (settings.fitScreen) {
    view = exportView(picture.bounds, settings.scale);
  } else {
    // The size is in pixels: a 640 x 480 screen at scale 2 gives 1280 x 960, which still shows 640
    // x 480 units.
    view.width = settings.screenSize.width * settings.scale;
    view.height = settings.screenSize.height * settings.scale;
    view.scale = settings.scale;
  }
  view.antialias = settings.antialias;
  return view;
}

void startExploration(Exploration& exploration, const ExploreSettings& settings, const ModelFile& file,
                      const ModelCircuit& circuit) {
  exploration.settings = settings;
  exploration.file = &file;
  exploration.libraries = {};
  exploration.libraries.folder = settings.folder;
  exploration.navigation = {};
  // Set after the reset above, which would wipe it, and before openShown, which works on this
  // navigation.
  exploration.navigation.unitPixels = settings.scale;
  openShown(exploration, circuit);
}

int exploreAgain(Exploration& exploration, const ModelFile& file, const ModelCircuit& top) {
  // Replaced before anything is drawn, because drawShownLevel reads the circuits through this
  // pointer.
  exploration.file = &file;
  exploration.libraries = {};
  exploration.libraries.folder = exploration.settings.folder;
  // Renamed before the levels are checked, so that the first one passes even when the top circuit
  // now has another name.
  exploration.navigation.path.front().circuit = top.name;
  const int dropped = keepLevelsThatExist(
      exploration.navigation, [&](const std::string& name) { return circuitNamed(file, name) != nullptr; });
  const ModelCircuit* shown = circuitNamed(file, exploration.navigation.path.back().circuit);
  // The first level takes `top` itself, not a lookup by name, which would find the first of two
  // circuits with the same name.
  drawShownLevel(exploration, exploration.navigation.path.size() == 1 || !shown ? top : *shown);
  return dropped;
}

ExploreOutcome applyInput(Exploration& exploration, const ViewerInput& input) {
  return input.isPointer ? applyPointer(exploration, input) : applyKey(exploration, input);
}

bool openPlaced(Exploration& exploration, const std::string& circuit) {
  const auto places = [&](const CircuitPart& part) { return part.opens == circuit; };
  // Being in the file is not enough: a part of the level shown must open this circuit.
  const ModelCircuit* placed = std::any_of(exploration.parts.begin(), exploration.parts.end(), places)
                                   ? circuitNamed(*exploration.file, circuit)
                                   : nullptr;
  if (!placed) return false;
  openShown(exploration, *placed);
  return true;
}

RenderView exploredView(const Exploration& exploration) {
  // The size comes from the start view; origin and scale are then replaced by those of the
  // navigation, so `start` itself stays unchanged by panning and zooming.
  RenderView view = exploration.start;
  const ViewPlace& place = exploration.navigation.path.back().view;
  view.originX = place.x;
  view.originY = place.y;
  view.scale = pixelsPerUnit(exploration.navigation);
  // Zoomed out, strokes and texts thinner than a pixel read better smoothed.
  view.antialias = view.antialias || place.zoomStep < 0;
  return view;
}

const CircuitPart* partUnder(const Exploration& exploration, double x, double y) {
  return partAt(exploration.parts, fileSpotAt(exploration.navigation, x, y));
}
