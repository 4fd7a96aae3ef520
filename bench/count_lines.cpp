// Counts the lines of a file with 64 KiB freads and memchr, as a process of
// its own: the plain cost of reading a file line by line, start to exit, to
// set beside a whole run of the viewer.
//
//   velvis_count_lines FILE

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: velvis_count_lines FILE\n", stderr);
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "rb");
  if (!file) {
    std::perror(argv[1]);
    return 1;
  }
  static unsigned char block[64 * 1024];
  unsigned long long lines = 0;
  for (std::size_t count; (count = std::fread(block, 1, sizeof block, file)) > 0;) {
    const unsigned char* p = block;
    const unsigned char* end = block + count;
    while ((p = static_cast<const unsigned char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
      ++lines;
      ++p;
    }
  }
  const bool ok = !std::ferror(file);
  std::fclose(file);
  std::printf("%llu\n", lines);
  return ok ? 0 : 1;
}
