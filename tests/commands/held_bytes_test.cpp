// A write that keeps a file holding its very bytes already, as a watched
// --diff --all does for the pictures that did not change.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "commands/snapshot_target.h"
#include "support/velvis_process.h"

namespace {

ino_t inodeOf(const std::string& path) {
  struct stat info = {};
  return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// A file kept where its bytes differ (a stale picture), one replaced where
// Keep was asked and the bytes are the same, or kept when Replace was asked.
TEST(SnapshotTarget, KeepsAFileThatHoldsTheBytesOnlyWhenAsked) {
  struct Case {
    const char* what;
    const char* held;     // in the file before; null: no file
    const char* written;
    HeldBytes rule;
    bool kept;            // the same file (inode) afterwards
  };
  const Case kCases[] = {
      {"the same bytes, kept", "picture", "picture", HeldBytes::Keep, true},
      {"other bytes of the same length", "picture", "pictura", HeldBytes::Keep, false},
      {"a longer file", "picture", "pictures", HeldBytes::Keep, false},
      {"a shorter file", "picture", "pictur", HeldBytes::Keep, false},
      {"the same bytes, replaced", "picture", "picture", HeldBytes::Replace, false},
      {"no file yet", nullptr, "picture", HeldBytes::Keep, false},
  };
  const std::string path = process::temporaryPath("held-bytes") + ".png";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::remove(path.c_str());
    if (c.held) {
      char error[256];
      ASSERT_TRUE(writeBytesAs(c.held, path.c_str(), error, sizeof error)) << error;
    }
    const ino_t before = inodeOf(path);
    char error[256];
    ASSERT_TRUE(writeBytesAs(c.written, path.c_str(), error, sizeof error, c.rule)) << error;
    EXPECT_EQ(process::readWholeFile(path), c.written);
    EXPECT_EQ(before != 0 && inodeOf(path) == before, c.kept);
  }
  std::remove(path.c_str());
}

}  // namespace
