// The window module that cannot be loaded: the run reads the file first, then
// ends with 253 and the reason from the place a build puts the module.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/velvis_process.h"
#include "support/viewer_fixture.h"

namespace {

// A message that gives the reason of the second place looked at (where no
// build puts the module) instead of the first, or a run that asks for the
// window before the file is read.
TEST(WindowModule, AModuleThatIsNowhereEndsWithTheFirstReason) {
  fixture::CircuitFile file(fixture::circuit("main", fixture::wire(10, 10, 50, 10)));
  const std::string program = file.folder() + "/velvis";
  std::filesystem::copy_file(VELVIS_BINARY, program);
  const std::string out = file.folder() + "/out.txt";
  const std::string err = file.folder() + "/err.txt";
  const std::string command =
      "'" + program + "' '" + file.path() + "' main </dev/null >'" + out + "' 2>'" + err + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 253);
  EXPECT_EQ(process::readWholeFile(out), "Load \"" + file.path() + "\"\nFound: \"main\"\n");
  const std::string message = process::readWholeFile(err);
  EXPECT_EQ(message.rfind("velvis: cannot load the window module: " + file.folder() + "/velvis-window.so: ", 0), 0u)
      << message;
  EXPECT_EQ(message.find("lib/velvis"), std::string::npos) << message;
  std::remove(program.c_str());
  std::remove(out.c_str());
  std::remove(err.c_str());
}

}  // namespace
