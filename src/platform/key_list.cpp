#include "platform/keys.h"

#include <cstring>

// Apart from the table, so that the window links the keys without the parser.
namespace {

bool findKey(const char* entry, std::size_t length, ViewerKey& key) {
  for (const KeyRow& row : kKeyTable) {
    if (std::strlen(row.name) == length && std::strncmp(row.name, entry, length) == 0) {
      key = row.key;
      return true;
    }
  }
  const auto c = static_cast<unsigned char>(entry[0]);
  if (length == 1 && c >= 0x20 && c < 0x7F && c != ',') {
    key = {c, 0};
    return true;
  }
  return false;
}

}  // namespace

bool parseKeyList(const char* list, KeyScript& script, const char*& badEntry, std::size_t& badLength) {
  const char* entry = list;
  for (;;) {
    const std::size_t length = std::strcspn(entry, ",");
    ViewerKey key;
    if (!findKey(entry, length, key)) {
      badEntry = entry;
      badLength = length;
      return false;
    }
    pushKey(script, key);
    if (entry[length] == '\0') return true;
    entry += length + 1;
  }
}
