#include "circuitfile/circuit_lines.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <span>

#include "circuitfile/fields.h"
#include "circuitfile/line_markers.h"
#include "circuitfile/line_reader.h"

namespace {

constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);
constexpr std::uint64_t kHeldBit = 1u << 8;
constexpr std::uint64_t kLengthMask = 0xFF;

std::size_t lengthOf(LineRecord record) { return static_cast<std::size_t>(record.place & kLengthMask); }
std::uint64_t placeOf(LineRecord record) { return record.place >> 9; }

// The text of a kept line: held by the circuit, or read again from its file
// into `buffer`. A line is never longer than 255 characters.
bool readText(const CircuitLines& circuit, std::FILE* file, LineRecord record, char (&buffer)[256],
              std::string_view& text) {
  const std::size_t length = lengthOf(record);
  if ((record.place & kHeldBit) != 0) {
    text = std::string_view(circuit.heldTexts).substr(placeOf(record), length);
    return true;
  }
  const auto offset = static_cast<off_t>(placeOf(record));
  errno = 0;
  std::size_t count = 0;
  if (const int fd = fileno(file); fd >= 0) {
    const ssize_t read = pread(fd, buffer, length, offset);
    count = read > 0 ? static_cast<std::size_t>(read) : 0;
  } else if (fseeko(file, offset, SEEK_SET) == 0) {
    count = std::fread(buffer, 1, length, file);
  }
  if (count != length) {
    if (errno == 0) errno = EIO;  // the file is shorter now than when it was read
    return false;
  }
  text = std::string_view(buffer, length);
  return true;
}

struct Side {
  const CircuitLines* circuit;
  std::FILE* file;
  std::span<const LineRecord> lines;  // of one hash
  std::FILE** unreadable;             // set to `file` when it cannot be read
};

bool readLineOf(const Side& side, LineRecord record, char (&buffer)[256], std::string_view& text) {
  if (readText(*side.circuit, side.file, record, buffer, text)) return true;
  *side.unreadable = side.file;
  return false;
}

// Exact counts of a group of lines that share a hash: per distinct text.
bool countTexts(const Side& older, const Side& newer, std::size_t& onlyInOld, std::size_t& onlyInNew) {
  std::map<std::string, long long, std::less<>> balance;  // count in OLD minus count in NEW
  char buffer[256];
  for (const Side* side : {&older, &newer}) {
    for (const LineRecord record : side->lines) {
      std::string_view text;
      if (!readLineOf(*side, record, buffer, text)) return false;
      balance.try_emplace(std::string(text), 0).first->second += side == &older ? 1 : -1;
    }
  }
  for (const auto& [text, difference] : balance) {
    if (difference > 0) onlyInOld += static_cast<std::size_t>(difference);
    else onlyInNew += static_cast<std::size_t>(-difference);
  }
  return true;
}

// Lines of one hash in both files: when every one holds the text of the
// first, they are that many copies of one line; otherwise the hash was
// shared by different texts, which are then counted each on its own.
bool countGroup(const Side& older, const Side& newer, std::size_t& onlyInOld, std::size_t& onlyInNew) {
  char first[256], other[256];
  std::string_view firstText, otherText;
  if (!readLineOf(older, older.lines.front(), first, firstText)) return false;
  for (const Side* side : {&older, &newer}) {
    for (const LineRecord record : side == &older ? side->lines.subspan(1) : side->lines) {
      if (!readLineOf(*side, record, other, otherText)) return false;
      if (otherText != firstText) return countTexts(older, newer, onlyInOld, onlyInNew);
    }
  }
  if (older.lines.size() > newer.lines.size()) onlyInOld += older.lines.size() - newer.lines.size();
  else onlyInNew += newer.lines.size() - older.lines.size();
  return true;
}

