// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/Ulog.h"
#include "tests/support/TempDir.h"

namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ResetLog();
    core::SetExitMode(core::ExitMode::ThrowOnExit);
  }
  void TearDown() override { core::ResetLog(); }
  testsupport::TempDir dir_;
};

TEST_F(LogTest, LogStartsAnewAndTakesLinesInOrder) {
  dir_.Write("Log.txt", "old contents\r\n");
  core::WriteLog("before logging is on");
  core::CreateLog();
  core::WriteLog("main loading");
  core::WriteLog(std::string(300, 'x'));
  EXPECT_EQ(dir_.Read("Log.txt"), "\tGame log:\r\nmain loading\r\n" + std::string(255, 'x') + "\r\n");
}

TEST_F(LogTest, QuietCloseLeavesNoReport) {
  core::CreateLog();
  int hooks = 0;
  core::RegisterExitHook([&] { hooks = hooks * 10 + 1; });
  core::RegisterExitHook([&] { hooks = hooks * 10 + 2; });
  EXPECT_THROW(core::DxClose(""), core::ProgramExit);
  EXPECT_EQ(hooks, 21);  // newest first
  EXPECT_FALSE(dir_.Exists("Error.rep"));
  std::string log = dir_.Read("Log.txt");
  EXPECT_EQ(log.substr(log.size() - 18), "DxClose launched\r\n");
}

TEST_F(LogTest, FailureWritesItsMessageAsTheOnlyReportLine) {
  dir_.Write("Error.rep", "an older failure\r\nsecond line\r\n");
  core::CreateLog();
  try {
    core::DxClose("Internal error");
    FAIL();
  } catch (const core::ProgramExit& e) {
    EXPECT_EQ(e.message, "Internal error");
  }
  EXPECT_EQ(dir_.Read("Error.rep"), "Internal error\r\n");
}

// A failure that ends the program is seen by whoever started it: the process
// ends non-zero; a quiet end (leave, window closed) ends with 0.
TEST_F(LogTest, TheExitStatusTellsAFailureFromAQuietEnd) {
  struct Case {
    const char* message;
    int exitCode;
    int status;
  };
  const Case cases[] = {
      {"", 0, 0},                                                  // the player left
      {"Internal error", 0, core::kFailureExit},                   // a failure escaped the loop
      {"An exception occured during loading of image: x", 0, 1},   // a picture that cannot be made
      {"Brimov Zorvex cannot open its window: no display", 1, 1},  // a start that failed
      {"", 3, 3},                                                  // a caller's own status is kept
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::ExitStatus(c.message, c.exitCode), c.status) << c.message;
    // The status the process really ends with.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      core::SetExitMode(core::ExitMode::EndProcess);
      core::DxClose(c.message, c.exitCode);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << c.message;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.message;
    // Tests and tools see the same status on the ProgramExit they catch.
    try {
      core::DxClose(c.message, c.exitCode);
    } catch (const core::ProgramExit& e) {
      EXPECT_EQ(e.status, c.status) << c.message;
    }
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    core::SetExitMode(core::ExitMode::EndProcess);
    core::EndProgramAbruptly();  // a damaged archive entry
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), core::kFailureExit);
}

}  // namespace
