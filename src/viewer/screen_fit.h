#pragma once

#include "graphics/sparse_tiles.h"
#include "graphics/surface.h"
#include "schematic/view_window.h"
#include "viewer/viewer.h"
#include "viewer/viewer_state.h"

// `--screen fit`: a screen and view origin that show the whole circuit. The
// circuit is first drawn at scroll (0, 0) on a measuring screen of
// kMaxScreenSide x kMaxScreenSide, which stands for an unbounded one, and
// the box of its ink gives the origin (on the scroll grid, 10 pixels of
// margin where the file allows) and the size (10 pixels of margin).

enum class FitCheck { Fits, TooLarge, PastMeasuredEdge };

struct ScreenFit {
  FitCheck check;
  ScrollOffset origin;
  long long width, height;  // what the circuit needs, also when it does not fit
};

// The fit around `ink`, the box of what the circuit draws at scroll (0, 0);
// null when it draws nothing: the default screen at (0, 0).
ScreenFit fitAroundInk(const PixelBox* ink);

// Says on stderr why the fit of the state's requested circuit cannot be shown.
void reportDoesNotFit(const ViewerState& state, const ScreenFit& fit);

// What fitScreenToCircuit returns when the run goes on with the fitted screen.
inline constexpr int kFitted = 0x7fffffff;

// Measures the selected circuit, sets the screen size and scroll offset to
// its fit, opens the screen and puts the measured picture there, as the
// first pass would draw it: `drawn`. Returns kFitted, also when the circuit
// is not in the file or the file cannot be read (the passes then find that
// out), or the result of the run: kScreenFailedResult, or kDoesNotFitResult
// (said on stderr).
int fitScreenToCircuit(ViewerState& state, bool& drawn);

// With --watch, after the file changed: measures the circuit again and, when
// it fits, puts the new fitted picture on the open screen at its new size and
// origin: `drawn`; after arrows, the view keeps their offset from the new
// origin and is left white for the pass to draw there. When the file or the circuit is gone, or the circuit no
// longer fits (said on stderr), the run's pass decides at the last size and
// origin. Returns kFitted, or kScreenFailedResult when a screen cannot be made.
int refitScreenToCircuit(ViewerState& state, bool& drawn);

// Draws the selected circuit at scroll (0, 0) on `measuring`, opened sparse
// at kMaxScreenSide x kMaxScreenSide; the state is left as before. `found`
// tells whether the circuit was in the file.
PassOutcome runMeasuringPass(ViewerState& state, Surface& measuring, bool& found);

// The sparse screen that circuits are measured on, kept for the whole program.
Surface& measuringScreen();

// Opens `measuring` as the screen the state draws on, white, at scroll (0, 0),
// recording where the state's screen records. False when it cannot be made.
bool openMeasuringScreen(ViewerState& state, Surface& measuring);

// After the circuit was drawn on `measuring`: the fit, then `shown` made the
// screen the state draws on, opened at the fitted size holding the picture.
// Returns kFitted, or kScreenFailedResult or kDoesNotFitResult, said on stderr.
int showFittedPicture(ViewerState& state, const char* circuitName, const Surface& measuring, Surface& shown);
