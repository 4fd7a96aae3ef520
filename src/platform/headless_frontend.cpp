/*
 * Takes single codes or whole inputs from one script, and gives Esc once it is empty.
 */
#include "platform/headless_frontend.h"

std::uint8_t HeadlessFrontend::readKeyCode() {
  std::uint8_t code = kEscapeCode;
  takeKeyCode(script_, code);
  return code;
}

ViewerInput HeadlessFrontend::readInput() {
  ViewerInput input;
  if (!takeScriptInput(script_, input)) input.key = {kEscapeCode, 0};
  return input;
}
