#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <vector>

#include "platform/frontend.h"
#include "platform/keys.h"
#include "platform/picture_scale.h"

// The page as a front end: keys come from the script the page fills with
// what was pressed, and the screen is shown as RGBA pixels, in the colours of
// the palette, that the page puts on its canvas. The pixels are made when the
// page asks for them, once a step, not at every key wait.
class WebFrontend final : public Frontend {
 public:
  explicit WebFrontend(KeyScript& script) : script_(script) {}
  // Never refuses: pixel memory that cannot be had shows in hasPixels().
  bool open(const Surface& screen) override;
  void present(const Surface& screen) override;
  std::uint8_t readKeyCode() override;
  // The script's next input; Esc once it has none, which ranOut() then tells
  // from an Esc the page pressed.
  ViewerInput readInput() override;
  void showScreenAs(ScreenSize atZoomOne) override { zoomBase_ = atZoomOne; }
  void close() override {}

  // Forgets the script's end and the zoom, for a new run.
  void restart() {
    ranOut_ = false;
    zoomBase_ = {};
  }
  bool ranOut() const { return ranOut_; }
  // The size the screen stands for when it is zoomed: its size at zoom 1
  // (0 x 0 before the first wait of a run).
  ScreenSize zoomBase() const { return zoomBase_; }

  // The screen last presented as width x height pixels of 4 bytes; null
  // when their memory could not be had.
  const std::uint8_t* pixels();
  bool hasPixels() const { return pixels_ != nullptr; }

  // The screen last presented scaled to width x height pixels of 4 bytes as
  // the window scales it (a whole factor, then one smooth step), so that the
  // page shows every line of it one thickness on the device's own pixels.
  // Null before a present, or when their memory could not be had.
  const std::uint8_t* scaledPixels(int width, int height);

 private:
  KeyScript& script_;
  bool ranOut_ = false;
  ScreenSize zoomBase_ = {};
  const Surface* presented_ = nullptr;
  std::unique_ptr<std::uint8_t[]> pixels_;
  std::size_t pixelCount_ = 0;
  AxisScale columns_, rows_;
  ScaleWork scaling_;
  std::vector<std::uint32_t> scaledRow_;
  std::unique_ptr<std::uint8_t[]> scaled_;
  std::size_t scaledCount_ = 0;
};
