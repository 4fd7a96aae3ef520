/*
 * Finds and loads the window module, looks up its entry points by name and keeps the Frontend they
 * create. ModuleWindow does this when open or openVector is called and forwards its other drawing
 * and input calls to that Frontend unchecked, so one of the two must have succeeded first. Only
 * useSquarePixels may come earlier, as it just sets a flag.
 */
#include "platform/window_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// The folder of the running program, with its trailing slash; empty if unknown.
void programFolder(char (&folder)[PATH_MAX]) {
  // readlink adds no terminator, so one byte is kept free for it; a failure (-1) becomes length 0
  // and ends as an empty folder.
  ssize_t length = readlink("/proc/self/exe", folder, sizeof folder - 1);
  if (length <= 0) length = 0;
  folder[length] = '\0';
  char* slash = std::strrchr(folder, '/');
  // Cuts after the last slash: "/usr/bin/velvis" becomes "/usr/bin/".
  if (slash) slash[1] = '\0';
  else folder[0] = '\0';
}

// Next to the program in a build, under ../lib/velvis once installed.
void* loadModule(char* error, std::size_t errorSize) {
  char folder[PATH_MAX];
  programFolder(folder);
  const char* const places[] = {"", "../lib/velvis/"};
  for (const char* place : places) {
    char path[PATH_MAX + 64];
    std::snprintf(path, sizeof path, "%s%s%s", folder, place, kWindowModuleName);
    if (void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL)) return handle;
    // The first place is where a build puts it: its reason is the one that tells.
    const char* reason = dlerror();
    if (place == places[0]) {
      std::snprintf(error, errorSize, "cannot load the window module: %s%s", reason, kSnapshotHint);
    }
  }
  return nullptr;
}

}  // namespace

bool openWindow(WindowModule& window, KeyScript& script, const char* fileName, const char* circuitName,
                FileWatch* watch, char* error, std::size_t errorSize) {
  window.handle = loadModule(error, errorSize);
  if (!window.handle) return false;
  auto create = reinterpret_cast<CreateWindowFunction>(dlsym(window.handle, kCreateWindowSymbol));
  window.destroy = reinterpret_cast<DestroyWindowFunction>(dlsym(window.handle, kDestroyWindowSymbol));
  if (!create || !window.destroy) {
    std::snprintf(error, errorSize, "the window module is damaged: %s%s", dlerror(), kSnapshotHint);
    return false;
  }
  // When create returns null it has filled `error` itself and already dropped its window, so
  // destroy is not needed.
  window.frontend = create(script, fileName, circuitName, watch, error, errorSize);
  return window.frontend != nullptr;
}

bool ModuleWindow::load() {
  char error[512];
  if (!openWindow(module_, script_, fileName_, circuitName_, watch_, error, sizeof error)) {
    std::fprintf(stderr, "velvis: %s\n", error);
    return false;
  }
  if (squarePixels_) module_.frontend->useSquarePixels();
  return true;
}

bool ModuleWindow::open(const Surface& screen) { return load() && module_.frontend->open(screen); }

bool ModuleWindow::openVector(const VectorPicture& picture) {
  return load() && module_.frontend->openVector(picture);
}

void closeWindow(WindowModule& window) {
  // A null frontend means nothing was started or it has already ended, which makes a second call
  // harmless.
  if (window.frontend && window.destroy) window.destroy();
  window.frontend = nullptr;
}

void describeWindowModule(char* text, std::size_t textSize) {
  // The message is dropped: here a failed load only means "none". No window is created, so this
  // needs no display.
  char error[512];
  void* handle = loadModule(error, sizeof error);
  auto windowSystem =
      handle ? reinterpret_cast<WindowSystemFunction>(dlsym(handle, kWindowSystemSymbol)) : nullptr;
  std::snprintf(text, textSize, "%s", windowSystem ? windowSystem() : "none");
}
