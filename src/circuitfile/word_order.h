#pragma once

#include <bit>

// Whether 8 bytes of text read as one word have the first character in the
// lowest byte, as on little-endian machines: the masked word compares of
// markers, names and tags and the reading of up to 8 digits at once rely on
// it, and other machines take plain byte loops. VELVIS_WITHOUT_WORD_COMPARES
// leaves the word paths out, to test the byte loops where words would work.
#if defined(VELVIS_WITHOUT_WORD_COMPARES)
inline constexpr bool kWordCompares = false;
#else
inline constexpr bool kWordCompares = std::endian::native == std::endian::little;
#endif
