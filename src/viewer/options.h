#pragma once

#include <cstdio>

#include "graphics/surface.h"
#include "platform/keys.h"

// What the command line asks for, besides the file and circuit names.
struct Options {
  const char* snapshotPath = nullptr;  // headless, picture written here at the end
  KeyScript keys;
  ScreenSize screenSize = {};
  bool fitScreen = false;    // --screen fit
  bool allCircuits = false;  // --all: every circuit, the snapshot path a pattern
  const char* positional[2] = {nullptr, nullptr};
  int positionalCount = 0;  // only the first two are kept; the rest are ignored
};

enum class OptionsOutcome { Run, Exit };

// Parses the options, GNU style: before or after the positional arguments,
// `--name VALUE` or `--name=VALUE`, "--" ends them. On Exit, `exitStatus`
// is 0 (--help, --version) or 2 (a bad option or value).
OptionsOutcome parseOptions(int argc, const char* const* argv, Options& options, int& exitStatus,
                            std::FILE* out, std::FILE* err);

// Reads "WxH" into `size`. False, with what is wrong in `problem`, when the
// text is not two numbers joined by an 'x' or the size is out of range.
bool parseScreenSize(const char* text, ScreenSize& size, const char*& problem);

extern const char kHelpText[];
