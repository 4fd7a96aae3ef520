#pragma once

#include <span>
#include <string>

// How the report of --inventory or --check fared.
enum class ReportWrite { Written, Refused, Failed };

// Writes `text` to `outputPath`, whole or not at all, or to standard output
// when it is null or "-". Refused, and said on stderr, when the path names
// one of `inputs` (the same file under any name); a failure is said there too.
ReportWrite writeReport(const std::string& text, const char* outputPath, std::span<const char* const> inputs);
