// The entry points of velvis-window.so, looked up by the program with dlsym.
#include <SDL.h>

#include <cstdio>
#include <optional>

#include "platform/sdl_window.h"
#include "platform/window_module.h"

namespace {

std::optional<SdlWindow> gWindow;

}  // namespace

extern "C" Frontend* velvisCreateWindow(KeyScript& script, const char* fileName, const char* circuitName,
                                       FileWatch* watch, char* error, std::size_t errorSize) {
  gWindow.emplace(script, fileName, circuitName, watch);
  if (!gWindow->start(error, errorSize)) {
    gWindow.reset();
    return nullptr;
  }
  return &*gWindow;
}

extern "C" void velvisDestroyWindow() { gWindow.reset(); }

// The SDL that the module runs with, which may be newer than the one it was built against.
extern "C" const char* velvisWindowSystem() {
  static char text[32];
  SDL_version linked;
  SDL_GetVersion(&linked);
  std::snprintf(text, sizeof text, "SDL %u.%u.%u", linked.major, linked.minor, linked.patch);
  return text;
}

// The program calls these through the pointer types it declares.
static_assert(sizeof(&velvisCreateWindow) == sizeof(CreateWindowFunction));
static_assert(sizeof(&velvisWindowSystem) == sizeof(WindowSystemFunction));
