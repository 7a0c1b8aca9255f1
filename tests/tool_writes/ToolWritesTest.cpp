// SPDX-License-Identifier: GPL-3.0-or-later
// The tools replace the files they write whole: a write that fails half way
// (here a file size limit, ulimit -f with SIGXFSZ ignored, which fails the
// write with EFBIG just as a full disk fails it with ENOSPC) makes the tool
// fail and leaves the old file as it was, never cut short.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/RunTool.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::RunCommand;
using testing_support::ToolPath;

// The command line of a tool run under a 1-block file size limit (512 or 1024 bytes by the shell).
std::string Limited(const std::string& tool, const std::string& args) {
  return "trap '' XFSZ; ulimit -f 1; exec " + ToolPath(tool) + " " + args + " >/dev/null 2>&1";
}
int Plain(const std::string& tool, const std::string& args) {
  return RunCommand(ToolPath(tool) + " " + args + " >/dev/null 2>&1").status;
}

class ToolWrites : public ::testing::Test {
 protected:
  testsupport::TempDir dir_;
};

TEST_F(ToolWrites, AWriteThatFailsLeavesTheOldFileWhole) {
  // A text control file of some kilobytes and its enciphered twin.
  std::string inf;
  for (int i = 0; i < 300; ++i) inf += "Key" + std::to_string(i) + "   " + std::to_string(i) + "\r\n";
  dir_.Write("Big.inf", inf);
  ASSERT_EQ(Plain("zorvex-ctl", "convert enciphered Big.inf Big.enc"), 0);
  ASSERT_EQ(Plain("zorvex-ctl", "convert text Big.enc Copy.inf"), 0);
  // A 64 x 64 picture, rendered once; the script then asks for another colour.
  dir_.Write("pic.lay", "WIDTH=64 HEIGHT=64 FILL=FF0000H\r\n");
  ASSERT_EQ(Plain("zorvex-render", "--dir . pic.lay pic.bmp"), 0);
  dir_.Write("pic.lay", "WIDTH=64 HEIGHT=64 FILL=0000FFH\r\n");
  // An archive of a few kilobytes of script.
  std::string script = "WIDTH=2 HEIGHT=2\r\n";
  for (int i = 0; i < 400; ++i) script += "# line " + std::to_string(i * 7919 % 1000) + "\r\n";
  dir_.Write("s.lay", script);
  ASSERT_EQ(Plain("zorvex-dat", "pack old.dat s.lay"), 0);
  // A translation of some kilobytes, converted once.
  std::string po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n";
  for (int i = 0; i < 100; ++i)
    po += "\nmsgid \"Text " + std::to_string(i) + "\"\nmsgstr \"\xD0\x94\xD0\xB0 " + std::to_string(i) + "\"\n";
  dir_.Write("ru.po", po);
  ASSERT_EQ(Plain("zorvex-po", "convert ru.po out.po"), 0);
  dir_.Write("ru.po", po + "\nmsgid \"More\"\nmsgstr \"\xD0\x94\xD0\xB0\"\n");
  // The sound effects, made once.
  ASSERT_EQ(Plain("zorvex-sfx", "--out sfx"), 0);

  struct Case {
    const char* tool;
    std::string args;
    std::vector<std::string> files;  // what must stay as it was
  } cases[] = {
      {"zorvex-ctl", "set Big.inf 'BIG.INF:\\KEY1' 7", {"Big.inf"}},
      {"zorvex-ctl", "set Big.enc 'BIG.ENC:\\KEY1' 7", {"Big.enc"}},
      {"zorvex-ctl", "convert text Big.enc Copy.inf", {"Copy.inf"}},
      {"zorvex-render", "--dir . pic.lay pic.bmp", {"pic.bmp"}},
      {"zorvex-dat", "pack old.dat s.lay pic.lay", {"old.dat"}},
      {"zorvex-po", "convert ru.po out.po", {"out.po"}},
      {"zorvex-sfx", "--out sfx", {"sfx/move.wav", "sfx/click.wav", "sfx/destr5.wav"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> before;
    for (const std::string& f : c.files) {
      before.push_back(dir_.Read(f));
      ASSERT_GT(before.back().size(), 1024u) << f << ": the fixture must pass the limit";
    }
    EXPECT_NE(RunCommand(Limited(c.tool, c.args)).status, 0) << c.tool << " " << c.args;
    for (size_t i = 0; i < c.files.size(); ++i)
      EXPECT_EQ(dir_.Read(c.files[i]), before[i]) << c.tool << " " << c.args << ": " << c.files[i];
    // Nothing is left beside it.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.Path()))
      EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
  }
  // Without the limit the same runs write.
  EXPECT_EQ(Plain("zorvex-ctl", "set Big.inf 'BIG.INF:\\KEY1' 7"), 0);
  EXPECT_NE(dir_.Read("Big.inf"), inf);
}

}  // namespace
