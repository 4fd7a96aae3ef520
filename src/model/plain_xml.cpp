#include "model/plain_xml.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kReadSize = 64 * 1024;

enum class Step { Done, NeedMore, GiveUp };

// The bytes that end a run of plain bytes: in character content, in an
// attribute value, and the characters of a name (ASCII only: a name beyond it
// is left to expat).
using ByteTable = std::array<bool, 256>;

constexpr ByteTable textStops() {
  ByteTable table{};
  for (int c = 0; c < 0x20; ++c) table[c] = c != '\t' && c != '\n';
  for (int c = 0x80; c < 0x100; ++c) table[c] = true;
  table['<'] = table['&'] = table[']'] = true;
  return table;
}

constexpr ByteTable valueStops() {
  ByteTable table{};
  for (int c = 0; c < 0x20; ++c) table[c] = true;
  for (int c = 0x80; c < 0x100; ++c) table[c] = true;
  table['<'] = table['&'] = table['"'] = table['\''] = true;
  return table;
}

constexpr ByteTable nameCharacters(bool first) {
  ByteTable table{};
  for (int c = 'a'; c <= 'z'; ++c) table[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = true;
  table['_'] = table[':'] = true;
  if (first) return table;
  for (int c = '0'; c <= '9'; ++c) table[c] = true;
  table['-'] = table['.'] = true;
  return table;
}

constexpr ByteTable kTextStops = textStops();
constexpr ByteTable kValueStops = valueStops();
constexpr ByteTable kNameStart = nameCharacters(true);
constexpr ByteTable kNameRest = nameCharacters(false);

inline bool stops(const ByteTable& table, char c) { return table[static_cast<unsigned char>(c)]; }

// The first byte of [p, end) that ends an attribute value's plain run.
const char* valueRunEnd(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(0x20), quote = _mm_set1_epi8('"'), apostrophe = _mm_set1_epi8('\''),
                less = _mm_set1_epi8('<'), ampersand = _mm_set1_epi8('&');
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Signed, so that the bytes from 0x80 are below the space too.
    const __m128i found = _mm_or_si128(
        _mm_or_si128(_mm_cmplt_epi8(bytes, space), _mm_cmpeq_epi8(bytes, quote)),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, apostrophe),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, less), _mm_cmpeq_epi8(bytes, ampersand))));
    if (const int mask = _mm_movemask_epi8(found)) return p + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  while (p < end && !stops(kValueStops, *p)) ++p;
  return p;
}

// Few bits are set: a run holds a newline or two.
inline int bitCount(std::uint64_t bits) {
  int count = 0;
  for (; bits; bits &= bits - 1) ++count;
  return count;
}

// The first byte of [p, end) that ends a plain run of character content;
// `lines` counts the newlines before it.
const char* textRunEnd(const char* p, const char* end, std::int64_t& lines) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(0x20), tab = _mm_set1_epi8('\t'), newline = _mm_set1_epi8('\n'),
                less = _mm_set1_epi8('<'), ampersand = _mm_set1_epi8('&'), bracket = _mm_set1_epi8(']');
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i newlines = _mm_cmpeq_epi8(bytes, newline);
    const __m128i control = _mm_andnot_si128(_mm_or_si128(newlines, _mm_cmpeq_epi8(bytes, tab)),
                                             _mm_cmplt_epi8(bytes, space));
    const __m128i found = _mm_or_si128(_mm_or_si128(control, _mm_cmpeq_epi8(bytes, less)),
                                       _mm_or_si128(_mm_cmpeq_epi8(bytes, ampersand), _mm_cmpeq_epi8(bytes, bracket)));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(found));
    const unsigned newlineMask = static_cast<unsigned>(_mm_movemask_epi8(newlines));
    if (mask) {
      const unsigned at = static_cast<unsigned>(__builtin_ctz(mask));
      lines += bitCount(newlineMask & ((1u << at) - 1u));
      return p + at;
    }
    lines += bitCount(newlineMask);
  }
#endif
  for (; p < end && !stops(kTextStops, *p); ++p) lines += *p == '\n';
  return p;
}

