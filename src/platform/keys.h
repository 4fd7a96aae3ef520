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

// Named keys of the key script and the window, one row per key.
struct NamedKey {
  const char* name;
  ViewerKey key;
};

extern const NamedKey kNamedKeys[];
extern const std::size_t kNamedKeyCount;

// Key codes waiting to be read, front first; an extended key takes two.
struct KeyScript {
  std::vector<std::uint8_t> codes;
  std::size_t next = 0;
};

void pushKey(KeyScript& script, ViewerKey key);
bool takeKeyCode(KeyScript& script, std::uint8_t& code);

// Parses "right,down,a,esc": a named key or one printable character other than
// the comma per entry. On a bad entry returns false and points `badEntry` at it
// (`badLength` characters long).
bool parseKeyList(const char* list, KeyScript& script, const char*& badEntry, std::size_t& badLength);
