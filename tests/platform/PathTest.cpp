#include <gtest/gtest.h>

#include "platform/Files.h"
#include "tests/support/TempDir.h"

namespace {

using platform::ResolvePath;

TEST(ResolvePath, MatchesEveryComponentWithoutRegardToCase) {
  testsupport::TempDir dir;
  dir.Write("Inf/Options.inf", "x");
  dir.Write("modes/main/Image.jpg", "x");
  struct Case {
    const char* game;
    const char* host;
  } cases[] = {
      {"Inf\\Options.inf", "Inf/Options.inf"},
      {"inf\\options.INF", "Inf/Options.inf"},
      {"Modes\\Main\\image.jpg", "modes/main/Image.jpg"},
      {"modes/main/Image.jpg", "modes/main/Image.jpg"},
      {".\\inf\\\\OPTIONS.inf", "Inf/Options.inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolvePath(c.game), c.host) << c.game;
}

TEST(ResolvePath, NewFileLandsInTheExistingFolderWhateverItsCase) {
  testsupport::TempDir dir;
  dir.Write("Inf/scores.inf", "x");
  EXPECT_EQ(ResolvePath("inf\\game.inf"), "Inf/game.inf");
  ASSERT_TRUE(platform::WriteWholeFile("inf\\game.inf", "abc", 3));
  EXPECT_EQ(dir.Read("Inf/game.inf"), "abc");
  EXPECT_FALSE(dir.Exists("inf"));
}

TEST(ResolvePath, MissingFolderKeepsTheRestAsWritten) {
  testsupport::TempDir dir;
  EXPECT_EQ(ResolvePath("Nowhere\\Sub\\File.TXT"), "Nowhere/Sub/File.TXT");
  EXPECT_FALSE(platform::FileExists("Nowhere\\Sub\\File.TXT"));
  EXPECT_FALSE(platform::ReadWholeFile("Nowhere\\Sub\\File.TXT").has_value());
}

TEST(Files, ReadRefusesOversizedFilesAndFolders) {
  testsupport::TempDir dir;
  dir.Write("big.bin", std::string(100, 'a'));
  dir.Write("sub/x", "");
  EXPECT_TRUE(platform::ReadWholeFile("big.bin", 100).has_value());
  EXPECT_FALSE(platform::ReadWholeFile("big.bin", 99).has_value());
  EXPECT_FALSE(platform::ReadWholeFile("sub").has_value());
  EXPECT_FALSE(platform::FileExists("sub"));
  auto empty = platform::ReadWholeFile("SUB\\X");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
}

TEST(Files, RemoveAndAppend) {
  testsupport::TempDir dir;
  EXPECT_TRUE(platform::RemoveFile("Error.rep"));  // missing is fine
  ASSERT_TRUE(platform::AppendToFile("log.txt", "a"));
  ASSERT_TRUE(platform::AppendToFile("LOG.TXT", "b"));
  EXPECT_EQ(dir.Read("log.txt"), "ab");
  EXPECT_TRUE(platform::RemoveFile("Log.Txt"));
  EXPECT_FALSE(dir.Exists("log.txt"));
}

}  // namespace
