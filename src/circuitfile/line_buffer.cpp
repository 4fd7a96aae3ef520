/*
 * Copies at most 255 bytes into the line's own storage and maps them there, from origin 0; a NUL
 * among them ends the text early, so the length can be below `kept`.
 */
#include "circuitfile/line_buffer.h"

#include <cstring>

void setLine(LineBuffer& line, const char* bytes, std::size_t count) {
  const std::size_t kept = count < static_cast<std::size_t>(kLineLimit) ? count : kLineLimit;
  std::memset(line.storage, 0, sizeof line.storage);
  std::memcpy(line.storage, bytes, kept);
  mapCharacters(line.storage, LineBuffer::kStorageWords,
                {line.storageNewlines, line.storageBrackets, line.storageEquals});
  line.text = line.storage;
  line.length = static_cast<int>(std::strlen(line.storage));
  line.brackets = line.storageBrackets;
  line.equals = line.storageEquals;
  line.origin = 0;
}
