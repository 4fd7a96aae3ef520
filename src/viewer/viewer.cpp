/*
 * Shows a circuit by reading its file anew for each picture and waiting for a key in between.
 * runViewer takes the names, and runPasses loops over fit, drawing pass and key wait until a quit,
 * a failure or a circuit that is not there. The screen is opened in the middle of a pass, when the
 * scan meets the selected header, so failures there travel back as flags in ViewerState, which
 * runDrawingPass turns into a PassOutcome. Runs that got as far as runPasses end through endRun.
 */
#include "viewer/viewer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "graphics/surface.h"
#include "platform/file_watch.h"
#include "platform/circuit_input.h"
#include "platform/keys.h"
#include "schematic/view_coord.h"
#include "viewer/classic_explore.h"
#include "viewer/dispatch.h"
#include "viewer/screen_fit.h"

namespace {

constexpr char kUsageText[] = "\nUsage:\n\tvelvis filename.circ [circuit]\n\n";
constexpr std::int32_t kScrollStep = 10;

// Up and Left stop at `floor`: 0, or a fitted origin left of or above it.
// The offset only ever moves in steps of 10 from 0 or from that origin, both
// on the grid of 10.
std::int32_t scrolled(std::int32_t offset, int direction, std::int32_t floor) {
  // Down and Right have no limit here.
  if (direction > 0) return wrapAdd(offset, kScrollStep);
  // With a floor of -20, Up takes -10 to -20 and then stays. Testing before the step is enough
  // while offset and floor share the grid of 10.
  if (direction < 0 && offset > floor) return wrapSub(offset, kScrollStep);
  return offset;
}

// Called ahead of a message on stderr, it makes buffered console text come out first when both
// reach the same terminal.
void flushConsole(const ViewerState& state) {
  if (state.console) std::fflush(state.console);
}

}  // namespace

void reportFileFailure(const ViewerState& state, PassOutcome pass) {
  flushConsole(state);
  const bool notRegular = pass == PassOutcome::CannotOpen && state.fileError == kNotRegularFile;
  std::fprintf(stderr, "velvis: cannot %s '%s': %s\n", pass == PassOutcome::CannotOpen ? "open" : "read",
               state.fileName, notRegular ? "not a regular file" : std::strerror(state.fileError));
}

void scrollBy(ViewerState& state, std::uint8_t scanCode) {
  const KeyRow* key = extendedKeyRow(scanCode);
  // A key without a row leaves the view where it is; awaitKey still asks for a redraw.
  if (!key) return;
  ScrollOffset& scroll = state.schematic.view.scroll;
  // A fitted origin of 40 gives a floor of 0, so the file's origin stays within reach; one of -20
  // gives -20.
  scroll.x = scrolled(scroll.x, key->scrollX, std::min<std::int32_t>(0, state.fitOrigin.x));
  scroll.y = scrolled(scroll.y, key->scrollY, std::min<std::int32_t>(0, state.fitOrigin.y));
}

void whitenScreen(Surface& screen) {
  setfillstyle(screen, 1, 15);
  // bar includes its far corner, and getmaxx and getmaxy name the last column and row, so no edge
  // is left out.
  bar(screen, 0, 0, getmaxx(screen), getmaxy(screen));
}

RunOutcome runViewer(ViewerState& state, int argumentCount, const char* const* arguments) {
  if (argumentCount < 1) {
    std::fputs(kUsageText, state.console);
    return RunOutcome::NoFileName;
  }
  state.fileName = arguments[0];
  // A missing name becomes an empty string, not null, because the listing tests read its first
  // character.
  state.requestedCircuit = argumentCount >= 2 ? arguments[1] : "";
  std::fprintf(state.console, "Load \"%s\"\n", state.fileName);
  return runPasses(state);
}

void startCircuitRun(ViewerState& state, const CircuitRun& run) {
  // Taken before the schematic state is reset, which would lose the pointer.
  Surface* const screen = run.screen ? run.screen : state.schematic.screen;
  state.schematic = {};
  state.schematic.screen = screen;
  state.requestedCircuit = run.circuitName;
  state.requestedPosition = run.position;
  state.screenSize = run.screenSize;
  state.fitScreen = run.fitScreen;
  state.fitOrigin = {};
  state.headersSeen = 0;
  // The file name, console, frontend, passStart and fileLacksCircuit are not reset: they carry
  // over to the next circuit unless the caller changes them.
  state.inCircuit = state.graphicsReady = state.readFailed = state.screenFailed = state.frontendFailed = false;
}

