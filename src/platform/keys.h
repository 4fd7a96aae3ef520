#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A key as the viewer reads it: a code 0..255, and for an extended key (code 0)
// the scan code that the next read gives.
struct ViewerKey {
  std::uint8_t code;
  std::uint8_t scan;
};

inline constexpr std::uint8_t kEscapeCode = 27;
// A change of the watched circuit file, read as a key: no key gives it, and it
// redraws as every key but Esc and the arrows does.
inline constexpr std::uint8_t kFileChangedCode = 0xFF;

// The keys known by name, one row each: the name `--keys` takes, the codes
// the viewer reads, and the scroll of the arrow keys in steps of 10 pixels.
// The window finds its rows by these ids.
enum KeyId : std::uint8_t {
  kKeyUp, kKeyDown, kKeyLeft, kKeyRight, kKeyEsc, kKeyEnter, kKeySpace, kKeyTab, kKeyBackspace,
  kKeyF1, kKeyF2, kKeyF3, kKeyF4, kKeyF5, kKeyF6, kKeyF7, kKeyF8, kKeyF9, kKeyF10, kKeyF11, kKeyF12,
  kKeyHome, kKeyPageUp, kKeyEnd, kKeyPageDown, kKeyInsert, kKeyDelete,
  kKeyCount
};

// With Ctrl or Alt held the old keyboard gave other scan codes for some keys
// (0 where it gave the key's own), which only redraw.
struct KeyRow {
  const char* name;
  ViewerKey key;
  std::int8_t scrollX, scrollY;
  std::uint8_t ctrlScan = 0;
  std::uint8_t altScan = 0;
};

// A key for which the old keyboard gave no code (Menu, Pause, F13...): read
// as 0 then 0, which no row has, so that it only redraws.
inline constexpr ViewerKey kUncodedKey = {0, 0};

extern const KeyRow kKeyTable[kKeyCount];

// The row of the extended key with this scan code, or null.
const KeyRow* extendedKeyRow(std::uint8_t scan);

// What the pointer (or a key that acts at the pointer) asks of a view that
// can be explored. Positions are the picture's own pixels (those of a
// snapshot; a window turns its own into them).
enum class PointerAction : std::uint8_t { ZoomIn, ZoomOut, ZoomReset, Click, Drag, Back, Hover };

struct PointerInput {
  PointerAction action = PointerAction::Hover;
  double x = 0, y = 0;    // where the pointer is
  double dx = 0, dy = 0;  // Drag: how far it went
};

// In a script, a pointer input stands in the codes as the extended key of
// this scan code, which no key has: the codes keep the order of all inputs.
inline constexpr std::uint8_t kPointerScan = 0xF0;

// Key codes waiting to be read, front first; an extended key takes two.
// The pointer inputs, in order, one for each kPointerScan in the codes.
struct KeyScript {
  std::vector<std::uint8_t> codes;
  std::size_t next = 0;
  std::vector<PointerInput> pointer;
  std::size_t nextPointer = 0;
};

// The next pointer input of the script, after its kPointerScan was read.
bool takePointerInput(KeyScript& script, PointerInput& input);

// One input of a view that can be explored: a key (Esc and a change of the
// watched file among them) or what the pointer did; with a key, whether
// Shift was held and where the pointer is, when that is known.
struct ViewerInput {
  bool isPointer = false;
  ViewerKey key = {0, 0};
  bool shift = false;
  PointerInput pointer;
  bool pointerKnown = false;
};

// Whether the input moves a view by a whole screen, and which way (-1, 0 or 1
// on each axis): Shift with an arrow, Page Up and Down, Home and End.
bool movesByScreen(const ViewerInput& input, const KeyRow& row, int& x, int& y);

// The next input of the script: false when it has run out.
bool takeScriptInput(KeyScript& script, ViewerInput& input);

void pushKey(KeyScript& script, ViewerKey key);
bool takeKeyCode(KeyScript& script, std::uint8_t& code);

// Parses "right,down,a,esc": a named key or one printable character other than
// the comma per entry, or what the pointer does: wheelup@X,Y, wheeldown@X,Y,
// click@X,Y, drag@X,Y:DX,DY and back. On a bad entry returns false and points `badEntry` at it
// (`badLength` characters long).
bool parseKeyList(const char* list, KeyScript& script, const char*& badEntry, std::size_t& badLength);
