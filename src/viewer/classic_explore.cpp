/*
 * Turns pointer and key inputs into changes of the classic view's scroll, zoom step or circuit
 * level, and ends the wait when the view must be drawn anew. awaitExploringInput hands an input to
 * applyPointer or applyKey, which change the ViewerState and its ClassicExploration and answer
 * with a Step that decides whether to go on waiting. Nothing is drawn here: the caller runs the
 * next pass, which fills the list of components that pointer lookups use. Opening a circuit pushes
 * the level left onto a stack, and going back pops it. startClassicExploration must have run
 * before zoom steps or levels mean anything, so the entry points that need it check `started`
 * first.
 */
#include "viewer/classic_explore.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "viewer/dispatch.h"

namespace {

constexpr std::int32_t kStepUnits = 10;

// Unchanged keeps the wait going; any other value ends it. Redraw asks for a pass even though the
// view may not have moved, for instance after a key or when a new screen size could not be made.
enum class Step { Unchanged, Moved, Opened, Back, Redraw, FileChanged };

// Up and left the view stops at the file's origin, or at a fitted origin
// above or left of it.
ScrollOffset scrollFloor(const ViewerState& state) {
  return {std::min<std::int32_t>(0, state.fitOrigin.x), std::min<std::int32_t>(0, state.fitOrigin.y)};
}

std::int32_t keptAbove(double offset, std::int32_t floor) {
  // Limited while still a double, because converting a double outside the range of int32 is
  // undefined.
  const double limited = std::clamp(offset, static_cast<double>(floor), static_cast<double>(INT32_MAX));
  return static_cast<std::int32_t>(limited);
}

// Moves the view by (dx, dy) file units, not above or left of its floor.
Step moveBy(ViewerState& state, double dx, double dy) {
  ScrollOffset& scroll = state.schematic.view.scroll;
  const ScrollOffset before = scroll, floor = scrollFloor(state);
  // Rounding down keeps the offset whole: 12.5 becomes 12, and -0.5 becomes -1, which a floor of 0
  // then lifts to 0.
  scroll = {keptAbove(std::floor(scroll.x + dx), floor.x), keptAbove(std::floor(scroll.y + dy), floor.y)};
  return scroll.x == before.x && scroll.y == before.y ? Step::Unchanged : Step::Moved;
}

// An arrow's step: 10 units at zoom 1; Left and Up stop where a step would
// pass the floor, as they always have on the grid of 10.
std::int32_t steppedOffset(std::int32_t offset, int direction, std::int32_t step, std::int32_t floor) {
  if (direction > 0) return wrapAdd(offset, step);
  // With floor 0 and step 10, an offset of 5 goes to 0, not -5. An offset already at or above and
  // left of the floor stays where it is, rather than being pulled to it.
  if (direction < 0 && offset > floor) return std::max(floor, wrapSub(offset, step));
  return offset;
}

const char* shownCircuitName(const ClassicExploration& exploration) {
  // The top circuit's name is a borrowed pointer, so its string must outlive the exploration.
  // Below the top the result points into shownCircuit and lasts only until that is assigned.
  return exploration.above.empty() ? exploration.topCircuit : exploration.shownCircuit.c_str();
}

// The listing of the file says whether it has a circuit of that name.
bool fileHasCircuit(ViewerState& state, const std::string& name) {
  std::vector<std::string> names;
  return listCircuitNames(state, names) && std::find(names.begin(), names.end(), name) != names.end();
}

const DrawnComponent* componentUnder(const ViewerState& state, const PointerInput& pointer) {
  return classicPartUnder(state, pointer.x, pointer.y);
}

// A fresh run of `circuit` in the same screen and front end, from the
// file's top-left corner at zoom 1 (or fitted, when the run fits).
void runCircuitHere(ViewerState& state, const char* circuit, int position, ScreenSize size) {
  ClassicExploration& exploration = *state.exploration;
  startCircuitRun(state, {circuit, position, size, state.fitScreen, nullptr});
  state.passStart = 0;
  state.fileLacksCircuit = false;
  if (exploration.notesDrawn) state.schematic.drawnComponents = &exploration.drawn;
  // The old list describes the circuit being left; kept, it would let the pointer find components
  // that are no longer shown.
  exploration.drawn.clear();
  exploration.dragX = exploration.dragY = 0;
}

// Opens `circuit` below the level shown, its view as it was kept.
Step openCircuit(ViewerState& state, const std::string& circuit) {
  if (!fileHasCircuit(state, circuit)) return Step::Redraw;  // the listing pass left the circuit to be drawn again
  ClassicExploration& exploration = *state.exploration;
  // A circuit can be opened by name before the first wait, when topCircuit and runSize are not yet
  // set; both are needed below.
  if (!exploration.started) startClassicExploration(exploration, state);
  // The level is saved before shownCircuit, the scroll and the zoom change, and its name is copied
  // into the level.
  exploration.above.push_back({shownCircuitName(exploration), state.requestedPosition, state.schematic.view.scroll,
                               state.fitOrigin, exploration.baseSize, exploration.zoom});
  // Copied before runCircuitHere, since `circuit` may refer to a name inside the drawn list, which
  // that call clears.
  exploration.shownCircuit = circuit;
  exploration.zoom = 0;
  exploration.started = false;  // its screen at zoom 1 is known once it is drawn
  runCircuitHere(state, exploration.shownCircuit.c_str(), 0, exploration.runSize);
  return Step::Opened;
}

Step openUnder(ViewerState& state, const ViewerInput& input) {
  if (!input.pointerKnown) return Step::Unchanged;
  const DrawnComponent* part = componentUnder(state, input.pointer);
  // Only a component without a library can be a circuit of the file; openCircuit then checks that
  // it really is one.
  if (!part || !part->withoutLibrary) return Step::Unchanged;
  return openCircuit(state, part->name);
}

// Back up to the level above, as it was left.
Step goBack(ViewerState& state) {
  ClassicExploration& exploration = *state.exploration;
  if (exploration.above.empty()) return Step::Unchanged;
  // A copy, because pop_back destroys the element while its values are still needed.
  const ClassicLevel level = exploration.above.back();
  exploration.above.pop_back();
  // From main > ALU > adder, the stack holds main and ALU; going back pops ALU and makes it the
  // shown name. Going back again empties the stack, and the name then comes from topCircuit.
  if (!exploration.above.empty()) exploration.shownCircuit = level.circuit;
  runCircuitHere(state, shownCircuitName(exploration), level.position, zoomedScreenSize(level.baseSize, level.zoom));
  // The saved origin and scroll go in after runCircuitHere, which starts the circuit from a fresh
  // view.
  state.fitOrigin = level.fitOrigin;
  state.schematic.view.scroll = level.scroll;
  exploration.baseSize = level.baseSize;
  exploration.zoom = level.zoom;
  return Step::Back;
}

// The screen drawn anew at the size of the zoom step, the file point under
// the pointer kept under it.
// The screen made anew at the size of a zoom step (already clamped).
Step resizeForZoom(ViewerState& state, int zoom) {
  ClassicExploration& exploration = *state.exploration;
  const ScreenSize size = zoomedScreenSize(exploration.baseSize, zoom);
  // Asking for the present step, as zooming in at the largest one does after clamping, changes
  // nothing and costs no pass.
  if (zoom == exploration.zoom || !isValidScreenSize(size)) return Step::Unchanged;
  Surface& screen = *state.schematic.screen;
  if (!initgraph(screen, size)) {
    std::fprintf(stderr, "velvis: cannot make a %d x %d screen: %s\n", size.width, size.height,
                 std::strerror(ENOMEM));
    // The zoom and state.screenSize still hold the old values here, so the screen is remade to
    // match them; its picture is gone, hence Redraw.
    return initgraph(screen, state.screenSize) ? Step::Redraw : Step::Unchanged;
  }
  exploration.zoom = zoom;
  state.screenSize = size;
  // The view's extent must follow the new screen, or the pass would work with the old one's edges.
  state.schematic.view.extent = {getmaxx(screen), getmaxy(screen)};
  setcolor(screen, 0);
  return Step::Moved;
}

Step zoomTo(ViewerState& state, const PointerInput& pointer, int zoom) {
  ClassicExploration& exploration = *state.exploration;
  zoom = std::clamp(zoom, kClassicSmallestZoom, kClassicLargestZoom);
  ScrollOffset& scroll = state.schematic.view.scroll;
  // The file point under the pointer, taken before the zoom changes. With scroll 0 and the pointer
  // at 100, going from step 0 to 1 gives a spot of 100; the pointer is then worth 50 units, so the
  // scroll becomes 50.
  const double spotX = scroll.x + unitsAtZoom(pointer.x, exploration.zoom);
  const double spotY = scroll.y + unitsAtZoom(pointer.y, exploration.zoom);
  const Step resized = resizeForZoom(state, zoom);
  if (resized != Step::Moved) return resized;
  // The floor still holds, so near the origin the point can slip from under the pointer. The
  // result of moveBy is ignored because the new screen needs drawing even when the scroll stays.
  moveBy(state, spotX - unitsAtZoom(pointer.x, zoom) - scroll.x, spotY - unitsAtZoom(pointer.y, zoom) - scroll.y);
  return Step::Moved;
}

// A drag moves by whole units; what is left over waits for the next.
Step dragBy(ViewerState& state, const PointerInput& pointer) {
  ClassicExploration& exploration = *state.exploration;
  // Subtracted because the drawing follows the pointer: a drag to the right moves the view left.
  // At step 2, 3 pixels give -0.75 units and no move; 3 more give -1.5, which moves by -1 and
  // keeps -0.5.
  exploration.dragX -= unitsAtZoom(pointer.dx, exploration.zoom);
  exploration.dragY -= unitsAtZoom(pointer.dy, exploration.zoom);
  const double dx = std::trunc(exploration.dragX), dy = std::trunc(exploration.dragY);
  // The whole part is taken off even if the floor stops the move, so pushing against the edge
  // builds up no distance to undo.
  exploration.dragX -= dx;
  exploration.dragY -= dy;
  return moveBy(state, dx, dy);
}

Step applyPointer(ViewerState& state, const ViewerInput& input) {
  const PointerInput& pointer = input.pointer;
  const int zoom = state.exploration->zoom;
  switch (pointer.action) {
    case PointerAction::ZoomIn: return zoomTo(state, pointer, zoom + 1);
    case PointerAction::ZoomOut: return zoomTo(state, pointer, zoom - 1);
    case PointerAction::ZoomReset: return zoomTo(state, pointer, 0);
    case PointerAction::Drag: return dragBy(state, pointer);
    case PointerAction::Click: return openUnder(state, input);
    // At the top, Alt+Left (a pointer input of the window) redraws as it always has.
    case PointerAction::Back: return goBack(state) == Step::Back ? Step::Back : Step::Redraw;
    case PointerAction::Hover: return Step::Unchanged;
  }
  return Step::Unchanged;
}

// Every key redraws, as the classic view's keys always have; some move first.
Step applyKey(ViewerState& state, const ViewerInput& input) {
  const ViewerKey key = input.key;
  if (key.code == kFileChangedCode) return Step::FileChanged;
  // Enter opens what is under the pointer; when nothing opens it falls through to a plain redraw,
  // as Backspace does at the top.
  if (key.code == 13 && openUnder(state, input) == Step::Opened) return Step::Opened;
  if (key.code == 8 && goBack(state) == Step::Back) return Step::Back;
  const KeyRow* row = key.code == 0 ? extendedKeyRow(key.scan) : nullptr;
  if (!row) return Step::Redraw;
  int x = 0, y = 0;
  if (movesByScreen(input, *row, x, y)) {
    // The screen size is that of the present zoom step and a pixel is one file unit, so this moves
    // by what is visible now: 320 units for a base width of 640 at step 1.
    moveBy(state, x * static_cast<double>(state.screenSize.width), y * static_cast<double>(state.screenSize.height));
    return Step::Redraw;
  }
  const int zoom = state.exploration->zoom;
  // Keeps an arrow's move about the same on the window: 5 units at step 1, 80 at step -3. At step
  // 4 the shift gives 0, so the minimum of 1 keeps the arrows working.
  const std::int32_t step = zoom >= 0 ? std::max(1, kStepUnits >> zoom) : kStepUnits << -zoom;
  ScrollOffset& scroll = state.schematic.view.scroll;
  const ScrollOffset floor = scrollFloor(state);
  scroll.x = steppedOffset(scroll.x, row->scrollX, step, floor.x);
  scroll.y = steppedOffset(scroll.y, row->scrollY, step, floor.y);
  return Step::Redraw;
}

// The title: the path, and the component under the pointer.
void showClassicPlace(ViewerState& state, const ViewerInput& input) {
  ClassicExploration& exploration = *state.exploration;
  const DrawnComponent* part =
      input.pointerKnown && input.pointer.action != PointerAction::Back ? componentUnder(state, input.pointer) : nullptr;
  std::string path = classicPathText(exploration, shownCircuitName(exploration));
  std::string under = part ? classicPartText(*part) : std::string();
  // Pointer moves arrive often; the front end is told only when one of the two texts differs.
  if (path == exploration.lastPath && under == exploration.lastUnder) return;
  exploration.lastPath = std::move(path);
  exploration.lastUnder = std::move(under);
  state.frontend->showPlace(exploration.lastPath.c_str(), exploration.lastUnder.c_str());
}

}  // namespace