RunOutcome runPasses(ViewerState& state) {
  bool drawn = false;  // the fit has drawn the first picture
  // Set again for each run, since startCircuitRun clears it with the rest of the schematic state.
  if (state.exploration && state.exploration->notesDrawn) state.schematic.drawnComponents = &state.exploration->drawn;
  const bool listing = state.requestedCircuit[0] == '\0' && state.requestedPosition == 0;
  if (state.fitScreen && !listing) {
    const FitOutcome fitted = fitScreenToCircuit(state, drawn);
    if (fitted != FitOutcome::Fitted) return endRun(state, outcomeOf(fitted));
  }
  // Clearing `drawn` in the loop step also covers the `continue` below: a picture made by a fit
  // stands in for one pass only.
  for (KeyOutcome key = KeyOutcome::Redraw;; drawn = false) {
    if (key == KeyOutcome::Opened && state.fitScreen) {
      const FitOutcome fitted = fitScreenToCircuit(state, drawn);
      if (fitted != FitOutcome::Fitted) return endRun(state, outcomeOf(fitted));
    }
    if (key == KeyOutcome::FileChanged && state.fitScreen) {
      const FitOutcome fitted = refitScreenToCircuit(state, drawn);
      if (fitted != FitOutcome::Fitted) return endRun(state, outcomeOf(fitted));
      // The new fit is drawn at zoom 1.
      if (state.exploration) restartClassicZoom(*state.exploration);
    }
    // A fit that has drawn has also set inCircuit, which the tests below rely on.
    const PassOutcome pass = drawn ? PassOutcome::Finished : runDrawingPass(state);
    if (pass == PassOutcome::ScreenFailed) return endRun(state, RunOutcome::ScreenFailed);
    if (pass == PassOutcome::FrontendFailed) return endRun(state, RunOutcome::NoDisplay);
    if (isWatched(state, pass)) {
      const bool shownIsGone = pass == PassOutcome::Finished && !state.inCircuit && state.exploration;
      // `key` keeps its value here, so after a file change a fitted screen is measured again
      // before the next pass.
      if (shownIsGone && climbFromGoneLevel(state)) continue;
      if (!takeWatchedPicture(state, pass)) return endRun(state, RunOutcome::ScreenFailed);
    } else {
      if (pass == PassOutcome::CannotOpen || pass == PassOutcome::ReadFailed) {
        reportFileFailure(state, pass);
        return endRun(state, RunOutcome::FileUnreadable);
      }
      // A listing ends here too, as it never enters a circuit.
      if (!state.inCircuit) return endRun(state, RunOutcome::Done);
    }
    key = awaitKey(state);
    if (key == KeyOutcome::Quit) return endRun(state, RunOutcome::Done);
  }
}

// A kept picture is what lets a run outlive a bad pass. Until the first one exists, a missing file
// or circuit ends the run as it would without watching.
bool isWatched(const ViewerState& state, PassOutcome pass) {
  const bool drawn = pass == PassOutcome::Finished && state.inCircuit;
  return state.lastPicture != nullptr && (state.lastPicture->pixels != nullptr || drawn);
}

bool takeWatchedPicture(ViewerState& state, PassOutcome pass) {
  Surface& screen = *state.schematic.screen;
  ViewStatus& status = state.status;
  bool copied = false;
  if (pass == PassOutcome::Finished && state.inCircuit) {
    copied = copySurface(*state.lastPicture, screen);
    status = {std::time(nullptr), nullptr};
  } else {
    // Puts the last good picture back over a screen that was whitened or only partly drawn. Only
    // the notice changes below, so the time of that picture stays.
    copied = copySurface(screen, *state.lastPicture);
    // A file that is there but cannot be opened (no longer readable, or no
    // longer a regular file) is not gone.
    const bool gone = pass == PassOutcome::CannotOpen && (state.fileError == ENOENT || state.fileError == ENOTDIR);
    status.notice = gone                            ? kFileGoneNotice
                    : pass == PassOutcome::Finished ? kCircuitGoneNotice
                                                    : kFileUnreadableNotice;
  }
  if (!copied) {
    std::fprintf(stderr, "velvis: cannot keep a copy of the %d x %d screen: %s\n", screen.width, screen.height,
                 std::strerror(ENOMEM));
    return false;
  }
  state.frontend->showStatus(status);
  return true;
}

PassOutcome runDrawingPass(ViewerState& state) {
  state.inCircuit = false;
  // Without this, a circuit chosen by position would be missed from the second pass on, as the
  // count would already be past it.
  state.headersSeen = 0;
  startPass(state.schematic);
  if (state.schematic.drawnComponents) state.schematic.drawnComponents->clear();
  // Finished with inCircuit false is the same answer a full scan without a match gives.
  if (state.fileLacksCircuit) return PassOutcome::Finished;
  // Keeps an older error from being reported if the opener fails without setting errno.
  errno = 0;
  std::FILE* stream = openCircuitStream(state);
  if (!stream) {
    state.fileError = errno;
    return PassOutcome::CannotOpen;
  }
  scanFile(state, stream);
  std::fclose(stream);
  if (state.readFailed) state.fileError = state.reader.error;
  // Tested before the read failure, so a screen or frontend that failed decides the outcome even
  // when reading failed too.
  if (state.screenFailed) return PassOutcome::ScreenFailed;
  if (state.frontendFailed) return PassOutcome::FrontendFailed;
  return state.readFailed ? PassOutcome::ReadFailed : PassOutcome::Finished;
}

