#pragma once

#include "graphics/sparse_tiles.h"
#include "graphics/surface.h"
#include "schematic/view_window.h"
#include "viewer/viewer.h"
#include "viewer/viewer_state.h"

// `--screen fit`: a screen and view origin that show the whole circuit. The
// circuit is first drawn on a measuring screen of kMaxScreenSide x
// kMaxScreenSide whose (0, 0) shows the file's (kMeasuredFrom, kMeasuredFrom),
// which stands for an unbounded one, and the box of its ink gives the origin
// (on the scroll grid, 10 pixels of margin) and the size (10 pixels of margin).
//
// One pass can measure no more than one screen: the classic graphics take
// 16-bit coordinates, so no screen is wider than 32767, and what a pass draws
// is decided by the file coordinate less the scroll offset against the
// screen's edges. The measured columns and rows are therefore kMeasuredFrom
// to kMeasuredTo; a circuit that reaches past them, with ink or with a
// location or wire end, is refused rather than shown in part. 1000 columns
// and rows before the file's origin hold what circuits drawn near it put
// there (texts centred near it, labels), at the cost of as many on the far
// side.

inline constexpr int kMeasuredFrom = -1000;
inline constexpr int kMeasuredTo = kMeasuredFrom + kMaxScreenSide - 1;

enum class FitCheck { Fits, TooLarge, PastMeasuredEdge };

// When the check fails, origin and size are what the circuit would need as
// far as it was measured.
struct ScreenFit {
  FitCheck check;
  long long x0, y0;         // the file point at the fitted screen's (0, 0)
  long long width, height;  // what the circuit needs, also when it does not fit
};

// The fitted origin as a scroll offset; for a fit that fits.
inline ScrollOffset fittedOrigin(const ScreenFit& fit) {
  return {static_cast<std::int32_t>(fit.x0), static_cast<std::int32_t>(fit.y0)};
}

// The fit around `ink`, the box of what the circuit draws, in file
// coordinates; null when it draws nothing (then the default screen at
// (0, 0)). `reach` holds the locations and wire ends the measure read.
ScreenFit fitAroundInk(const PixelBox* ink, const FileCoordinateBox& reach = {});

// Says on stderr why the fit of the state's requested circuit cannot be shown.
void reportDoesNotFit(const ViewerState& state, const ScreenFit& fit);

// Whether the run goes on with the fitted screen, or ends: the screen could
// not be made, or the circuit does not fit (said on stderr).
enum class FitOutcome { Fitted, ScreenFailed, DoesNotFit };

// How a run that a fit ends ends.
RunOutcome outcomeOf(FitOutcome fit);

// Measures the selected circuit, sets the screen size and scroll offset to
// its fit, opens the screen and puts the measured picture there, as the
// first pass would draw it: `drawn`. Fitted also when the circuit is not in
// the file or the file cannot be read (the passes then find that out).
FitOutcome fitScreenToCircuit(ViewerState& state, bool& drawn);

// With --watch, after the file changed: measures the circuit again and, when
// it fits, puts the new fitted picture on the open screen at its new size and
// origin: `drawn`; after arrows, the view keeps their offset from the new
// origin and is left white for the pass to draw there. When the file or the circuit is gone, or the circuit no
// longer fits (said on stderr), the run's pass decides at the last size and
// origin. Fitted, or ScreenFailed when a screen cannot be made.
FitOutcome refitScreenToCircuit(ViewerState& state, bool& drawn);

// Draws the selected circuit on `measuring`, opened sparse at kMaxScreenSide
// x kMaxScreenSide from (kMeasuredFrom, kMeasuredFrom); the state is left as
// before but for the reach of its schematic state, which holds what the pass
// read. `found` tells whether the circuit was in the file.
PassOutcome runMeasuringPass(ViewerState& state, Surface& measuring, bool& found);

// The box of what `measuring` holds, in file coordinates; false when it holds nothing.
bool findMeasuredInk(const Surface& measuring, PixelBox& ink);

// The sparse screen that circuits are measured on, kept for the whole program.
Surface& measuringScreen();

// Opens `measuring` as the screen the state draws on, white, at scroll
// (kMeasuredFrom, kMeasuredFrom), recording where the state's screen records,
// and starts noting the reach. False when it cannot be made.
bool openMeasuringScreen(ViewerState& state, Surface& measuring);

// After the circuit was drawn on `measuring`: the fit, then `shown` made the
// screen the state draws on, opened at the fitted size holding the picture.
// Fitted, or ScreenFailed or DoesNotFit, said on stderr.
FitOutcome showFittedPicture(ViewerState& state, const char* circuitName, const Surface& measuring, Surface& shown);
