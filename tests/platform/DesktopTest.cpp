// SPDX-License-Identifier: GPL-3.0-or-later
// What the desktop asks and offers: reduced motion in its settings files,
// and a program on the PATH.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Desktop.h"

namespace {

// Reduced motion needs an explicit "off" answer for the kind's own key; anything else, including
// an empty value or text, counts as no request.
TEST(DesktopSettings, ReducedMotionIsReadFromGtkAndKdeSettings) {
  struct Case {
    const char* kind;
    std::string text;
    bool reduced;
  };
  // GTK keys are matched in any case, with blanks or tabs around "=", and false, 0, off and no all
  // mean off; KDE asks only for a zero factor.
  const Case cases[] = {
      {"gtk", "[Settings]\ngtk-enable-animations=false\n", true},
      {"gtk", "[Settings]\r\ngtk-enable-animations = 0\r\n", true},
      {"gtk", "GTK-Enable-Animations\t=\tOff", true},
      {"gtk", "gtk-enable-animations=no", true},
      {"gtk", "gtk-enable-animations=true", false},
      {"gtk", "gtk-enable-animations=1", false},
      {"gtk", "gtk-enable-animations=false\ngtk-enable-animations=true\n", false},  // the last one counts
      {"gtk", "# gtk-enable-animations=false\n", false},
      {"gtk", "; gtk-enable-animations=false\n", false},
      {"gtk", "gtk-enable-animations-extra=false\n", false},
      {"gtk", "gtk-enable-animations\n", false},
      {"gtk", "", false},
      {"kde", "[KDE]\nAnimationDurationFactor=0\n", true},
      {"kde", "[KDE]\nAnimationDurationFactor=0.0\n", true},
      {"kde", "[KDE]\nAnimationDurationFactor=0.5\n", false},
      {"kde", "[KDE]\nAnimationDurationFactor=\n", false},
      {"kde", "gtk-enable-animations=false\n", false},
      {"gtk", "AnimationDurationFactor=0\n", false},
      {"other", "gtk-enable-animations=false\n", false},
      // Past the limit nothing more is read.
      {"gtk", std::string(platform::kDesktopSettingsMaxBytes, '\n') + "gtk-enable-animations=false\n", false},
      {"gtk", std::string(platform::kDesktopSettingsMaxBytes - 40, '\n') + "gtk-enable-animations=false\n", true},
  };
  // The text is passed directly, so no files are involved in these cases.
  for (const Case& c : cases)
    EXPECT_EQ(platform::SettingsAskReducedMotion(c.text, c.kind), c.reduced) << c.kind << ": " << c.text.substr(0, 60);
}

// Each test gets a folder of its own in the temporary directory, named with the process id so runs
// at the same time don't share it, and removed again in TearDown.
class DesktopFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("zorvex-desktop-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  void Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path p = root_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  std::filesystem::path root_;
};

// The folder stands for the user's configuration directory, with GTK 3, GTK 4 and KDE files
// beneath it; one of them asking for reduced motion is enough.
TEST_F(DesktopFolder, AnyOfTheDesktopsFilesAsksAndAMissingOneSaysNothing) {
  EXPECT_FALSE(platform::DesktopPrefersReducedMotion(root_.string()));
  Write("gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=true\n");
  EXPECT_FALSE(platform::DesktopPrefersReducedMotion(root_.string()));
  Write("gtk-4.0/settings.ini", "[Settings]\ngtk-enable-animations=false\n");
  EXPECT_TRUE(platform::DesktopPrefersReducedMotion(root_.string()));
  // Without the GTK 4 file, the answer now comes from kdeglobals alone.
  std::filesystem::remove_all(root_ / "gtk-4.0");
  Write("kdeglobals", "[KDE]\nAnimationDurationFactor=0\n");
  EXPECT_TRUE(platform::DesktopPrefersReducedMotion(root_.string()));
  // Too long to be a settings file: not read at all.
  Write("kdeglobals", "[KDE]\nAnimationDurationFactor=0\n" + std::string(platform::kDesktopSettingsMaxBytes, '#'));
  EXPECT_FALSE(platform::DesktopPrefersReducedMotion(root_.string()));
}

// The search path is a list separated by colons, where empty entries are skipped; a name
// containing a slash is not looked up at all.
TEST_F(DesktopFolder, AProgramCountsOnThePathOnlyWhenItCanBeRun) {
  Write("bin/xdg-open", "#!/bin/sh\n");
  Write("other/readme", "");
  const std::string bin = (root_ / "bin").string(), other = (root_ / "other").string();
  EXPECT_FALSE(platform::ProgramOnPath("xdg-open", bin)) << "not executable";
  ::chmod((root_ / "bin/xdg-open").c_str(), 0755);
  EXPECT_TRUE(platform::ProgramOnPath("xdg-open", bin));
  EXPECT_TRUE(platform::ProgramOnPath("xdg-open", other + "::" + bin));
  EXPECT_FALSE(platform::ProgramOnPath("xdg-open", other));
  EXPECT_FALSE(platform::ProgramOnPath("xdg-open", ""));
  EXPECT_FALSE(platform::ProgramOnPath("bin/xdg-open", root_.string())) << "a name, not a path";
}

}  // namespace
