/*
 * Expat drives the reading: openSession resets the model and hooks up the callbacks, then
 * readStream or feed pushes the bytes in, and the callbacks pass tags and text on to the
 * ModelBuilder held in the XmlSession. The session's address is handed to expat as user data, so
 * the session must stay where it is until parsing ends. A fault goes into the model's `problem`
 * with its position. Both entry points then call finishModel and free the parser, whether or not
 * the parse succeeded.
 */
#include "model/expat_xml.h"

#include <expat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "model/conforming_xml.h"
#include "model/model_builder.h"

namespace {

// Bytes asked of one fread, and the largest piece given to XML_Parse, so that a length always fits
// expat's int.
constexpr std::size_t kReadSize = 64 * 1024;

struct XmlSession {
  XML_Parser parser = nullptr;
  ModelBuilder builder;
  bool collectsText = false;  // the character data handler is set
  std::vector<AttributeView> attributes;  // of the start tag being handed over
};

// Expat may split one run of text over several calls, so the text is appended rather than
// assigned.
void XMLCALL onText(void* data, const XML_Char* text, int length) {
  auto& session = *static_cast<XmlSession*>(data);
  if (std::string* target = textTarget(session.builder)) target->append(text, static_cast<std::size_t>(length));
}

// Character content is handed over only inside the elements that keep it: the
// whitespace between the other elements then costs no call.
void followTextTarget(XmlSession& session) {
  // The target changes when an element opens or closes, so both tag handlers call this after the
  // builder has moved on.
  const bool wanted = textTarget(session.builder) != nullptr;
  if (wanted == session.collectsText) return;
  XML_SetCharacterDataHandler(session.parser, wanted ? onText : nullptr);
  session.collectsText = wanted;
}

void XMLCALL onStart(void* data, const XML_Char* tag, const XML_Char** attributes) {
  auto& session = *static_cast<XmlSession*>(data);
  const auto line = static_cast<std::int64_t>(XML_GetCurrentLineNumber(session.parser));
  session.attributes.clear();
  // Expat passes a null-ended array of alternating names and values. The views point into expat's
  // memory, which lasts for this callback; the builder copies what it keeps. The vector is
  // cleared, not rebuilt, so that its room is reused.
  for (; attributes[0]; attributes += 2) session.attributes.push_back({attributes[0], attributes[1]});
  startElement(session.builder, tag, session.attributes.data(), session.attributes.size(), line);
  followTextTarget(session);
}

void XMLCALL onEnd(void* data, const XML_Char*) {
  auto& session = *static_cast<XmlSession*>(data);
  endElement(session.builder);
  followTextTarget(session);
}

// No handler for external entities is set and parameter entities are never
// parsed, so nothing outside the file is ever loaded; expat (2.4 and later)
// stops a document whose entities expand out of proportion ("billion laughs").
bool openSession(XmlSession& session, const ModelRequest& request, ModelFile& out) {
  session.parser = XML_ParserCreate(nullptr);
  // Must come before the null check: startModel replaces `out` with an empty model, which would
  // wipe a problem noted earlier.
  startModel(session.builder, request, out);
  if (!session.parser) {
    out.problem = {true, 0, 0, "out of memory"};
    return false;
  }
  XML_SetUserData(session.parser, &session);
  XML_SetElementHandler(session.parser, onStart, onEnd);
  XML_SetParamEntityParsing(session.parser, XML_PARAM_ENTITY_PARSING_NEVER);
  return true;
}

void noteProblem(XmlSession& session) {
  ModelFile& file = *session.builder.file;
  file.problem.failed = true;
  file.problem.line = static_cast<std::int64_t>(XML_GetCurrentLineNumber(session.parser));
  // Expat counts columns from 0, the model from 1.
  file.problem.column = static_cast<std::int64_t>(XML_GetCurrentColumnNumber(session.parser)) + 1;
  file.problem.message = XML_ErrorString(XML_GetErrorCode(session.parser));
}

// Feeds one piece; false after a fault, which is noted.
bool feed(XmlSession& session, const char* bytes, std::size_t size, bool last) {
  if (XML_Parse(session.parser, bytes, static_cast<int>(size), last) == XML_STATUS_OK) return true;
  noteProblem(session);
  return false;
}

ModelReadOutcome readStream(XmlSession& session, std::FILE* stream, int& fileErrno) {
  for (;;) {
    // The file is read straight into expat's own buffer, which spares a copy. Null means expat
    // could not provide the room, and its error code says so.
    void* buffer = XML_GetBuffer(session.parser, static_cast<int>(kReadSize));
    if (!buffer) {
      noteProblem(session);
      return ModelReadOutcome::BadXml;
    }
    const std::size_t count = std::fread(buffer, 1, kReadSize, stream);
    if (count < kReadSize && std::ferror(stream)) {
      // errno may be 0 even though the stream failed; EIO then keeps the reported error nonzero.
      fileErrno = errno ? errno : EIO;
      return ModelReadOutcome::Unreadable;
    }
    // A short read does not end the loop, only an empty one does. A file of 100000 bytes gives
    // 65536, 34464 and 0; the last, empty call lets expat report elements still open.
    const bool last = count == 0;
    if (XML_ParseBuffer(session.parser, static_cast<int>(count), last) != XML_STATUS_OK) {
      noteProblem(session);
      return ModelReadOutcome::BadXml;
    }
    if (last) return ModelReadOutcome::Complete;
  }
}

}  // namespace

ModelReadOutcome readExpatXml(std::FILE* stream, const ModelRequest& request, ModelFile& out, int& fileErrno) {
  fileErrno = 0;
  XmlSession session;
  // Nothing to free here: openSession fails only when there is no parser.
  if (!openSession(session, request, out)) return ModelReadOutcome::BadXml;
  const ModelReadOutcome outcome = readStream(session, stream, fileErrno);
  finishModel(session.builder);
  XML_ParserFree(session.parser);
  return outcome;
}

ModelReadOutcome readExpatXml(const char* data, std::size_t size, const ModelRequest& request, ModelFile& out) {
  XmlSession session;
  if (!openSession(session, request, out)) return ModelReadOutcome::BadXml;
  bool read = true;
  std::size_t done = 0;
  // The body runs at least once, so empty input still reaches expat as a final piece and is
  // reported as a fault. 150000 bytes go in as 65536, 65536 and 18928, with `last` true for the
  // third.
  do {
    const std::size_t piece = std::min(kReadSize, size - done);
    read = feed(session, data + done, piece, done + piece == size);
    done += piece;
  } while (read && done < size);
  finishModel(session.builder);
  XML_ParserFree(session.parser);
  return read ? ModelReadOutcome::Complete : ModelReadOutcome::BadXml;
}

ModelReadOutcome readConformingXml(std::FILE* stream, const ModelRequest& request, ModelFile& out, int& fileErrno) {
  return readExpatXml(stream, request, out, fileErrno);
}

ModelReadOutcome readConformingXml(const char* data, std::size_t size, const ModelRequest& request, ModelFile& out) {
  return readExpatXml(data, size, request, out);
}
