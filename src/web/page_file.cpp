#include "web/page_file.h"

#include <emscripten/emscripten.h>

#include <sys/types.h>

namespace {

// Copies up to `size` bytes of the page's file from `position` to
// `destination`: the count, 0 at its end, -1 when the page holds no file.
// The position is a double: the script counts in doubles, and a file may be
// larger than 4 GiB.
EM_JS(int, copyPageFileBytes, (double position, char* destination, int size), {
  const file = Module.pageFile;
  if (!file) return -1;
  const start = Math.min(position, file.length);
  const part = file.subarray(start, Math.min(start + size, file.length));
  HEAPU8.set(part, destination);
  return part.length;
});

EM_JS(int, pageHoldsFile, (), { return Module.pageFile ? 1 : 0; });

// One pass reads the file at a time, so one position serves.
double gPosition = 0;

ssize_t readPageFile(void*, char* destination, size_t size) {
  const int count = copyPageFileBytes(gPosition, destination, static_cast<int>(size > 1 << 30 ? 1 << 30 : size));
  if (count > 0) gPosition += count;
  return count;
}

}  // namespace

std::FILE* openPageFile(const char*) {
  if (!pageHoldsFile()) return nullptr;
  gPosition = 0;
  const cookie_io_functions_t functions = {readPageFile, nullptr, nullptr, nullptr};
  return fopencookie(nullptr, "rb", functions);
}
