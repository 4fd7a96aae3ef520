#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/surface.h"
#include "viewer/run_outcome.h"
#include "viewer/viewer_state.h"

enum class PassOutcome { Finished, CannotOpen, ReadFailed, ScreenFailed, FrontendFailed };

// A redraw that the file's change asked for (--watch) is told apart: a
// fitted screen is fitted again for it.
// Opened: the view shows another circuit of the file (a subcircuit, or the
// level above).
enum class KeyOutcome { Quit, Redraw, FileChanged, Opened };

// The whole run over the positional arguments (file name, circuit name).
// NoFileName without a file name, FileUnreadable when the file cannot be
// opened or read, ScreenFailed when the screen cannot be made, NoDisplay when
// it cannot be shown, DoesNotFit when the fitted screen would be too large,
// else Done.
RunOutcome runViewer(ViewerState& state, int argumentCount, const char* const* arguments);

// What a fresh run of one circuit of the state's file asks for.
struct CircuitRun {
  const char* circuitName = "";  // "" with position 0: the listing
  int position = 0;              // 1, 2, ...: the circuit of that header, if it has the name
  ScreenSize screenSize = {};
  bool fitScreen = false;
  Surface* screen = nullptr;  // drawn on; null: the state's screen as it stands
};

// Starts a fresh run of one circuit: what an earlier run of the state found
// and drew is forgotten, at the top-left of the file; what outlives a run
// (the file and how it is opened, the frontend, the console, the reader's
// buffers) is kept.
void startCircuitRun(ViewerState& state, const CircuitRun& run);

// The passes of a run whose file and circuit are set, after the "Load" line;
// with `fitScreen`, the screen is fitted to the circuit first. Returns as runViewer.
RunOutcome runPasses(ViewerState& state);

// Why a watched view shows an older picture than the file's.
inline constexpr char kFileGoneNotice[] = "the file is gone, showing the last picture";
inline constexpr char kFileUnreadableNotice[] = "the file cannot be read, showing the last picture";
inline constexpr char kCircuitGoneNotice[] = "the circuit is not in the file, showing the last picture";

// Whether the pass is one of a watched view: --watch, and the circuit drawn
// once. Such a run goes on when the file or the circuit is gone.
bool isWatched(const ViewerState& state, PassOutcome pass);

// Keeps the picture of a pass that drew the circuit, or shows the last one
// again; tells the frontend. False when the copy cannot be made.
bool takeWatchedPicture(ViewerState& state, PassOutcome pass);

// One pass over the circuit file from its first line, or from the pass start.
PassOutcome runDrawingPass(ViewerState& state);

// The names of the file's circuits, in file order, by a listing pass over the
// whole file; the state's circuit asked for and its pass start kept. False
// when the pass did not read the file to its end.
bool listCircuitNames(ViewerState& state, std::vector<std::string>& names);

// Opens the state's circuit file for a pass, standing at the pass start.
// Null, with errno, when it cannot be opened or that offset cannot be reached.
std::FILE* openCircuitStream(const ViewerState& state);

// Opens the screen, once per run, when the selected circuit is found, and
// tells the frontend. False when the screen cannot be made or shown.
bool startGraphics(ViewerState& state, const char* circuitName);

// As startGraphics, but the screen holds the picture that a pass drew on the
// sparse `picture`, whose (0, 0) shows the file's `pictureOrigin`, from the
// scroll offset on, in place of the white clear.
bool startGraphicsWithPicture(ViewerState& state, const char* circuitName, const Surface& picture,
                              ScrollOffset pictureOrigin);

// Shows the screen and waits for one key: Esc quits, arrows scroll, all redraw.
KeyOutcome awaitKey(ViewerState& state);

// Which file could not be opened or read and why, in the system's words, on
// stderr after the console lines so far.
void reportFileFailure(const ViewerState& state, PassOutcome pass);

// Moves the scroll offset as the extended key of this scan code does (the
// arrows), never above or left of 0 or of the fitted origin, whichever is
// less; every other key leaves it where it is.
void scrollBy(ViewerState& state, std::uint8_t scanCode);

// Clears the whole screen to white, as before every redraw.
void whitenScreen(Surface& screen);

// Tells the frontend that the run is over and hands back its outcome.
RunOutcome endRun(ViewerState& state, RunOutcome outcome);

// How the selected circuit stood when a run ended Done: shown until Esc,
// never found, or gone from the file at a later pass. A listing counts as shown.
enum class CircuitFate { Shown, NotInFile, NoLongerInFile };
CircuitFate circuitFate(const ViewerState& state);
