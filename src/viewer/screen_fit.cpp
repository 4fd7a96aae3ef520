#include "viewer/screen_fit.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "schematic/view_coord.h"
#include "viewer/viewer.h"

namespace {

constexpr int kMargin = 10;
constexpr int kScrollGrid = 10;

long long floorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The origin on the scroll grid with at least the margin before `first`.
long long originBefore(long long first) { return kScrollGrid * floorDiv(first - kMargin, kScrollGrid); }

// The rectangle around the box, as wide and high as the ink needs.
ScreenFit fitAround(long long left, long long top, long long right, long long bottom) {
  const long long x0 = originBefore(left), y0 = originBefore(top);
  return {FitCheck::Fits, x0, y0, right - x0 + kMargin + 1, bottom - y0 + kMargin + 1};
}

bool isMeasured(long long first, long long last) { return first >= kMeasuredFrom && last <= kMeasuredTo; }

// Whether every location and wire end read lies where the measure draws;
// an axis with none counts as measured.
bool isReachMeasured(const FileCoordinateBox& reach) {
  return (reach.left > reach.right || isMeasured(reach.left, reach.right)) &&
         (reach.top > reach.bottom || isMeasured(reach.top, reach.bottom));
}

bool isMakeable(const ScreenFit& fit) {
  return fit.width <= kMaxScreenSide && fit.height <= kMaxScreenSide && fit.width * fit.height <= kMaxScreenPixels;
}

// What a circuit that reaches past the measure needs at least, its ink and
// its locations and wire ends: too large for any screen, or past the measure.
ScreenFit fitAroundInkAndReach(const PixelBox* ink, const FileCoordinateBox& reach) {
  long long left = reach.left, top = reach.top, right = reach.right, bottom = reach.bottom;
  if (ink) {
    left = std::min<long long>(left, ink->left);
    top = std::min<long long>(top, ink->top);
    right = std::max<long long>(right, ink->right);
    bottom = std::max<long long>(bottom, ink->bottom);
  }
  // An axis that no point reached and nothing inked: the other one alone decides.
  if (left > right) left = right = 0;
  if (top > bottom) top = bottom = 0;
  ScreenFit fit = fitAround(left, top, right, bottom);
  fit.check = isMakeable(fit) ? FitCheck::PastMeasuredEdge : FitCheck::TooLarge;
  return fit;
}

// The scroll offset `scroll` had from the last fitted origin, kept from the
// new one; never above or left of where the arrows stop.
std::int32_t keptOffset(std::int32_t scroll, std::int32_t lastOrigin, std::int32_t newOrigin) {
  return std::max<std::int32_t>(std::min<std::int32_t>(0, newOrigin), wrapAdd(newOrigin, wrapSub(scroll, lastOrigin)));
}

FitOutcome reportMeasureFailed(const ViewerState& state) {
  if (state.console) std::fflush(state.console);
  std::fprintf(stderr, "velvis: cannot make the screen that measures the circuit: %s\n", std::strerror(ENOMEM));
  return FitOutcome::ScreenFailed;
}

}  // namespace

void reportDoesNotFit(const ViewerState& state, const ScreenFit& fit) {
  if (state.console) std::fflush(state.console);
  if (fit.check == FitCheck::TooLarge) {
    std::fprintf(stderr,
                 "velvis: circuit \"%s\" needs a %lld x %lld screen to be seen whole; a screen has each side "
                 "1 to 32767 and at most 134217728 pixels\n",
                 state.requestedCircuit, fit.width, fit.height);
  } else {
    std::fprintf(stderr,
                 "velvis: circuit \"%s\" reaches past what velvis can measure (columns and rows %d to %d): "
                 "it needs a screen of at least %lld x %lld from (%lld, %lld)\n",
                 state.requestedCircuit, kMeasuredFrom, kMeasuredTo, fit.width, fit.height, fit.x0, fit.y0);
  }
}

ScreenFit fitAroundInk(const PixelBox* ink, const FileCoordinateBox& reach) {
  const bool reachMeasured = isReachMeasured(reach);
  if (!ink) {
    if (reachMeasured) return {FitCheck::Fits, 0, 0, kDefaultScreenWidth, kDefaultScreenHeight};
    return fitAroundInkAndReach(ink, reach);
  }
  ScreenFit fit = fitAround(ink->left, ink->top, ink->right, ink->bottom);
  // Past the measured edges a redraw could show what the measure never saw,
  // and the first picture would have nothing to be taken from.
  const bool measured = isMeasured(fit.x0, fit.x0 + fit.width - 1) && isMeasured(fit.y0, fit.y0 + fit.height - 1);
  if (!measured || !reachMeasured) return fitAroundInkAndReach(ink, reach);
  if (!isMakeable(fit)) fit.check = FitCheck::TooLarge;
  return fit;
}

Surface& measuringScreen() {
  static Surface measuring;  // its tiles are kept for the next circuit
  return measuring;
}

bool openMeasuringScreen(ViewerState& state, Surface& measuring) {
  if (!initSparseGraph(measuring, {kMaxScreenSide, kMaxScreenSide})) return false;
  // It records for the screen that will show it, which takes its shapes cropped.
  measuring.record = state.schematic.screen != nullptr ? state.schematic.screen->record : nullptr;
  state.schematic.screen = &measuring;
  state.schematic.view = {{kMeasuredFrom, kMeasuredFrom}, {getmaxx(measuring), getmaxy(measuring)}};
  state.schematic.notesReach = true;
  state.schematic.reach = {};
  setcolor(measuring, 0);
  whitenScreen(measuring);
  return true;
}

