#pragma once

#include <cstddef>

#include "platform/file_watch.h"
#include "platform/frontend.h"
#include "platform/keys.h"

// The window lives in a module of its own (velvis-window.so, linked with SDL),
// loaded only when a window is wanted: SDL brings some fifty shared libraries
// that a listing or a snapshot would otherwise load at every start.

// What the module exports, with C linkage, under these names.
// `watch`, when not null, is the circuit file's watch: its changes come as
// kFileChangedCode from readKeyCode once the file is quiet.
using CreateWindowFunction = Frontend* (*)(KeyScript& script, const char* fileName, const char* circuitName,
                                          FileWatch* watch, char* error, std::size_t errorSize);
using DestroyWindowFunction = void (*)();
using WindowSystemFunction = const char* (*)();  // the window system and its version, "SDL 2.26.5"
inline constexpr char kCreateWindowSymbol[] = "velvisCreateWindow";
inline constexpr char kDestroyWindowSymbol[] = "velvisDestroyWindow";
inline constexpr char kWindowSystemSymbol[] = "velvisWindowSystem";
inline constexpr char kWindowModuleName[] = "velvis-window.so";

// Ends every message about a window that cannot be opened.
inline constexpr char kSnapshotHint[] = "; use --snapshot FILE.png to draw the circuit into a picture instead";

struct WindowModule {
  void* handle = nullptr;
  Frontend* frontend = nullptr;
  DestroyWindowFunction destroy = nullptr;
};

// Loads the module beside the program (or in ../lib/velvis) and starts the
// window system. False, with a message in `error`, when either fails.
bool openWindow(WindowModule& window, KeyScript& script, const char* fileName, const char* circuitName,
                FileWatch* watch, char* error, std::size_t errorSize);

// Ends the window system; the module stays loaded until the program ends.
void closeWindow(WindowModule& window);

// What --version names as the window: the window system of the module found
// where openWindow looks ("SDL 2.26.5"), or "none" when it cannot be loaded.
void describeWindowModule(char* text, std::size_t textSize);

// The window as the viewer sees it: the module is loaded and the display
// asked for only when the screen opens, so that everything the run says
// before a circuit is drawn comes with or without a display.
class ModuleWindow final : public Frontend {
 public:
  ModuleWindow(KeyScript& script, const char* fileName, const char* circuitName, FileWatch* watch)
      : script_(script), fileName_(fileName), circuitName_(circuitName), watch_(watch) {}
  ~ModuleWindow() override { closeWindow(module_); }
  ModuleWindow(const ModuleWindow&) = delete;
  ModuleWindow& operator=(const ModuleWindow&) = delete;

  void useSquarePixels() override { squarePixels_ = true; }
  bool open(const Surface& screen) override;
  void present(const Surface& screen) override { module_.frontend->present(screen); }
  void showScreenAs(ScreenSize atZoomOne) override { module_.frontend->showScreenAs(atZoomOne); }
  bool openVector(const VectorPicture& picture) override;
  void presentVector(const VectorPicture& picture) override { module_.frontend->presentVector(picture); }
  void showStatus(const ViewStatus& status) override { module_.frontend->showStatus(status); }
  std::uint8_t readKeyCode() override { return module_.frontend->readKeyCode(); }
  ViewerInput readInput() override { return module_.frontend->readInput(); }
  void showPlace(const char* path, const char* under) override { module_.frontend->showPlace(path, under); }
  void close() override { module_.frontend->close(); }

 private:
  WindowModule module_;
  KeyScript& script_;
  const char* fileName_;
  const char* circuitName_;
  FileWatch* watch_;
  bool squarePixels_ = false;  // told before the window exists, handed on when it does

  bool load();
};