// The bytes in reach: a whole file in memory, or a buffer of the stream that
// keeps the unfinished token at its front when it is filled again.
struct Source {
  const char* at = nullptr;
  const char* end = nullptr;
  bool atEnd = true;
  std::FILE* stream = nullptr;
  std::vector<char> buffer;
  int error = 0;
};

bool refill(Source& source) {
  const std::size_t kept = static_cast<std::size_t>(source.end - source.at);
  if (kept > 0 && source.at != source.buffer.data()) std::memmove(source.buffer.data(), source.at, kept);
  if (kept == source.buffer.size()) source.buffer.resize(source.buffer.size() * 2);
  const std::size_t room = source.buffer.size() - kept;
  const std::size_t count = std::fread(source.buffer.data() + kept, 1, room, source.stream);
  if (count < room && std::ferror(source.stream)) {
    source.error = errno ? errno : EIO;
    return false;
  }
  if (count < room) source.atEnd = true;
  source.at = source.buffer.data();
  source.end = source.at + kept + count;
  return true;
}

Step more(const Source& source) { return source.atEnd ? Step::GiveUp : Step::NeedMore; }

// A byte buffer for the decoded tag, cheaper than a string for many small appends.
class Scratch {
 public:
  void clear() { size_ = 0; }
  std::size_t size() const { return size_; }
  const char* data() const { return bytes_.data(); }
  void push_back(char c) {
    if (size_ == bytes_.size()) grow(1);
    bytes_[size_++] = c;
  }
  void append(const char* from, std::size_t count) {
    if (count == 0) return;
    if (bytes_.size() - size_ < count) grow(count);
    std::memcpy(bytes_.data() + size_, from, count);
    size_ += count;
  }

 private:
  void grow(std::size_t count) { bytes_.resize(std::max<std::size_t>(bytes_.size() * 2, size_ + count + 256)); }
  std::vector<char> bytes_;
  std::size_t size_ = 0;
};

// A value that had to be decoded, at `offset` in the scratch buffer (which may
// still move while the tag is read): it is pointed at when the tag is whole.
struct DecodedValue {
  std::size_t attribute, offset, length;
};

struct Reader {
  Source source;
  ModelBuilder* builder = nullptr;
  std::int64_t line = 1;
  std::string openNames;  // the names of the open elements, one after another
  std::vector<std::size_t> openStarts;
  bool rootSeen = false;
  Scratch scratch;  // the attribute values that had to be decoded
  std::vector<DecodedValue> decoded;
  std::vector<AttributeView> attributes;
  std::string discarded;  // character content that is checked but not kept
};

// A line end as XML counts it: LF, CR LF or CR alone.
Step passLineEnd(const char*& p, const Source& source, std::int64_t& lines) {
  if (*p == '\r') {
    if (p + 1 == source.end && !source.atEnd) return Step::NeedMore;
    if (p + 1 < source.end && p[1] == '\n') ++p;
  }
  ++p;
  ++lines;
  return Step::Done;
}

inline __attribute__((always_inline)) Step skipSpaces(const char*& p, const Source& source, std::int64_t& lines,
                                                   bool& skipped) {
  skipped = false;
  while (p < source.end) {
    if (*p == ' ' || *p == '\t') {
      ++p;
    } else if (*p == '\n' || *p == '\r') {
      if (passLineEnd(p, source, lines) == Step::NeedMore) return Step::NeedMore;
    } else {
      return Step::Done;
    }
    skipped = true;
  }
  return Step::Done;
}

// One UTF-8 character beyond ASCII that XML allows, copied whole.
template <typename Out>
Step copyUtf8(const char*& p, const Source& source, Out& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(p);
  const unsigned lead = bytes[0];
  const std::ptrdiff_t length = lead < 0xc2 ? 0 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : lead < 0xf5 ? 4 : 0;
  if (length == 0) return Step::GiveUp;
  if (source.end - p < length) return more(source);
  for (std::ptrdiff_t i = 1; i < length; ++i) {
    if ((bytes[i] & 0xc0) != 0x80) return Step::GiveUp;
  }
  const unsigned second = bytes[1];
  if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f) || (lead == 0xf0 && second < 0x90) ||
      (lead == 0xf4 && second > 0x8f)) {
    return Step::GiveUp;  // overlong, a surrogate, or past U+10FFFF
  }
  if (lead == 0xef && second == 0xbf && bytes[2] >= 0xbe) return Step::GiveUp;  // U+FFFE, U+FFFF
  out.append(p, static_cast<std::size_t>(length));
  p += length;
  return Step::Done;
}

