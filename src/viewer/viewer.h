#pragma once

#include "viewer/viewer_state.h"

enum class PassOutcome { Finished, CannotOpen, ReadFailed, ScreenFailed };

// The result of a run whose screen could not be made at the size asked for.
inline constexpr int kScreenFailedResult = 1;
// The result of a run whose circuit needs a larger screen than can be made.
inline constexpr int kDoesNotFitResult = 2;
enum class KeyOutcome { Quit, Redraw };

// The whole run over the positional arguments (file name, circuit name).
// Returns -1 without a file name, -2 when the file cannot be opened or read,
// kScreenFailedResult when the screen cannot be made, kDoesNotFitResult when
// the fitted screen would be too large, else 0.
int runViewer(ViewerState& state, int argumentCount, const char* const* arguments);

// The passes of a run whose file and circuit are set, after the "Load" line;
// with `fitScreen`, the screen is fitted to the circuit first. Returns as runViewer.
int runPasses(ViewerState& state);

// One pass over the circuit file from its first line.
PassOutcome runDrawingPass(ViewerState& state);

// Opens the screen, once per run, when the selected circuit is found, and
// tells the frontend. False when the screen cannot be made.
bool startGraphics(ViewerState& state, const char* circuitName);

// As startGraphics, but the screen holds the picture that a pass drew on the
// sparse `picture` from the scroll offset on, in place of the white clear.
bool startGraphicsWithPicture(ViewerState& state, const char* circuitName, const Surface& picture);

// Shows the screen and waits for one key: Esc quits, arrows scroll, all redraw.
KeyOutcome awaitKey(ViewerState& state);

// Which file could not be opened or read and why, in the system's words, on
// stderr after the console lines so far.
void reportFileFailure(const ViewerState& state, PassOutcome pass);

// The whole screen white, the fill style solid white.
void whitenScreen(Surface& screen);

// Tells the frontend that the run is over and hands back the result.
int endRun(ViewerState& state, int result);
