#include "viewer/viewer.h"

#include <cstdio>

#include "circuitfile/scanner.h"
#include "graphics/surface.h"
#include "platform/display.h"
#include "viewer/viewer_state.h"

namespace {

constexpr char kUsageText[] = "\nUsage:\n\tvelvis filename.circ [circuit]\n\n";
constexpr std::uint8_t kEscape = 27;
constexpr std::int32_t kScrollStep = 10;

enum ScanCode : std::uint8_t { kUp = 0x48, kLeft = 0x4B, kRight = 0x4D, kDown = 0x50 };

std::FILE* openReadOnly(const char* fileName) { return std::fopen(fileName, "rb"); }

void scrollBy(ViewerState& state, std::uint8_t scanCode) {
  ScrollOffset& scroll = state.scroll;
  switch (scanCode) {
    case kUp:
      if (scroll.y > 0) scroll.y = wrapSub(scroll.y, kScrollStep);
      break;
    case kLeft:
      if (scroll.x > 0) scroll.x = wrapSub(scroll.x, kScrollStep);
      break;
    case kRight:
      scroll.x = wrapAdd(scroll.x, kScrollStep);
      break;
    case kDown:
      scroll.y = wrapAdd(scroll.y, kScrollStep);
      break;
    default:
      break;
  }
}

}  // namespace

int runViewer(ViewerState& state, int argumentCount, const char* const* arguments) {
  if (argumentCount < 1) {
    std::fputs(kUsageText, state.console);
    return -1;
  }
  state.fileName = arguments[0];
  state.requestedCircuit = argumentCount >= 2 ? arguments[1] : "";
  std::fprintf(state.console, "Load \"%s\"\n", state.fileName);
  for (;;) {
    if (runDrawingPass(state) != PassOutcome::Finished) return endRun(state, -2);
    if (!state.inCircuit) return endRun(state, 0);
    if (awaitKey(state) == KeyOutcome::Quit) return endRun(state, 0);
  }
}

PassOutcome runDrawingPass(ViewerState& state) {
  state.inCircuit = false;
  state.component.tag.text[0] = '\0';
  CircuitOpener open = state.openCircuit ? state.openCircuit : openReadOnly;
  std::FILE* stream = open(state.fileName);
  if (!stream) return PassOutcome::CannotOpen;
  scanFile(state, stream);
  std::fclose(stream);
  return state.readFailed ? PassOutcome::ReadFailed : PassOutcome::Finished;
}

void startGraphics(ViewerState& state, const char* circuitName) {
  Surface& screen = *state.screen;
  std::fprintf(state.console, "Found: \"%s\"\n", circuitName);
  registerfarbgidriver(screen);
  initgraph(screen, 3, 1, "");
  state.extent = {getmaxx(screen), getmaxy(screen)};
  setcolor(screen, 0);
  setfillstyle(screen, 1, 15);
  bar(screen, 0, 0, state.extent.maxX, state.extent.maxY);
  state.graphicsReady = true;
}

KeyOutcome awaitKey(ViewerState& state) {
  Surface& screen = *state.screen;
  std::fflush(state.console);
  state.display->present(screen);
  std::uint8_t code = state.display->readKeyCode();
  if (code == kEscape) return KeyOutcome::Quit;
  setfillstyle(screen, 1, 15);
  bar(screen, 0, 0, state.extent.maxX, state.extent.maxY);
  if (code == 0) scrollBy(state, state.display->readKeyCode());
  return KeyOutcome::Redraw;
}

int endRun(ViewerState& state, int result) {
  if (state.graphicsReady && state.screen->isOpen) closegraph(*state.screen);
  std::fflush(state.console);
  return result;
}