// Borrows the state for a listing pass over the whole file and then restores the request.
// inCircuit and headersSeen are not restored, and on false `names` may already hold the names read
// before the failure.
bool listCircuitNames(ViewerState& state, std::vector<std::string>& names) {
  const char* const asked = state.requestedCircuit;
  const int position = state.requestedPosition;
  const std::uint64_t start = state.passStart;
  const bool lacks = state.fileLacksCircuit;
  state.requestedCircuit = "";
  state.requestedPosition = 0;
  state.passStart = 0;
  state.fileLacksCircuit = false;
  state.listedNames = &names;
  const PassOutcome pass = runDrawingPass(state);
  // Back to null, or a later listing would add to the caller's vector instead of printing.
  state.listedNames = nullptr;
  state.requestedCircuit = asked;
  state.requestedPosition = position;
  state.passStart = start;
  state.fileLacksCircuit = lacks;
  return pass == PassOutcome::Finished;
}

std::FILE* openCircuitStream(const ViewerState& state) {
  const CircuitOpener open = state.openCircuit ? state.openCircuit : openCircuitInput;
  std::FILE* stream = open(state.fileName);
  // A start of 0 needs no seek, so a stream that cannot seek still serves a pass over the whole
  // file.
  if (!stream || state.passStart == 0) return stream;
  if (fseeko(stream, static_cast<off_t>(state.passStart), SEEK_SET) == 0) return stream;
  // fclose may change errno, which runDrawingPass reads after a null return.
  const int error = errno;
  std::fclose(stream);
  errno = error;
  return nullptr;
}

namespace {

// The graphics start; with `picture`, whose (0, 0) shows the file's
// `pictureOrigin`, the screen is opened holding it from the scroll offset on
// instead of white.
bool openGraphics(ViewerState& state, const char* circuitName, const Surface* picture, ScrollOffset pictureOrigin) {
  Surface& screen = *state.schematic.screen;
  if (state.console) std::fprintf(state.console, "Found: \"%s\"\n", circuitName);
  const ScrollOffset from = state.schematic.view.scroll;
  // The scroll offset less the picture's origin is the place in the picture to copy from: scroll
  // (-20, 30) with origin (-1000, -1000) starts at (980, 1030).
  const bool opened = picture ? initgraphFromSparse(screen, state.screenSize, *picture, from.x - pictureOrigin.x,
                                                    from.y - pictureOrigin.y)
                              : initgraph(screen, state.screenSize);
  if (!opened) {
    flushConsole(state);
    std::fprintf(stderr, "velvis: cannot make a %d x %d screen: %s\n", state.screenSize.width,
                 state.screenSize.height, std::strerror(ENOMEM));
    // classifyLine sees this flag and ends the pass.
    state.screenFailed = true;
    return false;
  }
  // The extent is the last column and row, not the size: 639 and 349 on a 640 x 350 screen.
  state.schematic.view.extent = {getmaxx(screen), getmaxy(screen)};
  if (!picture) {
    setcolor(screen, 0);
    whitenScreen(screen);
  }
  // What the console said so far comes before any word of the frontend.
  flushConsole(state);
  if (state.frontend && !state.frontend->open(screen)) {
    state.frontendFailed = true;
    return false;
  }
  // Set last, so endRun does not close a frontend that failed to open. While it is true, later
  // passes select the circuit without opening the screen again.
  state.graphicsReady = true;
  return true;
}

}  // namespace

bool startGraphics(ViewerState& state, const char* circuitName) {
  return openGraphics(state, circuitName, nullptr, {0, 0});
}

bool startGraphicsWithPicture(ViewerState& state, const char* circuitName, const Surface& picture,
                              ScrollOffset pictureOrigin) {
  return openGraphics(state, circuitName, &picture, pictureOrigin);
}

// Needs an open screen and, when not exploring, a frontend: neither is tested for null.
KeyOutcome awaitKey(ViewerState& state) {
  Surface& screen = *state.schematic.screen;
  flushConsole(state);
  if (state.exploration) return awaitExploringInput(state);
  state.frontend->present(screen);
  const std::uint8_t code = state.frontend->readKeyCode();
  if (code == kEscapeCode) return KeyOutcome::Quit;
  // Comes after the Esc test, so quitting leaves the picture on the screen for the snapshot that
  // is written once the run has ended.
  whitenScreen(screen);
  // A code of 0 announces an extended key, whose scan code is the next one read.
  if (code == 0) scrollBy(state, state.frontend->readKeyCode());
  return code == kFileChangedCode ? KeyOutcome::FileChanged : KeyOutcome::Redraw;
}

RunOutcome endRun(ViewerState& state, RunOutcome outcome) {
  if (state.graphicsReady && state.frontend) state.frontend->close();
  flushConsole(state);
  return outcome;
}

CircuitFate circuitFate(const ViewerState& state) {
  if (state.requestedCircuit[0] == '\0' || state.inCircuit) return CircuitFate::Shown;
  // The screen opens only once the circuit has been found, so an open screen means that it was in
  // the file earlier in this run.
  return state.graphicsReady ? CircuitFate::NoLongerInFile : CircuitFate::NotInFile;
}
