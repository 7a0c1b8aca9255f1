// SPDX-License-Identifier: GPL-3.0-or-later
// The main loop's last resort: whatever escapes a mode is logged with its
// reason, then the program ends with "Internal error" in Error.rep.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "app/Startup.h"
#include "core/ReadResult.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/support/TempDir.h"

namespace {

// A mode whose idle tick fails the way the test says (once the test says so).
class FailingMode : public screens::tmode {
 public:
  std::function<void()> fail;
  void Load() override {
    Name = "Failing";
    Image = screentest::Solid(800, 600, 0x1111);
    Loaded = true;
  }
  void Idle() override {
    if (fail) fail();
  }
};

class MainLoopTest : public screentest::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    core::CreateLog();
    screens::SwitchToMode(mode_);
  }
  testsupport::TempDir dir_;
  FailingMode mode_;
};

TEST_F(MainLoopTest, LogsTheReasonOfAnEscapedFailureBeforeInternalError) {
  struct Case {
    const char* what;
    std::function<void()> fail;
    std::string logged;
  };
  const Case cases[] = {
      {"read failure",
       [] { throw core::ReadFailure(core::ReadError::AtLine("modes\\x\\buttons.inf", 4, "not an integer")); },
       "Internal error: modes\\x\\buttons.inf: line 4: not an integer"},
      {"other exception", [] { throw std::out_of_range("slot 300 of 256"); }, "Internal error: slot 300 of 256"},
      {"not an exception", [] { throw 7; }, "Internal error: not a known kind of failure"},
  };
  for (const Case& c : cases) {
    dir_.Write("Log.txt", "");
    mode_.fail = c.fail;
    core::SetDispatch(true);  // the failure left it off, inside the mode's call
    try {
      app::MainLoop();
      ADD_FAILURE() << c.what << ": the loop returned";
    } catch (const core::ProgramExit& e) {
      EXPECT_EQ(e.message, "Internal error") << c.what;
    }
    EXPECT_NE(dir_.Read("Log.txt").find(c.logged + "\r\nDxClose launched\r\n"), std::string::npos)
        << c.what << "\n"
        << dir_.Read("Log.txt");
    EXPECT_EQ(dir_.Read("Error.rep"), "Internal error\r\n") << c.what;
  }
}

}  // namespace
