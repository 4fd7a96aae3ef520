/*
 * Reads one key code, and a second as the scan when the first is 0.
 */
#include "platform/frontend.h"

ViewerInput Frontend::readInput() {
  ViewerInput input;
  input.key.code = readKeyCode();
  if (input.key.code == 0) input.key.scan = readKeyCode();
  return input;
}