bool isXmlCharacter(std::uint32_t code) {
  return code == 0x9 || code == 0xa || code == 0xd || (code >= 0x20 && code <= 0xd7ff) ||
         (code >= 0xe000 && code <= 0xfffd) || (code >= 0x10000 && code <= 0x10ffff);
}

template <typename Out>
void appendUtf8(std::uint32_t code, Out& out) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xc0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xe0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xf0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
  }
}

template <typename Out>
bool decodeCharacterReference(std::string_view digits, Out& out) {
  const bool hex = !digits.empty() && digits[0] == 'x';
  if (hex) digits.remove_prefix(1);
  if (digits.empty()) return false;
  std::uint32_t code = 0;
  for (const char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return false;
    code = code * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
    if (code > 0x10ffff) return false;
  }
  if (!isXmlCharacter(code)) return false;
  appendUtf8(code, out);
  return true;
}

// `&name;` of the predefined entities or a character reference; any other is
// either declared in a DOCTYPE or a fault, both left to expat.
template <typename Out>
Step decodeReference(const char*& p, const Source& source, Out& out) {
  constexpr std::ptrdiff_t kLongest = 12;
  const char* semicolon = p + 1;
  while (semicolon < source.end && *semicolon != ';' && semicolon - p < kLongest) ++semicolon;
  if (semicolon == source.end) return semicolon - p < kLongest ? more(source) : Step::GiveUp;
  if (*semicolon != ';') return Step::GiveUp;
  const std::string_view body(p + 1, static_cast<std::size_t>(semicolon - p - 1));
  static const struct {
    std::string_view name;
    char character;
  } kEntities[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  bool decoded = false;
  for (const auto& entity : kEntities) {
    if (body == entity.name) {
      out.push_back(entity.character);
      decoded = true;
    }
  }
  if (!decoded && !(body.size() > 1 && body[0] == '#' && decodeCharacterReference(body.substr(1), out))) {
    return Step::GiveUp;
  }
  p = semicolon + 1;
  return Step::Done;
}

inline __attribute__((always_inline)) Step readName(const char*& p, const Source& source) {
  if (p == source.end) return more(source);
  if (!stops(kNameStart, *p)) return Step::GiveUp;
  ++p;
  while (p < source.end && stops(kNameRest, *p)) ++p;
  if (p == source.end) return more(source);
  return static_cast<unsigned char>(*p) >= 0x80 ? Step::GiveUp : Step::Done;
}

// The rest of an attribute value that holds more than plain bytes, decoded
// into the scratch buffer from `p`, up to its closing quote: normalised as
// XML does, each tab and line end a space, references decoded.
Step decodeValue(const char*& p, Reader& reader, char quote, std::int64_t& lines) {
  const Source& source = reader.source;
  for (;;) {
    const char* run = p;
    p = valueRunEnd(p, source.end);
    reader.scratch.append(run, static_cast<std::size_t>(p - run));
    if (p == source.end) return more(source);
    const char c = *p;
    Step step = Step::Done;
    if (c == quote) {
      ++p;
      return Step::Done;
    } else if (c == '"' || c == '\'') {
      reader.scratch.push_back(*p++);
    } else if (c == '&') {
      step = decodeReference(p, source, reader.scratch);
    } else if (c == '\t') {
      reader.scratch.push_back(' ');
      ++p;
    } else if (c == '\n' || c == '\r') {
      step = passLineEnd(p, source, lines);
      reader.scratch.push_back(' ');
    } else if (static_cast<unsigned char>(c) >= 0x80) {
      step = copyUtf8(p, source, reader.scratch);
    } else {
      return Step::GiveUp;  // '<' or a control character
    }
    if (step != Step::Done) return step;
  }
}

// A value of plain bytes is taken where it stands; only the others are copied.
Step readValue(const char*& p, Reader& reader, char quote, std::int64_t& lines, AttributeView& attribute) {
  const char* start = p;
  p = valueRunEnd(p, reader.source.end);
  if (p == reader.source.end) return more(reader.source);
  if (*p == quote) {
    attribute.value = std::string_view(start, static_cast<std::size_t>(p - start));
    ++p;
    return Step::Done;
  }
  const std::size_t offset = reader.scratch.size();
  p = start;
  const Step step = decodeValue(p, reader, quote, lines);
  reader.decoded.push_back({reader.attributes.size() - 1, offset, reader.scratch.size() - offset});
  return step;
}

Step readAttribute(const char*& p, Reader& reader, std::int64_t& lines) {
  const char* name = p;
  Step step = readName(p, reader.source);
  if (step != Step::Done) return step;
  AttributeView& attribute = reader.attributes.emplace_back();
  attribute.name = std::string_view(name, static_cast<std::size_t>(p - name));
  bool skipped = false;
  if ((step = skipSpaces(p, reader.source, lines, skipped)) != Step::Done) return step;
  if (p == reader.source.end) return more(reader.source);
  if (*p++ != '=') return Step::GiveUp;
  if ((step = skipSpaces(p, reader.source, lines, skipped)) != Step::Done) return step;
  if (p == reader.source.end) return more(reader.source);
  const char quote = *p++;
  if (quote != '"' && quote != '\'') return Step::GiveUp;
  return readValue(p, reader, quote, lines, attribute);
}

// The attributes as the builder takes them; false when a name is repeated,
// or when there are too many to compare each with each (expat hashes them).
bool pointAtAttributes(Reader& reader) {
  constexpr std::size_t kMostAttributes = 32;
  std::vector<AttributeView>& attributes = reader.attributes;
  if (attributes.size() > kMostAttributes) return false;
  for (const DecodedValue& value : reader.decoded) {
    AttributeView& attribute = attributes[value.attribute];
    attribute.value =
        value.length ? std::string_view(reader.scratch.data() + value.offset, value.length) : std::string_view();
  }
  for (std::size_t i = 1; i < attributes.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (attributes[i].name.size() == attributes[j].name.size() && attributes[i].name == attributes[j].name) {
        return false;
      }
    }
  }
  return true;
}

