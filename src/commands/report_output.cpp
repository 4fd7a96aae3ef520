/*
 * Sends a finished report to standard output or to a file, after comparing the target with every
 * input, so that a refusal comes before a byte is written. The return value tells a refusal from a
 * failed write.
 */
#include "commands/report_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "commands/snapshot_target.h"

namespace {

bool isStandardOutput(const char* path) { return path == nullptr || std::strcmp(path, "-") == 0; }

// Through the console's stream, so that a terminal sees its controls escaped;
// a full disk or a closed pipe is a failure, said once.
ReportWrite writeToStandardOutput(const std::string& text) {
  // Cleared so that an old error is not given as the reason; if it is still 0 after a failure, the
  // message leaves the reason out.
  errno = 0;
  // The flush brings out an error that buffering would otherwise hide until exit, when Written had
  // already been returned.
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 &&
                       !std::ferror(stdout);
  if (written) return ReportWrite::Written;
  const int reason = errno;
  std::fprintf(stderr, "velvis: cannot write to standard output%s%s\n", reason != 0 ? ": " : "",
               reason != 0 ? std::strerror(reason) : "");
  return ReportWrite::Failed;
}

}  // namespace

ReportWrite writeReport(const std::string& text, const char* outputPath, std::span<const char* const> inputs) {
  // Null and "-" become one spelling, so standard output is checked against the inputs too.
  const char* target = isStandardOutput(outputPath) ? "-" : outputPath;
  for (const char* input : inputs) {
    if (snapshotWouldReplaceCircuit(target, input)) {
      std::fprintf(stderr, "velvis: refusing to write the output '%s' over the input file '%s'\n",
                   isStandardOutput(outputPath) ? "standard output" : outputPath, input);
      return ReportWrite::Refused;
    }
  }
  if (isStandardOutput(outputPath)) return writeToStandardOutput(text);
  char error[512];
  if (writeBytesAs(text, outputPath, error, sizeof error)) return ReportWrite::Written;
  std::fprintf(stderr, "velvis: %s\n", error);
  return ReportWrite::Failed;
}
