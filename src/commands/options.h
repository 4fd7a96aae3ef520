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
  bool inventory = false;              // --inventory: what the files are made of
  const char* checkRulesPath = nullptr;  // --check RULES.json: the files against a course's rules
  const char* format = nullptr;          // --format of --inventory (json, csv), --check (text, json), the --diff listing (json)
  const char* outputPath = nullptr;      // --output of --inventory and --check; "-" standard output
  const char* circuitName = nullptr;     // --circuit of --inventory: that circuit alone
  const char* drawingOption = nullptr;   // the first option given that draws or watches, for refusals
  std::vector<const char*> files;        // --inventory, --check: every positional argument
  OverlayColours diffColours;            // --diff-colours
  const char* reportPath = nullptr;      // --report: with --diff, a report of the changes
  const char* siteFolder = nullptr;        // --site: the folder of the site, the positionals its files
  std::vector<const char*> siteFiles;      // with --site, every positional argument
  bool styleAsked = false;                 // --style was given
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