// Reads the attributes up to the end of the tag; `empty` for `/>`.
Step readAttributes(const char*& p, Reader& reader, std::int64_t& lines, bool& empty) {
  for (;;) {
    bool skipped = false;
    Step step = skipSpaces(p, reader.source, lines, skipped);
    if (step != Step::Done) return step;
    if (p == reader.source.end) return more(reader.source);
    if (*p == '>' || *p == '/') {
      empty = *p == '/';
      if (empty && p + 1 == reader.source.end) return more(reader.source);
      if (empty && p[1] != '>') return Step::GiveUp;
      p += empty ? 2 : 1;
      return Step::Done;
    }
    if (!skipped) return Step::GiveUp;  // attributes are apart
    if ((step = readAttribute(p, reader, lines)) != Step::Done) return step;
  }
}

Step readStartTag(Reader& reader) {
  const char* p = reader.source.at + 1;
  std::int64_t lines = 0;
  reader.scratch.clear();
  reader.attributes.clear();
  reader.decoded.clear();
  Step step = readName(p, reader.source);
  if (step != Step::Done) return step;
  const std::string_view name(reader.source.at + 1, static_cast<std::size_t>(p - reader.source.at - 1));
  bool empty = false;
  if ((step = readAttributes(p, reader, lines, empty)) != Step::Done) return step;
  if ((reader.openStarts.empty() && reader.rootSeen) || !pointAtAttributes(reader)) return Step::GiveUp;
  startElement(*reader.builder, name, reader.attributes.data(), reader.attributes.size(), reader.line);
  reader.rootSeen = true;
  reader.line += lines;
  reader.source.at = p;
  if (empty) {
    endElement(*reader.builder);
  } else {
    reader.openStarts.push_back(reader.openNames.size());
    reader.openNames.append(name);
  }
  return Step::Done;
}

