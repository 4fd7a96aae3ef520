#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "viewer/viewer_state.h"

// `--all`: every circuit of the file, one picture each, at paths made from a
// pattern. Each picture is the one a run for that circuit alone writes.

// The longest safe name, in bytes, before a "-2" that tells repeats apart.
inline constexpr std::size_t kSafeNameLimit = 200;

// A circuit's name made safe as one component of a file name: A-Z, a-z,
// 0-9, '-', '_', '.' and the bytes from 0x80 up kept, every other byte '_';
// a '_' before a result that is empty or begins with '.' or '-'; cut at
// kSafeNameLimit bytes, never inside a UTF-8 character.
std::string safeName(std::string_view name);

// The safe names of a file's circuits, in order, none twice: a repeat of a
// safe name becomes NAME-2, NAME-3, ... (the next number no other circuit has).
std::vector<std::string> uniqueSafeNames(const std::vector<std::string>& names);

// Whether the pattern is usable for --all: it holds %c or %n, and only %c,
// %n, %f and %% after a '%'. False with what is wrong in `problem`.
bool checkPicturePattern(const char* pattern, std::string& problem);

// The pattern with %c the safe name, %n the position (1, 2, ...), %f the
// circuit file's base name without ".circ" (made safe in the same way), %% a '%'.
std::string picturePath(const char* pattern, const std::string& safe, int position, const char* circuitFile);

struct AllCircuitsRequest {
  const char* fileName;
  const char* pattern;
  ScreenSize screenSize;
  bool fitScreen;
  KeyScript* keys;  // rewound for every circuit
};

// Lists the circuits, then runs the passes for each in turn, selected by its
// position, and writes its picture. Standard output: the "Load" line, then a
// line per picture: its position, a tab, the path, a tab, the circuit's name.
// Returns 0, 1 when some picture failed (each said on stderr), -2 when the
// file cannot be read for the list.
int runAllCircuits(ViewerState& state, const AllCircuitsRequest& request);
