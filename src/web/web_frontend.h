#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/frontend.h"
#include "platform/keys.h"

// The page as a front end: keys come from the script the page fills with
// what was pressed, and the screen is shown as RGBA pixels, in the colours of
// the palette, that the page puts on its canvas.
class WebFrontend final : public Frontend {
 public:
  explicit WebFrontend(KeyScript& script) : script_(script) {}
  void open(const Surface& screen) override;
  void present(const Surface& screen) override;
  std::uint8_t readKeyCode() override;
  void close() override {}

  // The picture of the last present: width x height pixels of 4 bytes.
  const std::uint8_t* pixels() const { return pixels_.get(); }
  bool hasPixels() const { return pixels_ != nullptr; }

 private:
  KeyScript& script_;
  std::unique_ptr<std::uint8_t[]> pixels_;
  std::size_t pixelCount_ = 0;
};