// Equality of two names, byte by byte: memcmp would be a call.
inline bool isSameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

Step readEndTag(Reader& reader) {
  const char* name = reader.source.at + 2;
  const char* p = name;
  Step step = readName(p, reader.source);
  if (step != Step::Done) return step;
  if (reader.openStarts.empty()) return Step::GiveUp;
  const std::size_t start = reader.openStarts.back();
  if (!isSameName(std::string_view(name, static_cast<std::size_t>(p - name)),
                  std::string_view(reader.openNames).substr(start))) {
    return Step::GiveUp;
  }
  std::int64_t lines = 0;
  bool skipped = false;
  if ((step = skipSpaces(p, reader.source, lines, skipped)) != Step::Done) return step;
  if (p == reader.source.end) return more(reader.source);
  if (*p != '>') return Step::GiveUp;
  endElement(*reader.builder);
  reader.openNames.resize(start);
  reader.openStarts.pop_back();
  reader.line += lines;
  reader.source.at = p + 1;
  return Step::Done;
}

// One character of content that is no plain byte: a CR, a reference,
// ']' (never as "]]>"), a UTF-8 character.
Step readTextCharacter(const char*& p, Reader& reader, std::string& out) {
  const Source& source = reader.source;
  const char c = *p;
  if (c == '\r') {
    std::int64_t lines = 0;
    if (passLineEnd(p, source, lines) == Step::NeedMore) return Step::NeedMore;
    reader.line += lines;
    out.push_back('\n');
    return Step::Done;
  }
  if (reader.openStarts.empty()) return Step::GiveUp;  // only spaces outside the root
  if (c == '&') return decodeReference(p, source, out);
  if (c == ']') {
    if (source.end - p < 3 && !source.atEnd) return Step::NeedMore;
    if (source.end - p >= 3 && p[1] == ']' && p[2] == '>') return Step::GiveUp;
    out.push_back(*p++);
    return Step::Done;
  }
  if (static_cast<unsigned char>(c) >= 0x80) return copyUtf8(p, source, out);
  return Step::GiveUp;  // a control character
}

bool onlySpaces(const char* from, const char* to) {
  for (; from < to; ++from) {
    if (*from != ' ' && *from != '\t' && *from != '\n') return false;
  }
  return true;
}

// The high bit of each byte of `word` that equals `byte`, exactly.
inline std::uint64_t bytesEqualTo(std::uint64_t word, unsigned char byte) {
  constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fu;
  const std::uint64_t x = word ^ (0x0101010101010101u * byte);
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The line end and indent between two tags, when no one keeps them: the
// usual content, passed without setting up the general way. Eight bytes at
// a time, since indents of changing lengths would make a branch per byte
// one the processor keeps guessing wrong.
inline void passIndent(Source& source, std::int64_t& lines) {
  const char* p = source.at;
  for (; source.end - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const std::uint64_t newlines = bytesEqualTo(word, '\n');
    const std::uint64_t others = ~(newlines | bytesEqualTo(word, ' ') | bytesEqualTo(word, '\t')) &
                                 0x8080808080808080u;
    if (others) {
      const int blanks = __builtin_ctzll(others) / 8;
      const std::uint64_t before = (std::uint64_t{1} << (8 * blanks)) - 1;  // blanks < 8
      lines += bitCount(newlines & before);
      source.at = p + blanks;
      return;
    }
    lines += bitCount(newlines);
  }
  for (; p < source.end && (*p == ' ' || *p == '\n' || *p == '\t'); ++p) lines += *p == '\n';
  source.at = p;
}

// Character content up to the next '<', handed to the builder where it keeps it.
Step readText(Reader& reader) {
  Source& source = reader.source;
  std::string* target = textTarget(*reader.builder);
  std::string& out = target ? *target : reader.discarded;
  const bool outside = reader.openStarts.empty();
  if (!target && !outside) {
    passIndent(source, reader.line);
    if (source.at < source.end && *source.at == '<') return Step::Done;
  }
  for (;;) {
    const char* p = textRunEnd(source.at, source.end, reader.line);
    if (outside && !onlySpaces(source.at, p)) return Step::GiveUp;
    if (target) target->append(source.at, static_cast<std::size_t>(p - source.at));
    source.at = p;
    if (p == source.end) return source.atEnd ? Step::Done : Step::NeedMore;
    if (*p == '<') return Step::Done;
    const Step step = readTextCharacter(p, reader, out);
    if (step != Step::Done) return step;
    source.at = p;
    if (!target) reader.discarded.clear();
  }
}

bool startsWith(const char*& p, const char* end, std::string_view text, bool caseless = false) {
  if (end - p < static_cast<std::ptrdiff_t>(text.size())) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = p[i];
    if (caseless && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != text[i]) return false;
  }
  p += text.size();
  return true;
}

