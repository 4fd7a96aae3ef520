/*
 * Reads the text left to right with one cursor, checks each side before the area, and sets the
 * size only when everything passes.
 */
#include "platform/screen_size.h"

namespace {

// Digits only, at most 9 of them: no sign, no blanks.
bool readSide(const char*& p, long long& side) {
  const char* start = p;
  side = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (p - start >= 9) return false;
    side = side * 10 + (*p - '0');
  }
  return p != start;
}

}  // namespace

bool parseScreenSize(const char* text, ScreenSize& size, const char*& problem) {
  const char* p = text;
  long long width = 0, height = 0;
  // The order matters: `++p` steps over the 'x' only once it has been seen.
  if (!readSide(p, width) || (*p != 'x' && *p != 'X') || !readSide(++p, height) || *p != '\0') {
    problem = "expected WxH, two numbers of pixels such as 1280x700";
    return false;
  }
  if (width < 1 || width > kMaxScreenSide || height < 1 || height > kMaxScreenSide) {
    problem = "each side must be 1 to 32767 pixels";
    return false;
  }
  // 32767x32767 passes the side check but fails here, with 1073676289 pixels.
  if (width * height > kMaxScreenPixels) {
    problem = "a screen has at most 134217728 (2^27) pixels";
    return false;
  }
  size = {static_cast<int>(width), static_cast<int>(height)};
  return true;
}
