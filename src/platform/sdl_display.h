#pragma once

#include <cstddef>

#include "platform/display.h"
#include "platform/keys.h"

// The real window: shows the framebuffer scaled to the window and turns the
// keyboard into the viewer's key codes. Keys of the script come first.
class SdlDisplay final : public Display {
 public:
  SdlDisplay(KeyScript& script, const char* fileName, const char* circuitName);
  ~SdlDisplay() override;

  // Starts SDL video. False, with a message in `error`, when there is no
  // display that would show the window.
  bool start(char* error, std::size_t errorSize);

  void open(const Surface& screen) override;
  void present(const Surface& screen) override;
  std::uint8_t readKeyCode() override;
  void close() override;

 private:
  KeyScript& script_;
  const char* fileName_;
  const char* circuitName_;
  struct Window;
  Window* window_ = nullptr;
};
