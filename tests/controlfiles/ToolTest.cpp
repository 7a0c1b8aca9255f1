// SPDX-License-Identifier: GPL-3.0-or-later
// End to end: zorvex-ctl on a small fixture, outputs compared with expected files.
#include <gtest/gtest.h>

#include "../support/RunTool.h"
#include "ControlFilesFixture.h"

namespace controlfiles {
namespace {

using testing_support::ToolRun;

// Runs the built zorvex-ctl through the shell with stderr discarded, so the output field holds
// only what the tool prints to stdout, along with its exit status.
ToolRun Tool(const std::string& args) {
  return testing_support::RunCommand(testing_support::ToolPath("zorvex-ctl") + " " + args + " 2>/dev/null");
}

class ToolTest : public ControlFilesTest {
 protected:
  // Each test gets its own copies of the fixture's two control files, because the set and convert
  // commands rewrite them in place.
  void SetUp() override {
    ControlFilesTest::SetUp();
    fixture_ = std::filesystem::path(ZORVEX_TEST_DATA) / "controlfiles" / "tool";
    for (const char* name : {"Main.inf", "Colors.inf"}) std::filesystem::copy_file(fixture_ / name, name);
  }
  // Reads the expected output from the test data directory, not from the working copies, which the
  // tool may have changed.
  std::string Expected(const char* name) { return Read((fixture_ / name).string()); }
  std::filesystem::path fixture_;
};

// An exit status of 2 stands for a usage or load failure: a file that does not exist and an
// unknown command both give it.
TEST_F(ToolTest, DumpShowsTheItemTree) {
  ToolRun run = Tool("dump Main.inf");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, Expected("Main.dump"));
  EXPECT_EQ(Tool("dump Missing.inf").status, 2);
  EXPECT_EQ(Tool("frobnicate").status, 2);
}

TEST_F(ToolTest, GetFindsValuesOfTheFileAndItsIncludes) {
  // A key path is the file's plain name, a colon, then a backslash-separated section path. The
  // next line shows that letter case in the path does not matter.
  EXPECT_EQ(Tool("get Main.inf 'MAIN.INF:\\SOUND\\VOLUME'").output, "5\n");
  EXPECT_EQ(Tool("get Main.inf 'main.inf:\\sound\\gain'").output, "0.75\n");
  EXPECT_EQ(Tool("get Main.inf 'MAIN.INF:\\TITLE'").output, "Brimov Zorvex\n");
  // A key of Colors.inf is reached through Main.inf because Main.inf includes it.
  EXPECT_EQ(Tool("get Main.inf 'COLORS.INF:\\DARK\\GREY'").output, "8421504\n");
  // A key that is not found gives status 1 and prints nothing.
  ToolRun missing = Tool("get Main.inf 'MAIN.INF:\\VOLUME'");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.output, "");
}

TEST_F(ToolTest, SetChangesOneValueAndSavesInTheOwnKind) {
  EXPECT_EQ(Tool("set Main.inf 'MAIN.INF:\\SOUND\\VOLUME' 7").status, 0);
  EXPECT_EQ(Read("Main.inf"), Expected("Main.written"));
  EXPECT_EQ(Read("Colors.inf"), Expected("Colors.written"));  // included files are saved too
  // A value that does not parse as the key's integer gives status 2, and an unknown key gives
  // status 1. The check after them shows that neither failed set touched the file.
  EXPECT_EQ(Tool("set Main.inf 'MAIN.INF:\\SOUND\\VOLUME' loud").status, 2);
  EXPECT_EQ(Tool("set Main.inf 'MAIN.INF:\\NOTHING' 1").status, 1);
  EXPECT_EQ(Read("Main.inf"), Expected("Main.written"));

  // Once the file is converted, set keeps the enciphered kind, as the first four bytes show. An
  // array value can be given as one parenthesized argument.
  ASSERT_EQ(Tool("convert enciphered Main.inf Main.enc").status, 0);
  EXPECT_EQ(Tool("set Main.enc 'MAIN.ENC:\\SIZES' '(4, 5)'").status, 0);
  EXPECT_EQ(Tool("set Main.enc 'MAIN.ENC:\\SOUND\\MUSIC' off").status, 0);
  EXPECT_EQ(Read("Main.enc").substr(0, 4), "-_\x1f>");
  EXPECT_EQ(Tool("get Main.enc 'MAIN.ENC:\\SIZES'").output, "(4, 5)\n");
  EXPECT_EQ(Tool("get Main.enc 'MAIN.ENC:\\SOUND\\MUSIC'").output, "OFF\n");
}

// An item that the text form would write as something else is not written:
// the tool names it and fails, and the file stays as it was.
TEST_F(ToolTest, NothingIsWrittenWhenAnItemHasNoTextSpelling) {
  // Builds in memory a string "123" under Sound. The enciphered form keeps its kind, but the text
  // form would read it back as a number.
  TSection root("\\");
  root.Append(std::make_unique<TIntValue>("Volume", 5));
  auto sound = std::make_unique<TSection>("Sound");
  sound->Append(std::make_unique<TStringValue>("Level", "123"));
  root.Append(std::move(sound));
  const auto image = FormatEncipheredControlFile(root, 0, {1, 2, 3, 4, 5, 6});
  ASSERT_TRUE(image);
  Write("Odd.enc", std::string(image->begin(), image->end()));
  ToolRun run = testing_support::RunTool("zorvex-ctl", "convert text Odd.enc Odd.inf");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("section \\Sound, key \"Level\": the string \"123\" reads back as a number"),
            std::string::npos)
      << run.output;
  // The refused conversion must not leave even a partial Odd.inf behind, while an
  // enciphered-to-enciphered conversion of the same file still succeeds.
  EXPECT_FALSE(std::filesystem::exists("Odd.inf"));
  EXPECT_EQ(Tool("convert enciphered Odd.enc Copy.enc").status, 0);

  const std::string before = Read("Main.inf");
  // Setting the string key Title to 123 is refused for the same reason, and Main.inf keeps its
  // bytes.
  run = testing_support::RunTool("zorvex-ctl", "set Main.inf 'MAIN.INF:\\TITLE' 123");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("key \"Title\""), std::string::npos) << run.output;
  EXPECT_EQ(Read("Main.inf"), before);
}

TEST_F(ToolTest, ConvertRoundTripsThroughTheEncipheredForm) {
  ASSERT_EQ(Tool("convert enciphered Main.inf Main.enc").status, 0);
  EXPECT_EQ(Read("Main.enc").substr(0, 4), "-_\x1f>");
  EXPECT_EQ(Tool("dump Main.enc").output, Expected("Main.dump"));
  ASSERT_EQ(Tool("convert text Main.enc Back.inf").status, 0);
  std::string written = Expected("Main.written");
  // Main.written records Volume as 7 after the set test; no set ran here, so the expected text is
  // patched back to 5. "Volume        7" is exactly 15 bytes.
  written.replace(written.find("Volume        7"), 15, "Volume        5");
  EXPECT_EQ(Read("Back.inf"), written);
  // An unknown target kind for convert gives status 2.
  EXPECT_EQ(Tool("convert sideways Main.inf X.inf").status, 2);
}

}  // namespace
}  // namespace controlfiles
