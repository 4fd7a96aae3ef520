/*
 * Turns the viewer's palette-indexed screen into RGBA bytes for the page and takes the viewer's
 * input from a key script. Presenting only remembers the screen's address, and the conversion
 * waits for pixels() or scaledPixels(), so that Surface must stay alive until then. Those two keep
 * separate buffers, remade only when the pixel count changes, and the pointers they return stay
 * owned by the front end.
 */
#include "web/web_frontend.h"

#include <new>

#include "graphics/surface.h"

namespace {

std::size_t pixelCountOf(const Surface& screen) {
  return static_cast<std::size_t>(screen.width) * static_cast<std::size_t>(screen.height);
}

}  // namespace

bool WebFrontend::open(const Surface& screen) {
  const std::size_t count = pixelCountOf(screen);
  if (count == pixelCount_ && pixels_) return true;
  pixels_.reset(new (std::nothrow) std::uint8_t[count * 4]);
  // After a failed allocation the count is 0, so the next pixels() call sees a mismatch with a
  // non-empty screen and tries again.
  pixelCount_ = pixels_ ? count : 0;
  return true;
}

void WebFrontend::present(const Surface& screen) { presented_ = &screen; }

// Nothing draws between a present and the page's request, so the screen is
// still what was presented. A zoom makes the screen anew at another size
// without opening it again.
const std::uint8_t* WebFrontend::pixels() {
  if (presented_ && pixelCountOf(*presented_) != pixelCount_) open(*presented_);
  if (!pixels_ || !presented_) return pixels_.get();
  std::uint8_t* out = pixels_.get();
  for (std::size_t i = 0; i < pixelCount_; ++i, out += 4) {
    // The mask keeps the index within 0 to 15. A colour of 0xAA5500 goes out as the bytes AA, 55,
    // 00, FF.
    const std::uint32_t rgb = kEgaPalette[presented_->pixels[i] & 15];
    out[0] = static_cast<std::uint8_t>(rgb >> 16);
    out[1] = static_cast<std::uint8_t>(rgb >> 8);
    out[2] = static_cast<std::uint8_t>(rgb);
    out[3] = 255;
  }
  return pixels_.get();
}

const std::uint8_t* WebFrontend::scaledPixels(int width, int height) {
  if (!presented_ || width <= 0 || height <= 0) return nullptr;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (count != scaledCount_ || !scaled_) {
    scaled_.reset(new (std::nothrow) std::uint8_t[count * 4]);
    scaledCount_ = scaled_ ? count : 0;
    if (!scaled_) return nullptr;
  }
  // Both axes are worked out on every call because an equal count can hide another shape: 800 x
  // 600 and 600 x 800 both give 480000.
  makeAxisScale(columns_, presented_->width, width);
  makeAxisScale(rows_, presented_->height, height);
  startScaling(scaling_, width);
  scaledRow_.resize(static_cast<std::size_t>(width));
  std::uint8_t* out = scaled_.get();
  for (int y = 0; y < height; ++y) {
    scaleRow(*presented_, columns_, rows_, y, scaling_, scaledRow_.data());
    for (const std::uint32_t rgb : scaledRow_) {
      *out++ = static_cast<std::uint8_t>(rgb >> 16);
      *out++ = static_cast<std::uint8_t>(rgb >> 8);
      *out++ = static_cast<std::uint8_t>(rgb);
      *out++ = 255;
    }
  }
  return scaled_.get();
}

// Only keys the page pressed are in the script; Esc once it has none.
std::uint8_t WebFrontend::readKeyCode() {
  std::uint8_t code = kEscapeCode;
  takeKeyCode(script_, code);
  return code;
}

ViewerInput WebFrontend::readInput() {
  ViewerInput input;
  if (takeScriptInput(script_, input)) return input;
  ranOut_ = true;
  input.key = {kEscapeCode, 0};
  return input;
}
