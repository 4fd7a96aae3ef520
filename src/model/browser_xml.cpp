// The conforming reader of the web page: the browser's own XML parser reads
// the bytes, and its document is handed back as the events a reader gives
// (start tags with their attributes, character content, end tags), which
// build the model as expat's do in the program. The browser gives no line
// numbers: every element is on line 0, and a fault is placed where the
// browser's message says.

#include <emscripten/emscripten.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/conforming_xml.h"
#include "model/model_builder.h"

namespace {

// The page's script (Module.readXmlEvents) parses `size` bytes at `data` and
// returns the events in memory it allocates: 'S' tag NUL (name NUL value NUL)*
// NUL for a start tag, 'T' text NUL, 'E' for an end tag, and last, for a
// fault, 'X' line NUL column NUL message NUL. XML holds no NUL, so NUL ends
// every word. The length is written to `length`; null when the page has no parser.
EM_JS(char*, browserXmlEvents, (const char* data, int size, int* length), {
  if (!Module.readXmlEvents) return 0;
  const events = Module.readXmlEvents(HEAPU8.subarray(data, data + size));
  const pointer = _malloc(events.length + 1);
  HEAPU8.set(events, pointer);
  HEAP32[length >> 2] = events.length;
  return pointer;
});

// One NUL-ended word at `at`, moving past it.
const char* takeWord(const char*& at, const char* end) {
  const char* word = at;
  while (at < end && *at != '\0') ++at;
  if (at < end) ++at;
  return word;
}

void startFromEvent(ModelBuilder& builder, const char*& at, const char* end, std::vector<AttributeView>& attributes) {
  const char* tag = takeWord(at, end);
  attributes.clear();
  while (at < end && *at != '\0') {
    const char* name = takeWord(at, end);
    attributes.push_back({name, takeWord(at, end)});
  }
  if (at < end) ++at;
  startElement(builder, tag, attributes.data(), attributes.size(), 0);
}

void noteFault(ModelFile& file, const char*& at, const char* end) {
  file.problem.failed = true;
  file.problem.line = std::atoll(takeWord(at, end));
  file.problem.column = std::atoll(takeWord(at, end));
  file.problem.message = takeWord(at, end);
}

// Replays the events into the builder; BadXml after a fault.
ModelReadOutcome replayEvents(const char* at, const char* end, ModelBuilder& builder) {
  std::vector<AttributeView> attributes;
  while (at < end) {
    const char kind = *at++;
    if (kind == 'S') {
      startFromEvent(builder, at, end, attributes);
    } else if (kind == 'T') {
      const char* text = takeWord(at, end);
      if (std::string* target = textTarget(builder)) target->append(text);
    } else if (kind == 'E') {
      endElement(builder);
    } else {
      noteFault(*builder.file, at, end);
      return ModelReadOutcome::BadXml;
    }
  }
  return ModelReadOutcome::Complete;
}

}  // namespace

ModelReadOutcome readConformingXml(const char* data, std::size_t size, const ModelRequest& request, ModelFile& out) {
  ModelBuilder builder;
  startModel(builder, request, out);
  int length = 0;
  char* events = browserXmlEvents(data, static_cast<int>(size), &length);
  if (!events) {
    out.problem = {true, 0, 0, "this page has no XML parser"};
    return ModelReadOutcome::BadXml;
  }
  const ModelReadOutcome outcome = replayEvents(events, events + length, builder);
  std::free(events);
  return outcome;
}

// The page has no files of its own; a stream is read whole, then parsed.
ModelReadOutcome readConformingXml(std::FILE* stream, const ModelRequest& request, ModelFile& out, int& fileErrno) {
  fileErrno = 0;
  std::string bytes;
  char block[65536];
  std::size_t count = 0;
  while ((count = std::fread(block, 1, sizeof block, stream)) > 0) bytes.append(block, count);
  if (std::ferror(stream)) {
    fileErrno = errno ? errno : EIO;
    return ModelReadOutcome::Unreadable;
  }
  return readConformingXml(bytes.data(), bytes.size(), request, out);
}
