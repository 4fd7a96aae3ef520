#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/frontend.h"
#include "platform/keys.h"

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
  void close() override {}

  // The screen last presented as width x height pixels of 4 bytes; null
  // when their memory could not be had.
  const std::uint8_t* pixels();
  bool hasPixels() const { return pixels_ != nullptr; }

 private:
  KeyScript& script_;
  const Surface* presented_ = nullptr;
  std::unique_ptr<std::uint8_t[]> pixels_;
  std::size_t pixelCount_ = 0;
};
