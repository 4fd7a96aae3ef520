#include "platform/keys.h"

#include <strings.h>

#include <cstring>

// Apart from the table, so that the window links the keys without the parser.
namespace {

// Names in any case ("Up", "PGDN"); a single character as it is, since 'a' and 'A' are two keys.
bool findKey(const char* entry, std::size_t length, ViewerKey& key) {
  for (const KeyRow& row : kKeyTable) {
    if (std::strlen(row.name) == length && strncasecmp(row.name, entry, length) == 0) {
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

// "right, down": the blanks after a comma are dropped, unless the entry is
// nothing but blanks, where a single one is the space bar as in "a, ,b".
const char* skipBlanksAfterComma(const char* entry) {
  const char* p = entry;
  while (*p == ' ') ++p;
  return *p == ',' || *p == '\0' ? entry : p;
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
    entry = skipBlanksAfterComma(entry + length + 1);
  }
}
