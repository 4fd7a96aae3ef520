#pragma once

#include <cstdint>
#include <ctime>

#include "graphics/surface.h"
#include "platform/keys.h"

// What a watched view shows: the picture of the pass at `drawnAt`, and a
// notice when later passes could not draw it anew (null when they did).
struct ViewStatus {
  std::time_t drawnAt = 0;
  const char* notice = nullptr;
  // The file the notice is about, when the view shows more than one (null: its file).
  const char* fileName = nullptr;
};

// A picture drawn as vectors (the editor style), drawn again at whatever size
// a front end shows it: the frame wanted, and how many of its pixels stand for
// one pixel of the picture as it is at its own size.
struct FrameRequest {
  int width = 0;
  int height = 0;
  double enlargement = 1;
};

struct VectorPicture {
  int width = 0;  // the picture's own size, in pixels
  int height = 0;
  // Draws the frame into `argb`: request.height rows of `stridePixels`
  // pixels 0xAARRGGBB. False when it cannot be drawn.
  bool (*draw)(void* context, const FrameRequest& request, std::uint32_t* argb, int stridePixels) = nullptr;
  void* context = nullptr;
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
  // A zoomed view: the screens presented stand for one of `atZoomOne`,
  // shown in its shape, and pointer positions are given in its pixels.
  virtual void showScreenAs(ScreenSize /*atZoomOne*/) {}
  // With --watch, after every pass: how old the picture is, and why it is not
  // the file as it stands, if it is not.
  virtual void showStatus(const ViewStatus&) {}
  // Blocking read of one key code 0..255; extended keys come as 0, then the scan code.
  virtual std::uint8_t readKeyCode() = 0;
  // As open and present, for a picture drawn as vectors: shown with square
  // pixels, drawn anew at the size it is shown at. A front end that shows
  // nothing takes it as it takes a screen.
  virtual bool openVector(const VectorPicture&) { return true; }
  virtual void presentVector(const VectorPicture&) {}
  // For a view that can be explored: the next input, blocking. Without a
  // pointer of its own a front end gives its keys.
  virtual ViewerInput readInput();
  // The path into subcircuits shown (null: the circuit of the run alone), and
  // the part under the pointer (null: none).
  virtual void showPlace(const char* /*path*/, const char* /*under*/) {}
  // The run is over; the screen keeps its last picture.
  virtual void close() = 0;
};
