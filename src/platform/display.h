#pragma once

#include <cstdint>

struct Surface;

// Where the framebuffer is shown and where keys come from: a window, or a
// headless stand-in driven by a key script.
struct Display {
  virtual ~Display() = default;
  // The graphics screen is being opened (once per run).
  virtual void open(const Surface& screen) = 0;
  // Show the framebuffer as it stands now.
  virtual void present(const Surface& screen) = 0;
  // Blocking read of one key code 0..255; extended keys come as 0, then the scan code.
  virtual std::uint8_t readKeyCode() = 0;
  // The graphics screen is closed; the framebuffer keeps its last picture.
  virtual void close() = 0;
};
