#include "platform/terminal_output.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

void appendOctal(std::string& out, unsigned char byte) {
  out += '\\';
  out += static_cast<char>('0' + (byte >> 6));
  out += static_cast<char>('0' + ((byte >> 3) & 7));
  out += static_cast<char>('0' + (byte & 7));
}

void appendAscii(std::string& out, unsigned char byte) {
  constexpr char kLetters[] = "abtnvfr";  // \a is 7, \r is 13
  if (byte == '\n' || byte == '\t' || (byte >= 0x20 && byte < 0x7F)) {
    out += static_cast<char>(byte);
  } else if (byte >= 7 && byte <= 13) {
    out += '\\';
    out += kLetters[byte - 7];
  } else {
    appendOctal(out, byte);
  }
}

// The length of a UTF-8 character from its first byte; 0 for a byte that begins none.
std::size_t characterLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

void appendHeldAsBytes(TerminalEscaper& escaper, std::string& out) {
  for (const char c : escaper.held) appendOctal(out, static_cast<unsigned char>(c));
  escaper.held.clear();
  escaper.expected = 0;
}

// A whole character: a C1 control (U+0080 to U+009F, C2 80 to C2 9F) escaped, any other kept.
void appendCharacter(TerminalEscaper& escaper, std::string& out) {
  const bool control = escaper.held.size() == 2 && static_cast<unsigned char>(escaper.held[0]) == 0xC2 &&
                       static_cast<unsigned char>(escaper.held[1]) < 0xA0;
  if (control) {
    appendHeldAsBytes(escaper, out);
    return;
  }
  out += escaper.held;
  escaper.held.clear();
  escaper.expected = 0;
}

#ifdef __GLIBC__
struct TerminalStream {
  int fd;
  TerminalEscaper escaper;
};

ssize_t writeEscaped(void* cookie, const char* bytes, std::size_t size) {
  auto& stream = *static_cast<TerminalStream*>(cookie);
  std::string escaped;
  escapeForTerminal(stream.escaper, std::string_view(bytes, size), escaped);
  for (std::size_t done = 0; done < escaped.size();) {
    const ssize_t written = write(stream.fd, escaped.data() + done, escaped.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return -1;
    done += static_cast<std::size_t>(written);
  }
  return static_cast<ssize_t>(size);
}

// Replaces `stream` by one that escapes into its descriptor, buffered as before.
void escapeStream(std::FILE*& stream, int fd, int buffering) {
  static TerminalStream streams[2] = {{1, {}}, {2, {}}};
  cookie_io_functions_t functions = {};
  functions.write = writeEscaped;
  std::FILE* escaped = fopencookie(&streams[fd - 1], "w", functions);
  if (!escaped) return;  // left as it was: the bytes at least still arrive
  setvbuf(escaped, nullptr, buffering, buffering == _IONBF ? 0 : BUFSIZ);
  std::fflush(stream);
  stream = escaped;
}
#endif

}  // namespace

void escapeForTerminal(TerminalEscaper& escaper, std::string_view bytes, std::string& out) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (escaper.expected != 0) {
      if ((byte & 0xC0) == 0x80) {
        escaper.held += c;
        if (escaper.held.size() == escaper.expected) appendCharacter(escaper, out);
        continue;
      }
      appendHeldAsBytes(escaper, out);  // cut short: no character
    }
    if (byte < 0x80) {
      appendAscii(out, byte);
    } else if (const std::size_t length = characterLength(byte); length != 0) {
      escaper.held = c;
      escaper.expected = length;
    } else {
      appendOctal(out, byte);
    }
  }
}

void escapeControlsOnTerminals() {
#ifdef __GLIBC__
  // glibc's standard streams are variables that may be given another stream
  // (elsewhere they are constants: the bytes go as they are).
  if (isatty(1)) escapeStream(stdout, 1, _IOLBF);
  if (isatty(2)) escapeStream(stderr, 2, _IONBF);
#endif
}
