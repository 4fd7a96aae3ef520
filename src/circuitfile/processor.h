#pragma once

// Whether the processor running us has AVX2: the block maps and the marker
// search use 32-byte steps there, chosen at run time so that the program
// itself still runs on any x86-64. VELVIS_WITHOUT_AVX2 leaves those paths out,
// to test the others on a machine that has it.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(VELVIS_WITHOUT_AVX2)
#define VELVIS_HAS_AVX2_PATHS 1
inline bool processorHasAvx2() {
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported;
}
#endif
