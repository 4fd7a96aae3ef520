#pragma once

#include <cstddef>

// The index of the first whole occurrence of `marker` (2 or more characters)
// in the `length` bytes at `text`, or `length` when there is none. The
// marker's first and last characters are looked for side by side in 16 or 32
// bytes at once and only where both stand is the rest compared, so a block of
// the file without the marker costs about what reading it does. `text` must
// have 32 readable bytes after its end.
std::size_t findText(const char* text, std::size_t length, const char* marker, std::size_t markerLength);

// Whether any of the three characters occurs in the `length` bytes at `text`:
// one pass, where three memchr calls would read the bytes three times.
bool holdsAnyOf(const char* text, std::size_t length, char first, char second, char third);

// Whether the `length` bytes at `text` hold no NUL, no Ctrl-Z and no carriage
// return but right before a newline: then a CR LF file's lines can be read
// in place, each CR left where it is. `text` must have 32 readable bytes after
// its end.
bool holdsOnlyCrLf(const char* text, std::size_t length);