// Sorted by hash, so that two multisets are compared in one walk. Lines
// whose hash stands in one file only are counted unread: whatever their
// texts, none of them is in the other file.
bool countOnlyInEach(Side older, std::vector<LineRecord>& olderLines, Side newer, std::vector<LineRecord>& newerLines,
                     std::size_t& onlyInOld, std::size_t& onlyInNew) {
  const auto byHash = [](LineRecord a, LineRecord b) { return a.hash < b.hash; };
  std::sort(olderLines.begin(), olderLines.end(), byHash);
  std::sort(newerLines.begin(), newerLines.end(), byHash);
  auto a = olderLines.begin();
  auto b = newerLines.begin();
  while (a != olderLines.end() && b != newerLines.end()) {
    if (a->hash < b->hash) {
      ++onlyInOld, ++a;
    } else if (b->hash < a->hash) {
      ++onlyInNew, ++b;
    } else {
      const auto aEnd = std::upper_bound(a, olderLines.end(), *a, byHash);
      const auto bEnd = std::upper_bound(b, newerLines.end(), *b, byHash);
      older.lines = std::span<const LineRecord>(&*a, static_cast<std::size_t>(aEnd - a));
      newer.lines = std::span<const LineRecord>(&*b, static_cast<std::size_t>(bEnd - b));
      if (!countGroup(older, newer, onlyInOld, onlyInNew)) return false;
      a = aEnd, b = bEnd;
    }
  }
  onlyInOld += static_cast<std::size_t>(olderLines.end() - a);
  onlyInNew += static_cast<std::size_t>(newerLines.end() - b);
  return true;
}

// A line kept by its hash and its file offset, or, where the reader moved
// its bytes, with its text.
void keepLine(const FileReader& reader, const LineBuffer& line, CircuitLines& circuit, std::vector<LineRecord>& lines) {
  const std::string_view text(line.text, static_cast<std::size_t>(line.length));
  const std::uint64_t hash = hashLineText(text);
  std::uint64_t offset = 0;
  if (!fileOffsetAt(reader, line.origin, offset)) {
    lines.push_back(holdLineText(circuit, text, hash));
    return;
  }
  lines.push_back({hash, offset << 9 | text.size()});
}

struct Collection {
  FileCircuits& file;
  const char* onlyCircuit;
  bool keepLines;
  CircuitLines* current = nullptr;  // the circuit whose lines are kept
  bool found = false;               // onlyCircuit has been met
};

// Notes the header's name where a pass would first meet it. Outside a circuit
// it starts one, listed unless its name came before or is not the one asked
// for; the circuit asked for starts at its first header wherever that stands,
// as a pass that selects it starts there. True when it starts the circuit
// asked for.
bool noteHeader(Collection& collection, const FileReader& reader, LineBuffer& line, bool outside) {
  const char* value = readValue(line, kNameField);
  const std::string name = value ? value : "";
  std::uint64_t offset = 0;
  if (!fileOffsetAt(reader, line.origin, offset)) offset = 0;  // a pass from the start meets it as well
  const auto header = collection.file.headers.try_emplace(name, FileCircuits::NamedHeader{offset, kNotListed}).first;
  const bool asked = collection.onlyCircuit && !collection.found && name == collection.onlyCircuit;
  if (!outside && !asked) return false;
  collection.current = nullptr;
  if (header->second.listedAt != kNotListed) return false;
  if (collection.onlyCircuit && name != collection.onlyCircuit) return false;
  header->second.listedAt = collection.file.circuits.size();
  collection.file.circuits.push_back({name, header->second.passStart, {}, {}, {}});
  collection.found = collection.onlyCircuit != nullptr;
  if (collection.keepLines) collection.current = &collection.file.circuits.back();
  return collection.found;
}

// Inside a circuit the lines are told apart as a drawing pass tells them:
// a wire marker first, then a component marker; an end tag only on a line
// with neither (nor an attribute). A header there is noted first; where it
// starts the circuit asked for, the rest of its line is not looked at, as a
// pass that selects it there does not. False when the circuit asked for has
// ended.
bool takeCircuitLine(Collection& collection, const FileReader& reader, LineBuffer& line, bool& inCircuit) {
  const unsigned markers = findMarkers(line);
  CircuitLines* current = collection.current;
  if ((markers & kWireBit) != 0) {
    if (current) keepLine(reader, line, *current, current->wires);
  } else if ((markers & kComponentBit) != 0) {
    if (current) keepLine(reader, line, *current, current->components);
  }
  if ((markers & kCircuitBit) != 0 && noteHeader(collection, reader, line, false)) return true;
  if ((markers & (kWireBit | kComponentBit | kAttributeBit | kEndCircuitBit)) == kEndCircuitBit) {
    inCircuit = false;
    return !collection.found;
  }
  return true;
}

