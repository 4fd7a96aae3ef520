#include "platform/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void describe(char* error, std::size_t errorSize, const char* what, const char* path, int reason) {
  if (error != nullptr && errorSize > 0) std::snprintf(error, errorSize, "%s %s: %s", what, path, std::strerror(reason));
}

}  // namespace

bool openOutputFile(OutputFile& file, const char* path, char* error, std::size_t errorSize) {
  file.path = path;
  file.fd = -1;
  if (path == nullptr || *path == '\0') {
    describe(error, errorSize, "cannot write", "\"\"", EINVAL);
    return false;
  }
  const int length = std::snprintf(file.temporaryPath, sizeof file.temporaryPath, "%s.tmp.XXXXXX", path);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof file.temporaryPath) {
    describe(error, errorSize, "cannot write", path, ENAMETOOLONG);
    return false;
  }
  file.fd = mkstemp(file.temporaryPath);
  if (file.fd < 0) {
    describe(error, errorSize, "cannot create", path, errno);
    return false;
  }
  return true;
}

bool commitOutputFile(OutputFile& file, char* error, std::size_t errorSize) {
  // Durable and readable before it takes the name.
  int reason = 0;
  if (fchmod(file.fd, 0644) != 0 || fsync(file.fd) != 0) reason = errno;
  if (close(file.fd) != 0 && reason == 0) reason = errno;
  file.fd = -1;
  if (reason != 0) {
    unlink(file.temporaryPath);
    describe(error, errorSize, "cannot write", file.path, reason);
    return false;
  }
  if (std::rename(file.temporaryPath, file.path) != 0) {
    reason = errno;
    unlink(file.temporaryPath);
    describe(error, errorSize, "cannot replace", file.path, reason);
    return false;
  }
  return true;
}

void abandonOutputFile(OutputFile& file) {
  if (file.fd >= 0) close(file.fd);
  file.fd = -1;
  unlink(file.temporaryPath);
}
