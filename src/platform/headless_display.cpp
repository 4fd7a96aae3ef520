/*
 * Gives the script's codes in order, then 27 at each read after them.
 */
#include "platform/headless_display.h"

std::uint8_t HeadlessDisplay::readKeyCode() {
  std::uint8_t code = 27;
  takeKeyCode(script_, code);
  return code;
}