ScreenSize zoomedScreenSize(ScreenSize base, int zoom) {
  if (zoom <= 0) return {base.width << -zoom, base.height << -zoom};
  const int factor = 1 << zoom;
  // Rounded up so the enlarged screen covers the whole base: 641 at step 1 gives 321. The minimum
  // is 1 pixel.
  return {std::max(1, (base.width + factor - 1) / factor), std::max(1, (base.height + factor - 1) / factor)};
}

double unitsAtZoom(double pixels, int zoom) { return std::ldexp(pixels, -zoom); }

const DrawnComponent* drawnComponentAt(const std::vector<DrawnComponent>& drawn, double x, double y) {
  const DrawnComponent* found = nullptr;
  for (const DrawnComponent& part : drawn) {
    // The far edges are inclusive pixels, each one unit wide: a box from 10 to 19 holds 19.9 but
    // not 20.
    if (x < part.x0 || x >= part.x1 + 1.0 || y < part.y0 || y >= part.y1 + 1.0) continue;
    // A later component replaces an earlier one, except that one with a library never hides one
    // without.
    if (found && found->withoutLibrary && !part.withoutLibrary) continue;
    found = &part;
  }
  return found;
}

std::string classicPathText(const ClassicExploration& exploration, const char* shown) {
  std::string text;
  for (const ClassicLevel& level : exploration.above) text += level.circuit + " > ";
  return text + shown;
}