// ` name="value"` with either quote, the value one of `values`.
bool quotedField(const char*& p, const char* end, std::string_view name, std::initializer_list<std::string_view> values,
                 bool caseless = false) {
  const char* at = p;
  if (!startsWith(at, end, name) || at == end || (*at != '"' && *at != '\'')) return false;
  const char quote = *at++;
  for (const std::string_view value : values) {
    const char* after = at;
    if (startsWith(after, end, value, caseless) && after < end && *after == quote) {
      p = after + 1;
      return true;
    }
  }
  return false;
}

// The byte-order mark and the XML declaration in the form the editor writes
// (any other form, or another encoding, is left to expat).
Step readDeclaration(Reader& reader) {
  Source& source = reader.source;
  while (source.end - source.at < 128 && !source.atEnd) {
    if (!refill(source)) return Step::NeedMore;
  }
  const char* p = source.at;
  startsWith(p, source.end, "\xef\xbb\xbf");
  const char* declaration = p;
  if (!startsWith(p, source.end, "<?xml")) {
    source.at = declaration;
    return Step::Done;
  }
  if (!quotedField(p, source.end, " version=", {"1.0"})) return Step::GiveUp;
  quotedField(p, source.end, " encoding=", {"UTF-8"}, true);
  quotedField(p, source.end, " standalone=", {"yes", "no"});
  startsWith(p, source.end, " ");
  if (!startsWith(p, source.end, "?>")) return Step::GiveUp;
  source.at = p;
  return Step::Done;
}

// The bytes at `p` against a literal of 2 to 16 bytes, as two words that may
// overlap (memcmp would be a call).
template <std::size_t Size>
inline __attribute__((always_inline)) bool sameBytes(const char* p, const char (&text)[Size]) {
  constexpr std::size_t length = Size - 1;
  static_assert(length >= 2 && length <= 16);
  using Word = std::conditional_t<(length > 8), std::uint64_t, std::conditional_t<(length > 4), std::uint32_t,
                                                                                  std::uint16_t>>;
  constexpr std::size_t last = length - sizeof(Word);
  Word head, tail, wantedHead, wantedTail;
  std::memcpy(&head, p, sizeof(Word));
  std::memcpy(&tail, p + last, sizeof(Word));
  std::memcpy(&wantedHead, text, sizeof(Word));
  std::memcpy(&wantedTail, text + last, sizeof(Word));
  return ((head ^ wantedHead) | (tail ^ wantedTail)) == 0;
}

// The longest number of a location read in one walk: seven digits, found in
// one word with the byte after them (more are read the general way, with the
// same wrapping).
constexpr std::ptrdiff_t kLongestCoordinate = 7;

// An optional minus and up to kLongestCoordinate digits, the value
// parseFilePoint reads; the caller has made sure that the eight bytes after
// the minus are in the block. The digits are found and added up as one word,
// without a branch per digit whose end the processor would have to guess.
inline __attribute__((always_inline)) bool passCoordinate(const char*& p, std::int32_t& value) {
  const bool negative = *p == '-';
  p += negative;
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  word ^= 0x3030303030303030u;  // a digit becomes its value, any other byte 10 or more
  const std::uint64_t notDigits =
      (((word & 0x7f7f7f7f7f7f7f7fu) + 0x7676767676767676u) | word) & 0x8080808080808080u;
  const int count = notDigits ? __builtin_ctzll(notDigits) / 8 : 8;
  if (count == 0 || count > kLongestCoordinate) return false;
  // The digits moved to the top of the word, the leading ones (now zeros) in the low bytes.
  std::uint64_t digits = word << (8 * (8 - count));
  digits = (digits * 10 + (digits >> 8)) & 0x00ff00ff00ff00ffu;
  digits = (digits * 100 + (digits >> 16)) & 0x0000ffff0000ffffu;
  digits = (digits * 10000 + (digits >> 32)) & 0xffffffffu;
  const auto magnitude = static_cast<std::uint32_t>(digits);
  value = static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
  p += count;
  return true;
}

