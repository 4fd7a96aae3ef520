// The entry points the page calls. One run of the viewer at a time, over the
// file the page holds: a listing, or one circuit drawn and then stepped one
// key at a time, each key through the viewer's own key wait and a fresh pass,
// as the window does while it waits for keys.

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "circuitfile/fields.h"
#include "circuitfile/line_reader.h"
#include "graphics/surface.h"
#include "platform/keys.h"
#include "platform/screen_size.h"
#include "viewer/screen_fit.h"
#include "viewer/viewer.h"
#include "viewer/viewer_state.h"
#include "web/page_file.h"
#include "web/web_frontend.h"

namespace {

// What a step ended in, as the page reads it.
enum StepOutcome : int {
  kDrawn = 0,         // the circuit is on the screen
  kListed = 1,        // the listing is on the console
  kNotInFile = 2,     // no circuit of that name in the file
  kCannotRead = 3,    // the page holds no file, or it could not be read
  kScreenFailed = 4,  // the screen could not be made at its size
  kQuit = 5,          // Esc: the run is over
  kBadKeys = 6,       // a key list the viewer does not know; see velvisMessage
  kNoScreen = 7,      // keys before any circuit was drawn
};

// Large records live here, not on the stack.
Surface gScreen;
ViewerState gState;
KeyScript gKeys;
WebFrontend gFrontend(gKeys);
FileReader gNameReader;
char gCircuit[4096];
char gMessage[512];
char* gConsoleText = nullptr;
std::size_t gConsoleLength = 0;

// What a step writes on the console is kept for the page, which reads it after.
void restartConsole() {
  if (gState.console && gState.console != stdout) std::fclose(gState.console);
  std::free(gConsoleText);
  gConsoleText = nullptr;
  gConsoleLength = 0;
  gState.console = open_memstream(&gConsoleText, &gConsoleLength);
  if (!gState.console) gState.console = stdout;
}

void startRun(const char* circuit, ScreenSize size) {
  std::FILE* console = gState.console;
  std::destroy_at(&gState);
  std::construct_at(&gState);
  gState.console = console;
  restartConsole();
  std::snprintf(gCircuit, sizeof gCircuit, "%s", circuit);
  gState.fileName = "page";
  gState.requestedCircuit = gCircuit;
  gState.screenSize = size;
  gState.schematic.screen = &gScreen;
  gState.frontend = &gFrontend;
  gState.openCircuit = openPageFile;
  gKeys = {};
}

int outcomeOf(PassOutcome pass) {
  if (pass == PassOutcome::ScreenFailed) return kScreenFailed;
  if (pass != PassOutcome::Finished) return kCannotRead;
  if (gState.requestedCircuit[0] == '\0') return kListed;
  if (!gState.inCircuit) return kNotInFile;
  if (!gFrontend.hasPixels()) return kScreenFailed;
  gFrontend.present(gScreen);
  return kDrawn;
}

// The keys left in the script, each a key wait and a pass, up to Esc or a
// pass that draws nothing.
int stepThroughKeys() {
  int outcome = kDrawn;
  while (outcome == kDrawn && gKeys.next < gKeys.codes.size()) {
    restartConsole();
    if (awaitKey(gState) == KeyOutcome::Quit) return kQuit;
    outcome = outcomeOf(runDrawingPass(gState));
  }
  return outcome;
}

}  // namespace

extern "C" {

// A listing pass: the header line of every circuit, on the console.
EMSCRIPTEN_KEEPALIVE int velvisList() {
  startRun("", ScreenSize{});
  return outcomeOf(runDrawingPass(gState));
}

// A new run that draws `circuit` on a screen of width x height from the origin.
EMSCRIPTEN_KEEPALIVE int velvisDraw(const char* circuit, int width, int height) {
  startRun(circuit, ScreenSize{width, height});
  return outcomeOf(runDrawingPass(gState));
}

// A new run that draws `circuit` on the screen fitted to it, as `--screen fit`
// does. A circuit that needs a larger screen than can be made is a screen
// that cannot be made; the core says the size it needs on its error output.
EMSCRIPTEN_KEEPALIVE int velvisDrawFitted(const char* circuit) {
  startRun(circuit, ScreenSize{});
  gState.fitScreen = true;
  bool drawn = false;
  if (fitScreenToCircuit(gState, drawn) != FitOutcome::Fitted) return kScreenFailed;
  return outcomeOf(drawn ? PassOutcome::Finished : runDrawingPass(gState));
}

// Presses the keys of a list as `--keys` takes it, one key wait each.
EMSCRIPTEN_KEEPALIVE int velvisPressKeys(const char* list) {
  if (!gState.graphicsReady) return kNoScreen;
  const char* bad = nullptr;
  std::size_t badLength = 0;
  gKeys = {};
  if (!parseKeyList(list, gKeys, bad, badLength)) {
    gKeys = {};
    std::snprintf(gMessage, sizeof gMessage, "unknown key: %.*s", static_cast<int>(badLength), bad);
    return kBadKeys;
  }
  return stepThroughKeys();
}

// Presses one key by its code, as a character the window reads (a control
// code, a comma, '?' for any other character).
EMSCRIPTEN_KEEPALIVE int velvisPressCode(int code) {
  if (!gState.graphicsReady) return kNoScreen;
  gKeys = {};
  pushKey(gKeys, ViewerKey{static_cast<std::uint8_t>(code), 0});
  return stepThroughKeys();
}

// What the last step wrote on the console.
EMSCRIPTEN_KEEPALIVE const char* velvisConsole() {
  std::fflush(gState.console);
  return gConsoleText ? gConsoleText : "";
}

// The name of the circuit a header line of the listing selects, read as a
// pass reads it; null when the line has none.
EMSCRIPTEN_KEEPALIVE const char* velvisCircuitName(const char* headerLine) {
  std::FILE* stream = fmemopen(const_cast<char*>(headerLine), std::strlen(headerLine), "rb");
  if (!stream) return nullptr;
  startReading(gNameReader, stream);
  LineBuffer line;
  const char* name = readLine(gNameReader, line) ? readValue(line, kNameField) : nullptr;
  std::fclose(stream);
  return name;
}

// Reads "WxH" as `--screen` does: width * 65536 + height, or -1 with the
// reason in velvisMessage.
EMSCRIPTEN_KEEPALIVE int velvisParseScreen(const char* text) {
  ScreenSize size;
  const char* problem = "";
  if (!parseScreenSize(text, size, problem)) {
    std::snprintf(gMessage, sizeof gMessage, "%s", problem);
    return -1;
  }
  return size.width * 65536 + size.height;
}

EMSCRIPTEN_KEEPALIVE const char* velvisMessage() { return gMessage; }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* velvisPixels() { return gFrontend.pixels(); }
// The screen scaled to the canvas's device pixels; see WebFrontend::scaledPixels.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* velvisScaledPixels(int width, int height) {
  return gFrontend.scaledPixels(width, height);
}
EMSCRIPTEN_KEEPALIVE int velvisScreenWidth() { return gScreen.width; }
EMSCRIPTEN_KEEPALIVE int velvisScreenHeight() { return gScreen.height; }
EMSCRIPTEN_KEEPALIVE int velvisScrollX() { return gState.schematic.view.scroll.x; }
EMSCRIPTEN_KEEPALIVE int velvisScrollY() { return gState.schematic.view.scroll.y; }

}  // extern "C"
