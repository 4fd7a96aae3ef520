/*
 * Holds the table of named keys and the reading and writing of key scripts. pushKey stores an
 * extended key as two codes, 0 then its scan, and takeScriptInput joins them again. A scan of
 * kPointerScan also takes the next entry of the pointer list, so both lists must be filled in the
 * same order.
 */
#include "platform/keys.h"

#include <cstring>

// Scan codes as the PC keyboard gives them; F11 and F12 as the enhanced one does.
const KeyRow kKeyTable[kKeyCount] = {
    {"up", {0, 0x48}, 0, -1, 0x8D, 0x98},   {"down", {0, 0x50}, 0, 1, 0x91, 0xA0},
    {"left", {0, 0x4B}, -1, 0, 0x73, 0x9B}, {"right", {0, 0x4D}, 1, 0, 0x74, 0x9D},
    {"esc", {kEscapeCode, 0}, 0, 0}, {"enter", {13, 0}, 0, 0}, {"space", {32, 0}, 0, 0}, {"tab", {9, 0}, 0, 0},
    {"backspace", {8, 0}, 0, 0},
    {"f1", {0, 59}, 0, 0},   {"f2", {0, 60}, 0, 0},   {"f3", {0, 61}, 0, 0},   {"f4", {0, 62}, 0, 0},
    {"f5", {0, 63}, 0, 0},   {"f6", {0, 64}, 0, 0},   {"f7", {0, 65}, 0, 0},   {"f8", {0, 66}, 0, 0},
    {"f9", {0, 67}, 0, 0},   {"f10", {0, 68}, 0, 0},  {"f11", {0, 133}, 0, 0}, {"f12", {0, 134}, 0, 0},
    {"home", {0, 71}, 0, 0}, {"pgup", {0, 73}, 0, 0}, {"end", {0, 79}, 0, 0},  {"pgdn", {0, 81}, 0, 0},
    {"ins", {0, 82}, 0, 0},  {"del", {0, 83}, 0, 0},
};

const KeyRow* extendedKeyRow(std::uint8_t scan) {
  for (const KeyRow& row : kKeyTable) {
    // Plain keys such as Esc hold scan 0 too; testing the code keeps scan 0 from finding them.
    if (row.key.code == 0 && row.key.scan == scan) return &row;
  }
  return nullptr;
}

void pushKey(KeyScript& script, ViewerKey key) {
  script.codes.push_back(key.code);
  if (key.code == 0) script.codes.push_back(key.scan);
}

// At the end `code` is left as it was, so a caller can preset what it wants then.
bool takeKeyCode(KeyScript& script, std::uint8_t& code) {
  if (script.next >= script.codes.size()) return false;
  code = script.codes[script.next++];
  return true;
}

bool takePointerInput(KeyScript& script, PointerInput& input) {
  if (script.nextPointer >= script.pointer.size()) return false;
  input = script.pointer[script.nextPointer++];
  return true;
}

bool takeScriptInput(KeyScript& script, ViewerInput& input) {
  input = {};
  std::uint8_t code = 0;
  if (!takeKeyCode(script, code)) return false;
  input.key = {code, 0};
  // A last 0 with no scan after it still counts as an input, with key {0, 0}.
  if (code != 0 || !takeKeyCode(script, input.key.scan)) return true;
  if (input.key.scan == kPointerScan && takePointerInput(script, input.pointer)) {
    input.isPointer = true;
    input.pointerKnown = input.pointer.action != PointerAction::Back;
  }
  return true;
}

// Rows are told apart by address, so `row` must be the table's own, not a copy.
bool movesByScreen(const ViewerInput& input, const KeyRow& row, int& x, int& y) {
  x = y = 0;
  // Shift with right gives x = 1, y = 0; without Shift an arrow matches no branch and the result
  // is false.
  if (input.shift && (row.scrollX != 0 || row.scrollY != 0)) {
    x = row.scrollX;
    y = row.scrollY;
  } else if (&row == &kKeyTable[kKeyPageUp] || &row == &kKeyTable[kKeyPageDown]) {
    y = &row == &kKeyTable[kKeyPageUp] ? -1 : 1;
  } else if (&row == &kKeyTable[kKeyHome] || &row == &kKeyTable[kKeyEnd]) {
    x = &row == &kKeyTable[kKeyHome] ? -1 : 1;
  }
  return x != 0 || y != 0;
}
