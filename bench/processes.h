#pragma once

// Runs other programs for the benchmarks: the viewer binary, grep.

#include <vector>

struct ProcessRun {
  double seconds = 0;    // wall time from spawn to exit
  int exitStatus = -1;   // -1 when it could not be started or did not exit normally
  long peakRssKiB = 0;   // the child's peak resident set size
};

// Starts argv[0] (looked up in PATH) with standard output sent to `outputPath`
// and standard error to /dev/null, waits for it and reports its time, exit
// status and peak RSS. `arguments` ends with a null pointer. (GNU grep stops
// at the first match when its output is /dev/null: give it a real file.)
// A null `outputPath` sends standard output to a pipe that is read and dropped.
ProcessRun runProcess(const std::vector<const char*>& arguments, const char* outputPath = "/dev/null");
