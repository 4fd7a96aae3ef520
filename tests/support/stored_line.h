#pragma once

// A line held in memory of its own instead of the reader's block, mapped as
// the reader maps a block: for tests that hand a line straight to the code
// that searches it.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "circuitfile/character_map.h"
#include "circuitfile/line_buffer.h"

struct StoredLine {
  static constexpr std::size_t kWords = (kLineLimit + 1) / kMapWordBits + 1;
  LineBuffer line;
  alignas(16) char storage[kLineLimit + 1 + kLineSlack] = {};
  std::uint64_t newlines[kWords + 1] = {};
  std::uint64_t brackets[kWords + 1] = {};
  std::uint64_t equals[kWords + 1] = {};
};

// Makes the first `count` bytes (at most 255 are kept) the stored line, NULs
// included: its text ends at the first of them. Returns the line.
inline LineBuffer& setLine(StoredLine& stored, const char* bytes, std::size_t count) {
  const std::size_t kept = count < static_cast<std::size_t>(kLineLimit) ? count : kLineLimit;
  std::memset(stored.storage, 0, sizeof stored.storage);
  std::memcpy(stored.storage, bytes, kept);
  mapCharacters(stored.storage, StoredLine::kWords - 1, {stored.newlines, stored.brackets, stored.equals});
  stored.line.text = stored.storage;
  stored.line.length = static_cast<int>(std::strlen(stored.storage));
  stored.line.brackets = stored.brackets;
  stored.line.equals = stored.equals;
  stored.line.origin = 0;
  return stored.line;
}