// `(X,Y)` with no spaces or plus signs: the point parseFilePoint reads.
inline __attribute__((always_inline)) bool passPoint(const char*& p, FilePoint& point) {
  if (*p != '(') return false;
  ++p;
  if (!passCoordinate(p, point.x) || *p != ',') return false;
  ++p;
  if (!passCoordinate(p, point.y) || *p != ')') return false;
  ++p;
  return true;
}

// A value of plain bytes up to its closing `"`, which is then passed.
inline bool passPlainValue(const char*& p, const char* end, std::string_view& value) {
  const char* start = p;
  p = valueRunEnd(p, end);
  if (p == end || *p != '"') return false;
  value = std::string_view(start, static_cast<std::size_t>(p - start));
  ++p;
  return true;
}

// The editor writes most of a file as `<wire from="(X,Y)" to="(X,Y)"/>`,
// `<a name="N" val="V"/>` and `<comp lib="L" loc="(X,Y)" name="N">` with plain
// values: in the root, each is read in one walk when it is spelt exactly so
// and whole in the block. Anything else (spaces, another quote, a reference,
// the block's end) is read the general way.
enum class ShortForm { Read, Other };

// The two values of `<wire from="..." to="..."/>` when they are plain.
bool passWireValues(const char*& p, const char* end, AttributeView (&attributes)[2]) {
  attributes[0].name = "from";
  attributes[1].name = "to";
  p += 12;
  if (!passPlainValue(p, end, attributes[0].value) || end - p < 5 || !sameBytes(p, " to=\"")) return false;
  p += 5;
  if (!passPlainValue(p, end, attributes[1].value) || end - p < 2 || !sameBytes(p, "/>")) return false;
  p += 2;
  return true;
}

// Whether a value is a point as the editor writes it; the block holds the
// eight bytes after each of its numbers.
inline bool isTightPoint(std::string_view value, FilePoint& point) {
  const char* p = value.data();
  return passPoint(p, point) && p == value.data() + value.size();
}

ShortForm readShortWire(Reader& reader) {
  const char* p = reader.source.at;
  if (reader.source.end - p < 12 || !sameBytes(p, "<wire from=\"")) return ShortForm::Other;
  AttributeView attributes[2];
  // Eight bytes after the tag are eight after every number in it.
  if (!passWireValues(p, reader.source.end, attributes) || reader.source.end - p < 8) return ShortForm::Other;
  // A wire the model does not keep only has to be XML. The values are found
  // first, so that the two points are read side by side.
  if (keepsWire(*reader.builder)) {
    FilePoint from, to;
    const bool fromRead = isTightPoint(attributes[0].value, from);
    const bool toRead = isTightPoint(attributes[1].value, to);
    if (!fromRead || !toRead) return ShortForm::Other;
    addWireElement(*reader.builder, attributes, from, to, reader.line);
  }
  reader.source.at = p;
  return ShortForm::Read;
}

ShortForm readShortAttribute(Reader& reader) {
  const char* p = reader.source.at;
  const char* end = reader.source.end;
  AttributeView attributes[2] = {{"name", {}}, {"val", {}}};
  if (end - p < 10 || !sameBytes(p, "<a name=\"")) return ShortForm::Other;
  p += 9;
  if (!passPlainValue(p, end, attributes[0].value) || end - p < 6 || !sameBytes(p, " val=\"")) {
    return ShortForm::Other;
  }
  p += 6;
  if (!passPlainValue(p, end, attributes[1].value) || end - p < 2 || !sameBytes(p, "/>")) return ShortForm::Other;
  p += 2;
  addAttributeElement(*reader.builder, attributes, reader.line);
  reader.source.at = p;
  return ShortForm::Read;
}

