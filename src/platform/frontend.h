#pragma once

#include <cstdint>
#include <ctime>

#include "graphics/surface.h"

// What a watched view shows: the picture of the pass at `drawnAt`, and a
// notice when later passes could not draw it anew (null when they did).
struct ViewStatus {
  std::time_t drawnAt = 0;
  const char* notice = nullptr;
  // The file the notice is about, when the view shows more than one (null: its file).
  const char* fileName = nullptr;
};

// Where the screen is shown and where keys come from: the window, or a
// headless stand-in driven by a key script. The viewer tells it when the
// screen opens and closes; the screen itself is the viewer's.
struct Frontend {
  virtual ~Frontend() = default;
  // The screen will be shown with square pixels whatever its size (a screen
  // fitted to the circuit); otherwise the default screen keeps its monitor's shape.
  virtual void useSquarePixels() {}
  // The screen has been opened, at its size (once per run). False, when it
  // cannot be shown, after saying why on standard error.
  virtual bool open(const Surface& screen) = 0;
  // Show the screen as it stands now.
  virtual void present(const Surface& screen) = 0;
  // With --watch, after every pass: how old the picture is, and why it is not
  // the file as it stands, if it is not.
  virtual void showStatus(const ViewStatus&) {}
  // Blocking read of one key code 0..255; extended keys come as 0, then the scan code.
  virtual std::uint8_t readKeyCode() = 0;
  // The run is over; the screen keeps its last picture.
  virtual void close() = 0;
};
