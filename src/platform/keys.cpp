#include "platform/keys.h"

#include <cstring>

const NamedKey kNamedKeys[] = {
    {"up", {0, 0x48}},    {"down", {0, 0x50}},  {"left", {0, 0x4B}},  {"right", {0, 0x4D}},
    {"esc", {27, 0}},     {"enter", {13, 0}},   {"space", {32, 0}},   {"tab", {9, 0}},
    {"backspace", {8, 0}}, {"f1", {0, 59}},     {"f2", {0, 60}},      {"f3", {0, 61}},
    {"f4", {0, 62}},      {"f5", {0, 63}},      {"f6", {0, 64}},      {"f7", {0, 65}},
    {"f8", {0, 66}},      {"f9", {0, 67}},      {"f10", {0, 68}},     {"home", {0, 71}},
    {"pgup", {0, 73}},    {"end", {0, 79}},     {"pgdn", {0, 81}},    {"ins", {0, 82}},
    {"del", {0, 83}},
};
const std::size_t kNamedKeyCount = sizeof kNamedKeys / sizeof kNamedKeys[0];

namespace {

bool findKey(const char* entry, std::size_t length, ViewerKey& key) {
  for (const NamedKey& named : kNamedKeys) {
    if (std::strlen(named.name) == length && std::strncmp(named.name, entry, length) == 0) {
      key = named.key;
      return true;
    }
  }
  unsigned char c = static_cast<unsigned char>(entry[0]);
  if (length == 1 && c >= 0x20 && c < 0x7F && c != ',') {
    key = {c, 0};
    return true;
  }
  return false;
}

}  // namespace

void pushKey(KeyScript& script, ViewerKey key) {
  script.codes.push_back(key.code);
  if (key.code == 0) script.codes.push_back(key.scan);
}

bool takeKeyCode(KeyScript& script, std::uint8_t& code) {
  if (script.next >= script.codes.size()) return false;
  code = script.codes[script.next++];
  return true;
}

bool parseKeyList(const char* list, KeyScript& script, const char*& badEntry, std::size_t& badLength) {
  const char* entry = list;
  for (;;) {
    std::size_t length = std::strcspn(entry, ",");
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
