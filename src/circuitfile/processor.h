#pragma once

// Which of the search paths the block maps, the marker search and the look for
// rare characters take: plain byte loops, 16-byte SSE2 steps or 32-byte AVX2
// steps. The widest that both the build and the processor running us have is
// chosen at the first search, so that the program runs on any x86-64; tests
// choose each path in turn so that every one of them is run on this machine.
// VELVIS_WITHOUT_AVX2 leaves the AVX2 paths out of the build.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(VELVIS_WITHOUT_AVX2)
#define VELVIS_HAS_AVX2_PATHS 1
#endif

enum class SearchPath { Plain, Sse2, Avx2 };

// Whether this build has the path and the processor can run it.
bool searchPathAvailable(SearchPath path);

// The path the searches take now.
SearchPath searchPath();

// Makes every later search take `path`, which must be available.
void chooseSearchPath(SearchPath path);
