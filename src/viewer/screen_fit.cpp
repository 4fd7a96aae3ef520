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
// The last column and row that the measuring screen shows.
constexpr int kMeasuredEdge = kMaxScreenSide - 1;

long long floorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The origin on the scroll grid with at least the margin before `first`, never below 0.
std::int32_t originBefore(int first) {
  return static_cast<std::int32_t>(std::max<long long>(0, kScrollGrid * floorDiv(first - kMargin, kScrollGrid)));
}

// The scroll offset `scroll` had from the last fitted origin, kept from the
// new one; never below 0, as the arrows never go there.
std::int32_t keptOffset(std::int32_t scroll, std::int32_t lastOrigin, std::int32_t newOrigin) {
  return std::max<std::int32_t>(0, wrapAdd(newOrigin, wrapSub(scroll, lastOrigin)));
}

int reportMeasureFailed(const ViewerState& state) {
  if (state.console) std::fflush(state.console);
  std::fprintf(stderr, "velvis: cannot make the screen that measures the circuit: %s\n", std::strerror(ENOMEM));
  return kScreenFailedResult;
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
                 "velvis: circuit \"%s\" draws up to the edge of what velvis can measure (column and row %d): "
                 "its fitted %lld x %lld screen from (%d, %d) would reach past it\n",
                 state.requestedCircuit, kMeasuredEdge, fit.width, fit.height, fit.origin.x, fit.origin.y);
  }
}

ScreenFit fitAroundInk(const PixelBox* ink) {
  if (!ink) return {FitCheck::Fits, {0, 0}, kDefaultScreenWidth, kDefaultScreenHeight};
  ScreenFit fit;
  fit.origin = {originBefore(ink->left), originBefore(ink->top)};
  fit.width = ink->right - fit.origin.x + kMargin + 1;
  fit.height = ink->bottom - fit.origin.y + kMargin + 1;
  const bool makeable = fit.width <= kMaxScreenSide && fit.height <= kMaxScreenSide &&
                        fit.width * fit.height <= kMaxScreenPixels;
  // Past the measured edge a redraw could show what the measure never saw,
  // and the first picture would have nothing to be taken from.
  const bool measured = ink->right + kMargin <= kMeasuredEdge && ink->bottom + kMargin <= kMeasuredEdge;
  fit.check = !makeable ? FitCheck::TooLarge : measured ? FitCheck::Fits : FitCheck::PastMeasuredEdge;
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
  state.schematic.view = {{0, 0}, {getmaxx(measuring), getmaxy(measuring)}};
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
  return measuring.tiles->failed ? PassOutcome::ScreenFailed : pass;
}

// The fit of what `measuring` holds; said on stderr when it does not fit.
ScreenFit measuredFit(const ViewerState& state, const Surface& measuring) {
  PixelBox ink;
  const bool inked = findInk(*measuring.tiles, ink);
  const ScreenFit fit = fitAroundInk(inked ? &ink : nullptr);
  if (fit.check != FitCheck::Fits) reportDoesNotFit(state, fit);
  return fit;
}

int showFittedPicture(ViewerState& state, const char* circuitName, const Surface& measuring, Surface& shown) {
  state.schematic.screen = &shown;
  state.graphicsReady = false;
  if (measuring.tiles->failed) return reportMeasureFailed(state);
  const ScreenFit fit = measuredFit(state, measuring);
  if (fit.check != FitCheck::Fits) return kDoesNotFitResult;
  state.screenSize = {static_cast<int>(fit.width), static_cast<int>(fit.height)};
  state.schematic.view.scroll = state.fitOrigin = fit.origin;
  // The fitted picture is the measured one inside the rectangle: taken from
  // it, without a second pass. Later passes draw at this size and origin.
  if (state.frontend) state.frontend->useSquarePixels();
  if (!startGraphicsWithPicture(state, circuitName, measuring)) return kScreenFailedResult;
  return kFitted;
}

int fitScreenToCircuit(ViewerState& state, bool& drawn) {
  drawn = false;
  Surface& measuring = measuringScreen();
  bool found = false;
  const PassOutcome pass = runMeasuringPass(state, measuring, found);
  if (pass == PassOutcome::ScreenFailed) return reportMeasureFailed(state);
  if (pass != PassOutcome::Finished) return kFitted;  // the first pass meets the same failure and reports it
  if (!found) return kFitted;
  const int shown = showFittedPicture(state, state.requestedCircuit, measuring, *state.schematic.screen);
  if (shown != kFitted) return shown;
  state.inCircuit = true;
  drawn = true;
  return kFitted;
}

int refitScreenToCircuit(ViewerState& state, bool& drawn) {
  drawn = false;
  Surface& measuring = measuringScreen();
  bool found = false;
  const PassOutcome pass = runMeasuringPass(state, measuring, found);
  if (pass == PassOutcome::ScreenFailed) return reportMeasureFailed(state);
  if (pass != PassOutcome::Finished || !found) return kFitted;  // the pass keeps the last picture
  const ScreenFit fit = measuredFit(state, measuring);
  if (fit.check != FitCheck::Fits) return kFitted;  // a watched view goes on at the last fit
  // The screen is open and the circuit was found before: no "Found" line
  // again, no new window; the frontend shows the new size at the next present.
  const ScreenSize size = {static_cast<int>(fit.width), static_cast<int>(fit.height)};
  Surface& screen = *state.schematic.screen;
  if (!initgraphFromSparse(screen, size, measuring, fit.origin.x, fit.origin.y)) {
    if (state.console) std::fflush(state.console);
    std::fprintf(stderr, "velvis: cannot make a %d x %d screen: %s\n", size.width, size.height,
                 std::strerror(ENOMEM));
    return kScreenFailedResult;
  }
  // The arrows pressed since the last fit keep their way from the new origin:
  // the fitted picture, then a pass there, as a run with those keys draws.
  const ScrollOffset scroll = state.schematic.view.scroll;
  const ScrollOffset moved = {keptOffset(scroll.x, state.fitOrigin.x, fit.origin.x),
                              keptOffset(scroll.y, state.fitOrigin.y, fit.origin.y)};
  state.screenSize = size;
  state.fitOrigin = fit.origin;
  state.schematic.view = {moved, {getmaxx(screen), getmaxy(screen)}};
  drawn = moved.x == fit.origin.x && moved.y == fit.origin.y;
  state.inCircuit = drawn;
  if (!drawn) whitenScreen(screen);
  return kFitted;
}
