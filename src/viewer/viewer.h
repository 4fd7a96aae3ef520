#pragma once

struct ViewerState;

enum class PassOutcome { Finished, CannotOpen, ReadFailed };
enum class KeyOutcome { Quit, Redraw };

// The whole run over the positional arguments (file name, circuit name).
// Returns -1 without a file name, -2 when the file cannot be opened or read, else 0.
int runViewer(ViewerState& state, int argumentCount, const char* const* arguments);

// One pass over the circuit file from its first line.
PassOutcome runDrawingPass(ViewerState& state);

// Opens the graphics screen, once per run, when the selected circuit is found.
void startGraphics(ViewerState& state, const char* circuitName);

// Shows the screen and waits for one key: Esc quits, arrows scroll, all redraw.
KeyOutcome awaitKey(ViewerState& state);

// Closes the graphics screen if it is open and hands back the result.
int endRun(ViewerState& state, int result);