PassOutcome runMeasuringPass(ViewerState& state, Surface& measuring, bool& found) {
  found = false;
  Surface* const shown = state.schematic.screen;
  const ViewWindow view = state.schematic.view;
  const bool ready = state.graphicsReady;
  if (!openMeasuringScreen(state, measuring)) return PassOutcome::ScreenFailed;
  state.graphicsReady = true;  // so the header line only selects: no "Found" line, no frontend
  const PassOutcome pass = runDrawingPass(state);
  found = state.inCircuit;
  state.graphicsReady = ready;
  state.inCircuit = false;
  state.schematic.screen = shown;
  state.schematic.view = view;
  state.schematic.notesReach = false;
  return measuring.tiles->failed ? PassOutcome::ScreenFailed : pass;
}

bool findMeasuredInk(const Surface& measuring, PixelBox& ink) {
  if (!findInk(*measuring.tiles, ink)) return false;
  ink = {ink.left + kMeasuredFrom, ink.top + kMeasuredFrom, ink.right + kMeasuredFrom, ink.bottom + kMeasuredFrom};
  return true;
}

namespace {

// The fit of what `measuring` holds; said on stderr when it does not fit.
ScreenFit measuredFit(const ViewerState& state, const Surface& measuring) {
  PixelBox ink;
  const bool inked = findMeasuredInk(measuring, ink);
  const ScreenFit fit = fitAroundInk(inked ? &ink : nullptr, state.schematic.reach);
  if (fit.check != FitCheck::Fits) reportDoesNotFit(state, fit);
  return fit;
}

}  // namespace

RunOutcome outcomeOf(FitOutcome fit) {
  return fit == FitOutcome::DoesNotFit ? RunOutcome::DoesNotFit : RunOutcome::ScreenFailed;
}

FitOutcome showFittedPicture(ViewerState& state, const char* circuitName, const Surface& measuring, Surface& shown) {
  state.schematic.screen = &shown;
  state.schematic.notesReach = false;
  state.graphicsReady = false;
  if (measuring.tiles->failed) return reportMeasureFailed(state);
  const ScreenFit fit = measuredFit(state, measuring);
  if (fit.check != FitCheck::Fits) return FitOutcome::DoesNotFit;
  state.screenSize = {static_cast<int>(fit.width), static_cast<int>(fit.height)};
  state.schematic.view.scroll = state.fitOrigin = fittedOrigin(fit);
  // The fitted picture is the measured one inside the rectangle: taken from
  // it, without a second pass. Later passes draw at this size and origin.
  if (state.frontend) state.frontend->useSquarePixels();
  if (!startGraphicsWithPicture(state, circuitName, measuring, {kMeasuredFrom, kMeasuredFrom})) {
    return FitOutcome::ScreenFailed;
  }
  return FitOutcome::Fitted;
}

FitOutcome fitScreenToCircuit(ViewerState& state, bool& drawn) {
  drawn = false;
  Surface& measuring = measuringScreen();
  bool found = false;
  const PassOutcome pass = runMeasuringPass(state, measuring, found);
  if (pass == PassOutcome::ScreenFailed) return reportMeasureFailed(state);
  if (pass != PassOutcome::Finished) return FitOutcome::Fitted;  // the first pass meets the same failure and reports it
  if (!found) return FitOutcome::Fitted;
  const FitOutcome shown = showFittedPicture(state, state.requestedCircuit, measuring, *state.schematic.screen);
  if (shown != FitOutcome::Fitted) return shown;
  state.inCircuit = true;
  drawn = true;
  return FitOutcome::Fitted;
}

FitOutcome refitScreenToCircuit(ViewerState& state, bool& drawn) {
  drawn = false;
  Surface& measuring = measuringScreen();
  bool found = false;
  const PassOutcome pass = runMeasuringPass(state, measuring, found);
  if (pass == PassOutcome::ScreenFailed) return reportMeasureFailed(state);
  if (pass != PassOutcome::Finished || !found) return FitOutcome::Fitted;  // the pass keeps the last picture
  const ScreenFit fit = measuredFit(state, measuring);
  if (fit.check != FitCheck::Fits) return FitOutcome::Fitted;  // a watched view goes on at the last fit
  // The screen is open and the circuit was found before: no "Found" line
  // again, no new window; the frontend shows the new size at the next present.
  const ScreenSize size = {static_cast<int>(fit.width), static_cast<int>(fit.height)};
  const ScrollOffset origin = fittedOrigin(fit);
  Surface& screen = *state.schematic.screen;
  if (!initgraphFromSparse(screen, size, measuring, origin.x - kMeasuredFrom, origin.y - kMeasuredFrom)) {
    if (state.console) std::fflush(state.console);
    std::fprintf(stderr, "velvis: cannot make a %d x %d screen: %s\n", size.width, size.height,
                 std::strerror(ENOMEM));
    return FitOutcome::ScreenFailed;
  }
  // The arrows pressed since the last fit keep their way from the new origin:
  // the fitted picture, then a pass there, as a run with those keys draws.
  const ScrollOffset scroll = state.schematic.view.scroll;
  const ScrollOffset moved = {keptOffset(scroll.x, state.fitOrigin.x, origin.x),
                              keptOffset(scroll.y, state.fitOrigin.y, origin.y)};
  state.screenSize = size;
  state.fitOrigin = origin;
  state.schematic.view = {moved, {getmaxx(screen), getmaxy(screen)}};
  drawn = moved.x == origin.x && moved.y == origin.y;
  state.inCircuit = drawn;
  if (!drawn) whitenScreen(screen);
  return FitOutcome::Fitted;
}
