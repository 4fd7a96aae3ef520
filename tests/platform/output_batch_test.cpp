#include "platform/output_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "hostile/child_process.h"

namespace {

using hostile::ScratchFolder;

// Opens `path` into the batch with `bytes` written; the test fails if it cannot.
void stage(OutputBatch& batch, const std::string& path, const std::string& bytes) {
  OutputFile file;
  char error[256] = {};
  ASSERT_TRUE(openOutputFile(file, path.c_str(), error, sizeof error)) << error;
  ASSERT_EQ(write(file.fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ASSERT_TRUE(stageOutputFile(batch, file, error, sizeof error)) << error;
}

mode_t modeOf(const std::string& path) {
  struct stat info = {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A staged file took its name before the batch was committed (a reader saw
// new bytes that were not yet durable), or kept the temporary's mode, or a
// temporary stayed behind.
TEST(OutputBatch, NamesEveryFileOnlyWhenCommitted) {
  ScratchFolder scratch;
  mkdir((scratch / "sub").c_str(), 0777);
  hostile::writeFile(scratch / "old.txt", "older");
  chmod((scratch / "old.txt").c_str(), 0640);
  OutputBatch batch;
  stage(batch, scratch / "old.txt", "newer");
  stage(batch, scratch / "new.txt", "made");
  stage(batch, scratch / "sub/deep.txt", "below");
  EXPECT_EQ(hostile::readFile(scratch / "old.txt"), "older");
  EXPECT_NE(access((scratch / "new.txt").c_str(), F_OK), 0);
  const OutputBatchResult result = commitOutputBatch(batch);
  EXPECT_EQ(result.named, 3);
  EXPECT_TRUE(result.failures.empty());
  EXPECT_TRUE(batch.files.empty());
  EXPECT_EQ(hostile::readFile(scratch / "old.txt"), "newer");
  EXPECT_EQ(modeOf(scratch / "old.txt"), 0640u) << "the replaced file's mode";
  EXPECT_EQ(hostile::readFile(scratch / "new.txt"), "made");
  EXPECT_EQ(hostile::readFile(scratch / "sub/deep.txt"), "below");
  EXPECT_EQ(hostile::folderEntries(scratch.path()), (std::set<std::string>{"new.txt", "old.txt", "sub"}));
  EXPECT_EQ(hostile::folderEntries(scratch / "sub"), (std::set<std::string>{"deep.txt"}));
}

// A file that cannot take its name (its place became a folder) was counted
// as named, or took the others down with it, or left its temporary.
TEST(OutputBatch, SaysWhichFileFailedAndNamesTheRest) {
  ScratchFolder scratch;
  OutputBatch batch;
  stage(batch, scratch / "first.txt", "one");
  stage(batch, scratch / "blocked.txt", "two");
  stage(batch, scratch / "last.txt", "three");
  mkdir((scratch / "blocked.txt").c_str(), 0777);
  hostile::writeFile(scratch / "blocked.txt/inside", "keeps the folder from being replaced");
  const OutputBatchResult result = commitOutputBatch(batch);
  EXPECT_EQ(result.named, 2);
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_NE(result.failures[0].find("blocked.txt"), std::string::npos) << result.failures[0];
  EXPECT_EQ(hostile::readFile(scratch / "first.txt"), "one");
  EXPECT_EQ(hostile::readFile(scratch / "last.txt"), "three");
  EXPECT_EQ(hostile::folderEntries(scratch.path()), (std::set<std::string>{"blocked.txt", "first.txt", "last.txt"}));
}

}  // namespace
