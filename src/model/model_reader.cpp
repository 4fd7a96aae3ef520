/*
 * Tries the plain reader first and, when it gives up, has the conforming reader start over from
 * the first byte into the same `out`. Only that second reader's result can be BadXml. A read error
 * in the first pass is final and is not retried.
 */
#include "model/model_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "model/conforming_xml.h"
#include "model/model_builder.h"
#include "model/plain_xml.h"

namespace {

// The plain reader gives up on what it does not know, and the file is then
// read again from its start by the conforming reader: only a regular file
// can be, and `size` is then its size.
bool canReadTwice(std::FILE* stream, std::size_t& size) {
  struct stat status;
  // A pipe fails this test and goes straight to the conforming reader, with none of its bytes
  // consumed.
  if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  size = static_cast<std::size_t>(status.st_size);
  return true;
}

ModelReadOutcome readStream(std::FILE* stream, const ModelRequest& request, ModelFile& out, int& fileErrno) {
  std::size_t size = 0;
  if (canReadTwice(stream, size)) {
    ModelBuilder builder;
    startModel(builder, request, out);
    builder.fileSize = size;
    const PlainXmlOutcome plain = readPlainXml(stream, builder, fileErrno);
    if (plain == PlainXmlOutcome::Complete) return ModelReadOutcome::Complete;
    if (plain == PlainXmlOutcome::ReadFailed) return ModelReadOutcome::Unreadable;
    if (std::fseek(stream, 0, SEEK_SET) != 0) {
      // EIO stands in for an unset errno, so Unreadable never comes with 0 here.
      fileErrno = errno ? errno : EIO;
      return ModelReadOutcome::Unreadable;
    }
    std::clearerr(stream);
  }
  return readConformingXml(stream, request, out, fileErrno);
}

}  // namespace

ModelReadOutcome readModelFromFile(const char* path, const ModelRequest& request, ModelFile& out, int& fileErrno) {
  fileErrno = 0;
  // Cleared so that a stale value is not reported if fopen fails without setting errno.
  errno = 0;
  std::FILE* stream = std::fopen(path, "rb");
  if (!stream) {
    // No reader runs on this path, so an earlier model in `out` is emptied here.
    out = ModelFile();
    fileErrno = errno ? errno : ENOENT;
    return ModelReadOutcome::Unreadable;
  }
  const ModelReadOutcome outcome = readStream(stream, request, out, fileErrno);
  std::fclose(stream);
  return outcome;
}

ModelReadOutcome readModelFromBytes(const char* data, std::size_t size, const ModelRequest& request,
                                    ModelFile& out) {
  ModelBuilder builder;
  startModel(builder, request, out);
  if (readPlainXml(data, size, builder) == PlainXmlOutcome::Complete) return ModelReadOutcome::Complete;
  return readConformingXml(data, size, request, out);
}
