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

// A number of a pointer entry: an optional minus and digits, as many as an int holds.
const char* parseNumber(const char* text, double& value) {
  const char* p = text + (*text == '-' ? 1 : 0);
  long long number = 0;
  const char* digits = p;
  while (*p >= '0' && *p <= '9' && number < 100000000) number = number * 10 + (*p++ - '0');
  if (p == digits || (*p >= '0' && *p <= '9')) return nullptr;
  value = static_cast<double>(*text == '-' ? -number : number);
  return p;
}

// "X,Y" at `text`; the end, or null when it is not there.
const char* parsePair(const char* text, char separator, double& x, double& y) {
  const char* p = parseNumber(text, x);
  if (p == nullptr || *p != separator) return nullptr;
  return parseNumber(p + 1, y);
}

struct PointerName {
  const char* name;  // with its '@'
  PointerAction action;
};

const PointerName kPointerNames[] = {
    {"wheelup@", PointerAction::ZoomIn},
    {"wheeldown@", PointerAction::ZoomOut},
    {"click@", PointerAction::Click},
    {"drag@", PointerAction::Drag},
};

// A pointer entry at `entry`, whose place holds commas of its own: its end
// ('\0' or the comma after it), or null when the entry is none; `bad` when
// it names a pointer action but its place is not well formed.
const char* parsePointerEntry(const char* entry, KeyScript& script, bool& bad) {
  PointerInput input;
  const char* end = nullptr;
  if (strncasecmp(entry, "back", 4) == 0 && (entry[4] == ',' || entry[4] == '\0')) {
    input.action = PointerAction::Back;
    end = entry + 4;
  }
  for (const PointerName& row : kPointerNames) {
    const std::size_t length = std::strlen(row.name);
    if (end != nullptr || strncasecmp(entry, row.name, length) != 0) continue;
    input.action = row.action;
    end = parsePair(entry + length, ',', input.x, input.y);
    if (end != nullptr && row.action == PointerAction::Drag) {
      end = *end == ':' ? parsePair(end + 1, ',', input.dx, input.dy) : nullptr;
    }
    bad = end == nullptr || (*end != ',' && *end != '\0');
    if (bad) return nullptr;
  }
  if (end == nullptr) return nullptr;
  script.pointer.push_back(input);
  pushKey(script, {0, kPointerScan});
  return end;
}

}  // namespace

bool parseKeyList(const char* list, KeyScript& script, const char*& badEntry, std::size_t& badLength) {
  const char* entry = list;
  for (;;) {
    bool badPointer = false;
    if (const char* end = parsePointerEntry(entry, script, badPointer)) {
      if (*end == '\0') return true;
      entry = skipBlanksAfterComma(end + 1);
      continue;
    }
    const std::size_t length = std::strcspn(entry, ",");
    ViewerKey key;
    if (badPointer || !findKey(entry, length, key)) {
      badEntry = entry;
      badLength = length;
      return false;
    }
    pushKey(script, key);
    if (entry[length] == '\0') return true;
    entry = skipBlanksAfterComma(entry + length + 1);
  }
}
