// End to end: zorvex-ctl on a small fixture, outputs compared with expected files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "ControlFilesFixture.h"

namespace controlfiles {
namespace {

struct ToolRun {
  int status;
  std::string out;
};

ToolRun Tool(const std::string& args) {
  std::string command = std::string(ZORVEX_BIN_DIR) + "/zorvex-ctl " + args + " 2>/dev/null";
  ToolRun run{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class ToolTest : public ControlFilesTest {
 protected:
  void SetUp() override {
    ControlFilesTest::SetUp();
    fixture_ = std::filesystem::path(ZORVEX_TEST_DATA) / "controlfiles" / "tool";
    for (const char* name : {"Main.inf", "Colors.inf"}) std::filesystem::copy_file(fixture_ / name, name);
  }
  std::string Expected(const char* name) { return Read((fixture_ / name).string()); }
  std::filesystem::path fixture_;
};

TEST_F(ToolTest, DumpShowsTheItemTree) {
  ToolRun run = Tool("dump Main.inf");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, Expected("Main.dump"));
  EXPECT_EQ(Tool("dump Missing.inf").status, 2);
  EXPECT_EQ(Tool("frobnicate").status, 2);
}

TEST_F(ToolTest, GetFindsValuesOfTheFileAndItsIncludes) {
  EXPECT_EQ(Tool("get Main.inf 'MAIN.INF:\\SOUND\\VOLUME'").out, "5\n");
  EXPECT_EQ(Tool("get Main.inf 'main.inf:\\sound\\gain'").out, "0.75\n");
  EXPECT_EQ(Tool("get Main.inf 'MAIN.INF:\\TITLE'").out, "Brimov Zorvex\n");
  EXPECT_EQ(Tool("get Main.inf 'COLORS.INF:\\DARK\\GREY'").out, "8421504\n");
  ToolRun missing = Tool("get Main.inf 'MAIN.INF:\\VOLUME'");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
}

TEST_F(ToolTest, SetChangesOneValueAndSavesInTheOwnKind) {
  EXPECT_EQ(Tool("set Main.inf 'MAIN.INF:\\SOUND\\VOLUME' 7").status, 0);
  EXPECT_EQ(Read("Main.inf"), Expected("Main.written"));
  EXPECT_EQ(Read("Colors.inf"), Expected("Colors.written"));  // included files are saved too
  EXPECT_EQ(Tool("set Main.inf 'MAIN.INF:\\SOUND\\VOLUME' loud").status, 2);
  EXPECT_EQ(Tool("set Main.inf 'MAIN.INF:\\NOTHING' 1").status, 1);
  EXPECT_EQ(Read("Main.inf"), Expected("Main.written"));

  ASSERT_EQ(Tool("convert enciphered Main.inf Main.enc").status, 0);
  EXPECT_EQ(Tool("set Main.enc 'MAIN.ENC:\\SIZES' '(4, 5)'").status, 0);
  EXPECT_EQ(Tool("set Main.enc 'MAIN.ENC:\\SOUND\\MUSIC' off").status, 0);
  EXPECT_EQ(Read("Main.enc").substr(0, 4), "-_\x1f>");
  EXPECT_EQ(Tool("get Main.enc 'MAIN.ENC:\\SIZES'").out, "(4, 5)\n");
  EXPECT_EQ(Tool("get Main.enc 'MAIN.ENC:\\SOUND\\MUSIC'").out, "OFF\n");
}

TEST_F(ToolTest, ConvertRoundTripsThroughTheEncipheredForm) {
  ASSERT_EQ(Tool("convert enciphered Main.inf Main.enc").status, 0);
  EXPECT_EQ(Read("Main.enc").substr(0, 4), "-_\x1f>");
  EXPECT_EQ(Tool("dump Main.enc").out, Expected("Main.dump"));
  ASSERT_EQ(Tool("convert text Main.enc Back.inf").status, 0);
  std::string written = Expected("Main.written");
  written.replace(written.find("Volume        7"), 15, "Volume        5");
  EXPECT_EQ(Read("Back.inf"), written);
  EXPECT_EQ(Tool("convert sideways Main.inf X.inf").status, 2);
}

}  // namespace
}  // namespace controlfiles