void startClassicExploration(ClassicExploration& exploration, const ViewerState& state) {
  // Below the top these two stay as the run set them; only the base size and zoom are taken anew
  // for the opened level.
  if (exploration.above.empty()) {
    exploration.topCircuit = state.requestedCircuit;
    exploration.runSize = state.screenSize;
  }
  exploration.baseSize = state.screenSize;
  exploration.zoom = 0;
  exploration.started = true;
}

bool climbFromGoneLevel(ViewerState& state) {
  ClassicExploration& exploration = *state.exploration;
  if (exploration.above.empty()) return false;
  // Copied first, since goBack may overwrite shownCircuit.
  const std::string gone = exploration.shownCircuit;
  goBack(state);
  // Flushed so that console lines already written come out before the message on standard error.
  if (state.console) std::fflush(state.console);
  std::fprintf(stderr, "velvis: '%s' is no longer in the file, showing '%s'\n", gone.c_str(),
               shownCircuitName(exploration));
  return true;
}

void restartClassicZoom(ClassicExploration& exploration) { exploration.started = false; }

const DrawnComponent* classicPartUnder(const ViewerState& state, double x, double y) {
  const ClassicExploration& exploration = *state.exploration;
  const ScrollOffset scroll = state.schematic.view.scroll;
  return drawnComponentAt(exploration.drawn, scroll.x + unitsAtZoom(x, exploration.zoom),
                          scroll.y + unitsAtZoom(y, exploration.zoom));
}