// `<comp lib="L" loc="(X,Y)" name="N">` (or `/>`), the lib left out for a
// circuit of the file, its values plain: handed over as the general way would.
ShortForm readShortComponent(Reader& reader) {
  const char* p = reader.source.at;
  const char* end = reader.source.end;
  AttributeView attributes[3];
  std::size_t count = 0;
  if (end - p < 11) return ShortForm::Other;
  if (sameBytes(p, "<comp lib=\"")) {
    attributes[count].name = "lib";
    p += 11;
    if (!passPlainValue(p, end, attributes[count++].value) || end - p < 6 || !sameBytes(p, " loc=\"")) {
      return ShortForm::Other;
    }
    p += 6;
  } else if (sameBytes(p, "<comp loc=\"")) {
    p += 11;
  } else {
    return ShortForm::Other;
  }
  attributes[count].name = "loc";
  if (!passPlainValue(p, end, attributes[count++].value) || end - p < 7 || !sameBytes(p, " name=\"")) {
    return ShortForm::Other;
  }
  p += 7;
  attributes[count].name = "name";
  if (!passPlainValue(p, end, attributes[count++].value) || end - p < 2) return ShortForm::Other;
  const bool empty = *p == '/';
  if (empty ? p[1] != '>' : *p != '>') return ShortForm::Other;
  startElement(*reader.builder, "comp", attributes, count, reader.line);
  reader.source.at = p + (empty ? 2 : 1);
  if (empty) {
    endElement(*reader.builder);
  } else {
    reader.openStarts.push_back(reader.openNames.size());
    reader.openNames.append("comp");
  }
  return ShortForm::Read;
}

Step readMarkup(Reader& reader) {
  const Source& source = reader.source;
  if (source.end - source.at < 2) return more(source);
  const char second = source.at[1];
  if (second == '/') return readEndTag(reader);
  if (second == '!' || second == '?') return Step::GiveUp;  // comments, CDATA, DOCTYPE, instructions
  if (!reader.openStarts.empty()) {
    if (second == 'w' && readShortWire(reader) == ShortForm::Read) return Step::Done;
    if (second == 'a' && readShortAttribute(reader) == ShortForm::Read) return Step::Done;
    if (second == 'c' && readShortComponent(reader) == ShortForm::Read) return Step::Done;
  }
  return readStartTag(reader);
}

PlainXmlOutcome readAll(Reader& reader) {
  Source& source = reader.source;
  const Step declared = readDeclaration(reader);
  if (declared == Step::NeedMore) return PlainXmlOutcome::ReadFailed;
  if (declared == Step::GiveUp) return PlainXmlOutcome::GaveUp;
  for (;;) {
    if (source.at == source.end) {
      if (source.atEnd) break;
      if (!refill(source)) return PlainXmlOutcome::ReadFailed;
      continue;
    }
    const Step step = *source.at == '<' ? readMarkup(reader) : readText(reader);
    if (step == Step::GiveUp || (step == Step::NeedMore && source.atEnd)) return PlainXmlOutcome::GaveUp;
    if (step == Step::NeedMore && !refill(source)) return PlainXmlOutcome::ReadFailed;
  }
  finishModel(*reader.builder);
  const bool whole = reader.rootSeen && reader.openStarts.empty();
  return whole ? PlainXmlOutcome::Complete : PlainXmlOutcome::GaveUp;
}

}  // namespace

PlainXmlOutcome readPlainXml(const char* data, std::size_t size, ModelBuilder& builder) {
  Reader reader;
  reader.builder = &builder;
  reader.source.at = data;
  reader.source.end = data + size;
  return readAll(reader);
}

PlainXmlOutcome readPlainXml(std::FILE* stream, ModelBuilder& builder, int& fileErrno) {
  Reader reader;
  reader.builder = &builder;
  reader.source.stream = stream;
  reader.source.atEnd = false;
  reader.source.buffer.resize(kReadSize);
  reader.source.at = reader.source.end = reader.source.buffer.data();
  const PlainXmlOutcome outcome = readAll(reader);
  fileErrno = reader.source.error;
  return outcome;
}
