#pragma once

#include <string>
#include <string_view>

// What velvis prints to a terminal shows control characters as C escapes,
// as `ls -b` does, so that a name in a file cannot move the cursor, clear
// the screen or retitle the window: \a \b \f \r \v by their letters, the
// other C0 controls, DEL, the C1 controls (U+0080 to U+009F) and bytes
// that are no part of a UTF-8 character as \ooo, one escape per byte
// (ESC is \033). Newline and tab stay as they are: they shape the lines.

// Escapes the bytes of one stream in turn. A character cut by the end of
// `bytes` is held until the next call finishes it.
struct TerminalEscaper {
  std::string held;  // the start of a UTF-8 character
  std::size_t expected = 0;  // its length
};

// Appends `bytes`, escaped, to `out`.
void escapeForTerminal(TerminalEscaper& escaper, std::string_view bytes, std::string& out);

// Asked once, at the start: standard output and standard error, each when
// it is a terminal, are replaced by a stream that escapes what goes to it.
// To a pipe or a file every byte goes as it is. With glibc only (the web
// page has no terminal).
void escapeControlsOnTerminals();