void collect(std::FILE* stream, std::uint64_t fileOffset, Collection& collection) {
  auto reader = std::make_unique<FileReader>();
  startReading(*reader, stream, fileOffset);
  LineBuffer line;
  bool inCircuit = false;
  while (readLine(*reader, line)) {
    if (inCircuit) {
      if (!takeCircuitLine(collection, *reader, line, inCircuit)) break;
    } else if (holdsCircuitHeader(line)) {
      noteHeader(collection, *reader, line, true);
      inCircuit = true;
    }
  }
  collection.file.readFailed = reader->failed;
}

}  // namespace

void collectCircuitLines(std::FILE* stream, FileCircuits& file, const char* onlyCircuit, std::uint64_t fileOffset) {
  Collection collection{file, onlyCircuit, true};
  collect(stream, fileOffset, collection);
}

void collectCircuitNames(std::FILE* stream, FileCircuits& file) {
  Collection collection{file, nullptr, false};
  collect(stream, 0, collection);
}

const CircuitLines* findCircuit(const FileCircuits& file, const std::string& name) {
  const auto header = file.headers.find(name);
  if (header == file.headers.end() || header->second.listedAt == kNotListed) return nullptr;
  return &file.circuits[header->second.listedAt];
}

// 64-bit MurmurHash2 (MurmurHash64A): fast on short texts and well spread.
// Lines that share a hash are told apart by their texts, so it needs no more.
std::uint64_t hashLineText(std::string_view text) {
  constexpr std::uint64_t kMultiplier = 0xc6a4a7935bd1e995ull;
  constexpr int kShift = 47;
  std::uint64_t hash = 0x5eed ^ (text.size() * kMultiplier);
  const char* p = text.data();
  const char* const wordsEnd = p + text.size() / 8 * 8;
  for (; p != wordsEnd; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    word *= kMultiplier;
    word ^= word >> kShift;
    word *= kMultiplier;
    hash = (hash ^ word) * kMultiplier;
  }
  if (const std::size_t rest = text.size() % 8; rest != 0) {
    std::uint64_t tail = 0;
    for (std::size_t i = rest; i-- > 0;) tail = tail << 8 | static_cast<unsigned char>(p[i]);
    hash = (hash ^ tail) * kMultiplier;
  }
  hash ^= hash >> kShift;
  hash *= kMultiplier;
  return hash ^ (hash >> kShift);
}

bool readLineText(const CircuitLines& circuit, std::FILE* file, LineRecord line, std::string& text) {
  char buffer[256];
  std::string_view read;
  if (!readText(circuit, file, line, buffer, read)) return false;
  text = read;
  return true;
}

LineRecord holdLineText(CircuitLines& circuit, std::string_view text, std::uint64_t hash) {
  const std::uint64_t offset = circuit.heldTexts.size();
  circuit.heldTexts.append(text);
  return {hash, offset << 9 | kHeldBit | text.size()};
}

bool compareCircuitLines(CircuitLines* older, std::FILE* olderFile, CircuitLines* newer, std::FILE* newerFile,
                         LineChanges& changes, std::FILE*& unreadable) {
  CircuitLines noOlder, noNewer;
  if (!older) older = &noOlder;
  if (!newer) newer = &noNewer;
  changes = {};
  unreadable = nullptr;
  const Side oldSide{older, olderFile, {}, &unreadable};
  const Side newSide{newer, newerFile, {}, &unreadable};
  return countOnlyInEach(oldSide, older->wires, newSide, newer->wires, changes.wiresOnlyInOld, changes.wiresOnlyInNew) &&
         countOnlyInEach(oldSide, older->components, newSide, newer->components, changes.componentsOnlyInOld,
                         changes.componentsOnlyInNew);
}
