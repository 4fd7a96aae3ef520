#pragma once

// A command line read by parseOptions, with what it said on standard error.

#include <cstdio>
#include <string>
#include <vector>

#include "commands/options.h"

struct ParsedOptions {
  OptionsOutcome outcome;
  int status = -1;
  Options options;
  std::string err;
};

// `arguments` after the program's name.
inline ParsedOptions parsedOptions(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "velvis");
  ParsedOptions parsed;
  std::FILE* err = std::tmpfile();
  std::FILE* out = std::tmpfile();
  parsed.outcome = parseOptions(static_cast<int>(arguments.size()), arguments.data(), parsed.options, parsed.status,
                                out, err);
  std::rewind(err);
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, err)) parsed.err += buffer;
  std::fclose(err);
  std::fclose(out);
  return parsed;
}
