#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "graphics/drawing_record.h"
#include "model/model.h"
#include "platform/keys.h"
#include "viewer/run_outcome.h"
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

// Whether the pattern is usable for --all: it holds %c or %n, and only %c,
// %n, %f and %% after a '%'. False with what is wrong in `problem`.
bool checkPicturePattern(const char* pattern, std::string& problem);

// The pattern with %c the safe name, %n the position (1, 2, ...), %f the
// circuit file's base name without ".circ" (made safe in the same way), %% a '%'.
std::string picturePath(const char* pattern, const std::string& safe, int position, const char* circuitFile);

// Whether the folder that every picture of the pattern goes into is there,
// where the pattern fixes it (no %c or %n before its last '/'); when it is
// not, said once on stderr for all the pictures.
bool pictureFolderIsThere(const char* pattern, const char* circuitFile);

// The safe names and paths given to the pictures of one run so far.
struct PictureNames {
  const char* pattern;
  const char* circuitFile;
  std::unordered_set<std::string> safeNames;
  std::unordered_set<std::string> paths;
  // Per safe name, a number below which every NAME-N is taken: repeats of a
  // name find their number at once, not by trying all the taken ones again.
  std::unordered_map<std::string, int> nextNumber;
};

struct PictureName {
  std::string safe;
  std::string path;
};

// The safe name and path of the circuit at `position`, unlike all given so
// far, and taken: when its safe name or the path it gives is taken, NAME-2,
// or NAME-3, ..., the first that is free and gives a free path.
PictureName takePictureName(PictureNames& names, const std::string& name, int position);

// The safe names of a file's circuits in file order, each by takePictureName.
std::vector<std::string> uniqueSafeNames(const std::vector<std::string>& names);

// A field of a picture's line (its path, the circuit's name) with tab,
// newline and backslash written \t, \n and \\, so that the line keeps its three fields.
std::string lineField(std::string_view text);

// Where the screens go instead of picture files, one circuit after the other
// (a document of every circuit): `take` gets each with the circuit's name
// and position, and false from it fails that picture. Each picture's line
// names `path`.
struct ScreenSink {
  // `origin`: the file point at the screen's top left pixel.
  bool (*take)(void* closure, const Surface& screen, ScrollOffset origin, const std::string& name, int position);
  void* closure;
  const char* path;
};

// What a run's SVG pictures link with, made again by each round: the file
// read as XML, and each circuit's picture path by its position - 1.
struct PictureLinking {
  std::unique_ptr<ModelFile> model;
  std::vector<std::string> paths;
};

struct AllCircuitsRequest {
  const char* fileName;
  const char* pattern;
  ScreenSize screenSize;
  bool fitScreen;
  KeyScript* keys;  // rewound for every circuit
  DrawingRecord* record;  // where the screen records a picture written as SVG
  const ScreenSink* sink = nullptr;  // with one, `pattern` only tells the screens apart
  // With one, each SVG picture links every instance of a circuit to that
  // circuit's picture (a file that can be read twice only: no pipe).
  PictureLinking* linking = nullptr;
};

// Draws every circuit and writes its picture. When the runs would not redraw
// (no keys, or Esc first), all in one pass over the file, each circuit as it
// is met; a circuit whose lines another one's run also draws (after a header
// that closes itself), and every circuit when keys redraw, gets the passes of
// its own run, selected by position. Standard output: the "Load" line, then
// a line per picture in file order: its position, a tab, the path, a tab,
// the circuit's name, both as lineField writes them. Done, PictureFailed when
// some picture failed or the pattern's folder is not there (each said on
// stderr), FileUnreadable when the file cannot be read.
RunOutcome runAllCircuits(ViewerState& state, const AllCircuitsRequest& request);

// As runAllCircuits, without the "Load" line: every picture drawn and written
// again, for a change of the watched file.
RunOutcome redrawAllCircuits(ViewerState& state, const AllCircuitsRequest& request);
