// The numbers of the file's attributes as the model and the editor's rules read them.

#include <gtest/gtest.h>

#include <charconv>
#include <string_view>

#include "model/file_values.h"

namespace {

// Catches a reader of decimals that stops elsewhere than std::from_chars (the
// program's reader before the web page needed one of its own), or reads
// another value: each text read by both, prefix and value alike.
TEST(ReadDecimal, StopsAndReadsAsFromChars) {
  const std::string_view kCases[] = {
      "12",      "-3.5",   ".5",     "5.",      "1e3",   "1E-2",   "2e+4",  "7e",   "7e-",   "1.5.2",
      "12,30",   "-",      ".",      "-.",      "e5",    "abc",    "",      "-0",   "3.25 4", "0012",
      "1e999",   "--1",    "0.1e1x", "9999999999999999999999",
  };
  for (const std::string_view text : kCases) {
    SCOPED_TRACE(text);
    const char* end = text.data() + text.size();
    double expected = -42;
    const auto [stop, error] = std::from_chars(text.data(), end, expected);
    double value = -42;
    const char* read = readDecimal(text.data(), end, value);
    if (error == std::errc::invalid_argument) {
      EXPECT_EQ(read, nullptr);
      continue;
    }
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read - text.data(), stop - text.data());
    if (error == std::errc()) {
      EXPECT_EQ(value, expected);
    }
  }
}

}  // namespace
