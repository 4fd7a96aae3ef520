#pragma once

#include <cstdio>

#include "platform/keys.h"

// What the command line asks for, besides the file and circuit names.
struct Options {
  const char* snapshotPath = nullptr;  // headless, picture written here at the end
  KeyScript keys;
  const char* positional[2] = {nullptr, nullptr};
  int positionalCount = 0;  // only the first two are kept; the rest are ignored
};

enum class OptionsOutcome { Run, Exit };

// Parses options before or after the positional arguments; "--" ends them.
// On Exit, `exitStatus` is 0 (--help, --version) or 2 (bad option, bad key).
OptionsOutcome parseOptions(int argc, const char* const* argv, Options& options, int& exitStatus,
                            std::FILE* out, std::FILE* err);

extern const char kHelpText[];
