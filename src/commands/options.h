#pragma once

#include <cstdio>
#include <vector>

#include "editor/component_rule.h"
#include "graphics/overlay.h"
#include "graphics/surface.h"
#include "platform/keys.h"

// How a circuit is drawn: the classic 16-colour screen, or as the circuit
// editor draws it.
enum class DrawingStyle { Classic, Editor };

// How a mode's findings go to standard output: lines of text, or data.
enum class OutputFormat { Text, Json, Csv };

// What the command line asks for, besides the file and circuit names.
struct Options {
  const char* snapshotPath = nullptr;  // headless, picture written here at the end
  KeyScript keys;
  bool watch = false;  // redraw whenever the circuit file changes
  ScreenSize screenSize = {};
  bool diff = false;         // --diff: the positional arguments are OLD, NEW and the circuit
  bool fitScreen = false;    // --screen fit
  bool screenGiven = false;  // --screen was given, a size or fit
  bool allCircuits = false;  // --all: every circuit, the snapshot path a pattern
  DrawingStyle style = DrawingStyle::Classic;  // --style
  EditorOptions editor;                        // --gates, --buses
  int scale = 1;                               // --scale: pixels per file unit in a PNG
  bool antialias = false;                      // --antialias
  OutputFormat format = OutputFormat::Text;    // --format
  OverlayColours diffColours;                  // --diff-colours
  const char* reportPath = nullptr;            // --report: with --diff, a report of the changes
  const char* positional[3] = {nullptr, nullptr, nullptr};
  int positionalCount = 0;  // only the first three are kept; the rest are ignored
  std::vector<const char*> extraArguments;  // the ignored ones, for the warning
};

enum class OptionsOutcome { Run, Exit };

// Parses the options, GNU style: before or after the positional arguments,
// `--name VALUE` or `--name=VALUE`, "--" ends them. On Exit, `exitStatus`
// is 0 (--help, --version) or 2 (a bad option or value). On Run, arguments
// after the circuit name have been warned of on `err`.
OptionsOutcome parseOptions(int argc, const char* const* argv, Options& options, int& exitStatus,
                            std::FILE* out, std::FILE* err);

extern const char kHelpText[];
