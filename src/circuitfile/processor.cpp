/*
 * Keeps the one search path that searchPath reports: the first use picks the widest one, and
 * chooseSearchPath writes over it through the reference chosenPath returns.
 */
#include "circuitfile/processor.h"

namespace {

SearchPath widestPath() {
#if defined(VELVIS_HAS_AVX2_PATHS)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return SearchPath::Avx2;
#endif
#if defined(__SSE2__)
  return SearchPath::Sse2;
#else
  return SearchPath::Plain;
#endif
}

SearchPath& chosenPath() {
  static SearchPath path = widestPath();
  return path;
}

}  // namespace

bool searchPathAvailable(SearchPath path) {
  switch (path) {
    case SearchPath::Plain:
      return true;
    case SearchPath::Sse2:
#if defined(__SSE2__)
      return true;
#else
      return false;
#endif
    case SearchPath::Avx2:
      // Asks the processor again, since chooseSearchPath may have changed the kept path.
      return widestPath() == SearchPath::Avx2;
  }
  return false;
}

SearchPath searchPath() { return chosenPath(); }

void chooseSearchPath(SearchPath path) { chosenPath() = path; }
