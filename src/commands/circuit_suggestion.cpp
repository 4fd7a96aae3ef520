/*
 * Finds the circuit name that a mistyped one was probably meant to be. Names are first compared
 * whole with ASCII case ignored, then cut into UTF-8 characters and tested for a single edit.
 * closestCircuitName returns a pointer into the list it was given, so suggestCircuitName copies
 * the string out before its own list goes.
 */
#include "commands/circuit_suggestion.h"

#include <sys/stat.h>

#include <cstddef>

#include "viewer/viewer.h"

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalInAnyCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

// The text cut into characters: a UTF-8 lead byte with the continuation bytes
// after it, every other byte alone.
std::vector<std::string_view> charactersOf(std::string_view text) {
  std::vector<std::string_view> characters;
  for (std::size_t start = 0, end; start < text.size(); start = end) {
    end = start + 1;
    if (static_cast<unsigned char>(text[start]) >= 0xC0) {
      while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    characters.push_back(text.substr(start, end - start));
  }
  return characters;
}

using Characters = std::vector<std::string_view>;

// Whether `longer`, one character longer than `shorter`, is it with one added.
bool oneAdded(const Characters& shorter, const Characters& longer) {
  std::size_t i = 0;
  while (i < shorter.size() && shorter[i] == longer[i]) ++i;
  // From the first mismatch on, `longer` is read one ahead: for "ader" and "adder" i stops at 2,
  // then 'e' and 'r' match longer[3] and longer[4]. If the added character is the last one,
  // nothing is left to compare.
  for (; i < shorter.size(); ++i) {
    if (shorter[i] != longer[i + 1]) return false;
  }
  return true;
}

// Of the same length: one character changed, or two neighbours swapped.
bool oneChangedOrSwapped(const Characters& a, const Characters& b) {
  std::size_t first = 0;
  while (first < a.size() && a[first] == b[first]) ++first;
  if (first == a.size()) return false;  // the same
  std::size_t rest = first + 1;
  // For "adn" and "and", first is 1 and the crossed pairs match, so both places are skipped and
  // only what follows must be equal.
  const bool swapped = rest < a.size() && a[first] == b[rest] && a[rest] == b[first];
  if (swapped) ++rest;
  for (; rest < a.size(); ++rest) {
    if (a[rest] != b[rest]) return false;
  }
  return true;
}

bool oneEditAway(const Characters& a, const Characters& b) {
  if (a.size() == b.size()) return oneChangedOrSwapped(a, b);
  if (a.size() + 1 == b.size()) return oneAdded(a, b);
  if (b.size() + 1 == a.size()) return oneAdded(b, a);
  return false;
}

bool isRegularFile(const char* path) {
  struct stat info = {};
  return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

const std::string* closestCircuitName(const std::vector<std::string>& names, std::string_view asked) {
  // The whole list is searched for another case before any edit is tried: asked for "ALU", a later
  // "alu" wins over an earlier "ALU2".
  for (const std::string& name : names) {
    if (!name.empty() && equalInAnyCase(name, asked)) return &name;
  }
  const Characters askedCharacters = charactersOf(asked);
  for (const std::string& name : names) {
    if (!name.empty() && oneEditAway(charactersOf(name), askedCharacters)) return &name;
  }
  return nullptr;
}

std::string suggestCircuitName(ViewerState& state) {
  // The stat is made only when no opener is set; with one, the listing goes through it whatever
  // the name stands for.
  if (!state.openCircuit && !isRegularFile(state.fileName)) return "";
  std::vector<std::string> names;
  // The listing reads the whole file, from its first line.
  const bool listed = listCircuitNames(state, names);
  const std::string* closest = listed ? closestCircuitName(names, state.requestedCircuit) : nullptr;
  return closest ? *closest : "";
}
