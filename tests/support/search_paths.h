#pragma once

// Runs a test body once on each search path this build and processor have
// (plain, SSE2, AVX2), so that the paths the program does not choose here
// are tested here too.

#include <gtest/gtest.h>

#include "circuitfile/processor.h"

inline const char* searchPathName(SearchPath path) {
  switch (path) {
    case SearchPath::Plain:
      return "plain";
    case SearchPath::Sse2:
      return "SSE2";
    case SearchPath::Avx2:
      return "AVX2";
  }
  return "?";
}

template <typename Body>
void onEverySearchPath(Body body) {
  const SearchPath chosen = searchPath();
  for (SearchPath path : {SearchPath::Plain, SearchPath::Sse2, SearchPath::Avx2}) {
    if (!searchPathAvailable(path)) continue;
    chooseSearchPath(path);
    SCOPED_TRACE(std::string("search path ") + searchPathName(path));
    body();
  }
  chooseSearchPath(chosen);
}
