// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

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

}  // namespace