std::string classicPartText(const DrawnComponent& part) {
  return part.label.empty() ? part.name : part.name + " '" + part.label + "'";
}

const char* shownClassicCircuit(const ClassicExploration& exploration) { return shownCircuitName(exploration); }

bool openNamedCircuit(ViewerState& state, const std::string& circuit) {
  return openCircuit(state, circuit) == Step::Opened;
}

bool placeClassicView(ViewerState& state, ScrollOffset scroll, int zoom) {
  ClassicExploration& exploration = *state.exploration;
  if (!exploration.started) startClassicExploration(exploration, state);
  const Step resized = resizeForZoom(state, std::clamp(zoom, kClassicSmallestZoom, kClassicLargestZoom));
  if (resized == Step::Redraw) return false;
  const ScrollOffset floor = scrollFloor(state);
  state.schematic.view.scroll = {std::max(scroll.x, floor.x), std::max(scroll.y, floor.y)};
  return true;
}

KeyOutcome awaitExploringInput(ViewerState& state) {
  ClassicExploration& exploration = *state.exploration;
  if (!exploration.started) startClassicExploration(exploration, state);
  state.frontend->showScreenAs(exploration.baseSize);
  state.frontend->present(*state.schematic.screen);
  for (;;) {
    const ViewerInput input = state.frontend->readInput();
    if (!input.isPointer && input.key.code == kEscapeCode) return KeyOutcome::Quit;
    const Step step = input.isPointer ? applyPointer(state, input) : applyKey(state, input);
    // Done before the step is looked at, so that a mere hover, which ends no wait, still updates
    // the title.
    showClassicPlace(state, input);
    if (step == Step::Unchanged) continue;
    if (step == Step::Opened) return KeyOutcome::Opened;
    // Reported as Redraw, not Opened, so the restored screen and view are not fitted again.
    if (step == Step::Back) return KeyOutcome::Redraw;
    whitenScreen(*state.schematic.screen);
    return step == Step::FileChanged ? KeyOutcome::FileChanged : KeyOutcome::Redraw;
  }
}
