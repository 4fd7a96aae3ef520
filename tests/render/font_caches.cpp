#include <gtest/gtest.h>

#include "render/font.h"

namespace {

// After the last test, cairo's and fontconfig's caches are freed, so that the
// sanitizers' leak checker at exit reports only leaks of the program's own.
class FontCachesReleased : public ::testing::Environment {
 public:
  void TearDown() override { releaseFontCaches(); }
};

[[maybe_unused]] const ::testing::Environment* const kFontCachesReleased =
    ::testing::AddGlobalTestEnvironment(new FontCachesReleased);

}  // namespace
