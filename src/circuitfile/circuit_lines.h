#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The wire and component lines of each circuit of a file, as the reader hands
// them out (carriage returns dropped, long lines in 255-character pieces), to
// tell what two versions of a file changed line by line. A line is kept as a
// hash of its text and where the text can be read again, not as the text:
// a circuit's lines then take 16 bytes each, whatever their length.

// One line: its hash, and its text's place and length. The place is a file
// offset, or, for a line whose bytes the reader moved (a carriage return
// dropped before it in its block), an offset into the circuit's `heldTexts`.
struct LineRecord {
  std::uint64_t hash;
  std::uint64_t place;  // offset << 9 | held << 8 | length
};

struct CircuitLines {
  std::string name;       // the header line's name value, as it stands in the file
  std::uint64_t passStart = 0;  // a file offset from which a pass meets this circuit's header first
  std::vector<LineRecord> wires;
  std::vector<LineRecord> components;
  std::string heldTexts;  // the texts that cannot be read again at a file offset
};

// A header line starts a circuit and its lines count until its end tag, as the
// lines of a circuit selected for drawing; a name that comes again is left out,
// since selecting it draws the first.
struct FileCircuits {
  std::vector<CircuitLines> circuits;
  // Every header's name, also of those inside another circuit: where its first
  // header stands (what a pass that selects it starts from), and which circuit
  // of the list it is, if any.
  struct NamedHeader {
    std::uint64_t passStart;
    std::size_t listedAt;
  };
  std::unordered_map<std::string, NamedHeader> headers;
  bool readFailed = false;
};

// With `onlyCircuit`, only the circuit of that name is kept, and the reading
// stops at its end. `fileOffset` is where the stream stands in its file.
void collectCircuitLines(std::FILE* stream, FileCircuits& file, const char* onlyCircuit = nullptr,
                         std::uint64_t fileOffset = 0);

// The circuits' names alone, their lines left empty: a listing of a large
// file then holds no more than its names.
void collectCircuitNames(std::FILE* stream, FileCircuits& file);

// The circuit of that name, or null.
const CircuitLines* findCircuit(const FileCircuits& file, const std::string& name);

// The hash that lines are kept by.
std::uint64_t hashLineText(std::string_view text);

// The text of one of the circuit's lines, read again from `file` where it
// stood (the stream its circuit was collected from) or taken from the
// circuit. False, with errno, when it cannot be read there.
bool readLineText(const CircuitLines& circuit, std::FILE* file, LineRecord line, std::string& text);

// Appends a line whose text the circuit holds itself.
LineRecord holdLineText(CircuitLines& circuit, std::string_view text, std::uint64_t hash);

// How many lines of each kind are only in the older circuit and only in the
// newer one, each line counted as often as it stands there. A missing circuit
// (null) has no lines.
struct LineChanges {
  std::size_t wiresOnlyInOld = 0;
  std::size_t wiresOnlyInNew = 0;
  std::size_t componentsOnlyInOld = 0;
  std::size_t componentsOnlyInNew = 0;
};

// Lines of equal hash in both circuits are read again from their files (each
// stream open on the file its circuit was collected from) and compared, so
// that lines that only share a hash still count apart. The records are
// sorted by hash on the way. False, with errno and the stream in
// `unreadable`, when a stream cannot be read where a line stood.
bool compareCircuitLines(CircuitLines* older, std::FILE* olderFile, CircuitLines* newer, std::FILE* newerFile,
                         LineChanges& changes, std::FILE*& unreadable);
