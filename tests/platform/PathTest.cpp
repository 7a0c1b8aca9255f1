#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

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

// Case-blind lookups keep folder listings between calls; every change of a
// folder, however soon after the last look, must still be seen.
TEST(ResolvePath, SeesEveryChangeOfAFolderItHasLookedInto) {
  testsupport::TempDir dir;
  dir.Write("Inf/scores.inf", "x");
  const auto settle = [&] {  // the folders' change times lie well in the past
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::filesystem::last_write_time(dir.Path() / "Inf", old);
    std::filesystem::last_write_time(dir.Path(), old);
  };
  settle();
  EXPECT_FALSE(platform::FileExists("inf\\game.inf"));
  EXPECT_FALSE(platform::FileExists("inf\\game.inf"));  // now from the kept listing
  dir.Write("Inf/GAME.inf", "saved");
  EXPECT_TRUE(platform::FileExists("inf\\game.inf"));
  settle();
  EXPECT_TRUE(platform::FileExists("inf\\game.inf"));
  ASSERT_TRUE(platform::RemoveFile("inf\\game.inf"));
  EXPECT_FALSE(platform::FileExists("inf\\game.inf"));
  // Two changes in quick succession, with a look in between.
  dir.Write("Inf/one.inf", "1");
  EXPECT_TRUE(platform::FileExists("INF\\ONE.INF"));
  dir.Write("Inf/two.inf", "2");
  EXPECT_TRUE(platform::FileExists("INF\\TWO.INF"));
  // A rename within the folder (its modification time set back by hand).
  settle();
  EXPECT_FALSE(platform::FileExists("inf\\three.inf"));
  std::filesystem::rename(dir.Path() / "Inf/two.inf", dir.Path() / "Inf/Three.inf");
  std::filesystem::last_write_time(dir.Path() / "Inf", std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  EXPECT_TRUE(platform::FileExists("inf\\three.inf"));
}

TEST(ResolvePath, AnotherFolderOfTheSameNameIsLookedIntoAfresh) {
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
  {
    testsupport::TempDir first;
    first.Write("Inf/a.inf", "x");
    std::filesystem::last_write_time(first.Path() / "Inf", old);
    EXPECT_TRUE(platform::FileExists("inf\\A.INF"));
  }
  testsupport::TempDir second;
  second.Write("Inf/b.inf", "x");
  std::filesystem::last_write_time(second.Path() / "Inf", old);
  EXPECT_FALSE(platform::FileExists("inf\\A.INF"));
  EXPECT_TRUE(platform::FileExists("inf\\B.INF"));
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
