// SPDX-License-Identifier: GPL-3.0-or-later
// The options and score files: exact layouts, defaults, damaged files left
// alone, saves that replace the file whole or not at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/Wiring.h"
#include "core/Ulog.h"
#include "platform/Files.h"
#include "screens/FFiles.h"
#include "screens/UHiscores.h"
#include "screens/UOptions.h"
#include "tests/support/TempDir.h"

namespace {

using screens::HiscoreTable;

// Each int becomes one byte of the string; for example, {1, 255} gives "\x01\xFF".
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// The name a save's temporary file gets; a folder of that name makes the save fail.
std::string TemporaryOf(const std::string& relative) { return relative + ".new-" + std::to_string(::getpid()); }

// SetUp creates the Inf folder and resets the modules. TearDown resets them again, so no loaded
// table or options reaches the next test.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.Path() / "Inf");
    app::ResetModules();
  }
  void TearDown() override { app::ResetModules(); }
  testsupport::TempDir dir_;
};

// ---- FFiles -------------------------------------------------------------------------

TEST_F(FilesTest, ReadBlockTakesExactlyTheBlockOrNothing) {
  dir_.Write("Inf/f.bin", "abcdefgh");
  char buffer[4] = {'-', '-', '-', '-'};
  // The path uses backslashes and a different letter case, yet it still finds Inf/f.bin; 4 bytes
  // read from offset 4 give "efgh".
  EXPECT_TRUE(screens::ReadBlock("inf\\F.BIN", buffer, 4, 4));
  EXPECT_EQ(std::string(buffer, 4), "efgh");
  // Offset 6 plus size 4 reaches byte 10 of an 8-byte file.
  EXPECT_FALSE(screens::ReadBlock("Inf\\f.bin", buffer, 6, 4)) << "runs past the end";
  EXPECT_FALSE(screens::ReadBlock("Inf\\f.bin", buffer, 100, 1)) << "starts past the end";
  EXPECT_FALSE(screens::ReadBlock("Inf\\missing.bin", buffer, 0, 1));
  EXPECT_EQ(std::string(buffer, 4), "efgh") << "a failed read leaves the buffer alone";
}

TEST_F(FilesTest, WriteBlockChangesOnlyItsBlockAndGrowsShortFiles) {
  dir_.Write("Inf/f.bin", "abcdefgh");
  EXPECT_TRUE(screens::WriteBlock("Inf\\f.bin", "XY", 2, 2));
  EXPECT_EQ(dir_.Read("Inf/f.bin"), "abXYefgh");
  // Writing at offset 10 of an 8-byte file fills bytes 8 and 9 with zeros.
  EXPECT_TRUE(screens::WriteBlock("Inf\\f.bin", "Z", 10, 1));
  EXPECT_EQ(dir_.Read("Inf/f.bin"), std::string("abXYefgh\0\0Z", 11));
  EXPECT_TRUE(screens::WriteBlock("Inf\\new.bin", "Q", 0, 1));
  EXPECT_EQ(dir_.Read("Inf/new.bin"), "Q");
}

TEST_F(FilesTest, AFailedReplaceKeepsTheOldFileAndLeavesNoTemporary) {
  dir_.Write("Inf/f.bin", "old");
  std::filesystem::create_directories(dir_.Path() / TemporaryOf("Inf/f.bin"));
  // While the temporary file's name is taken by a folder, ReplaceFile fails and so does
  // WriteBlock, and the old content stays.
  EXPECT_FALSE(platform::ReplaceFile("Inf\\f.bin", "new", 3));
  EXPECT_FALSE(screens::WriteBlock("Inf\\f.bin", "N", 0, 1));
  EXPECT_EQ(dir_.Read("Inf/f.bin"), "old");
  std::filesystem::remove(dir_.Path() / TemporaryOf("Inf/f.bin"));
  EXPECT_TRUE(platform::ReplaceFile("Inf\\f.bin", "new", 3));
  EXPECT_EQ(dir_.Read("Inf/f.bin"), "new");
  EXPECT_FALSE(dir_.Exists(TemporaryOf("Inf/f.bin")));
  // A missing folder fails the replace as well.
  EXPECT_FALSE(platform::ReplaceFile("NoSuchFolder\\f.bin", "new", 3));
}

// ---- Options.inf --------------------------------------------------------------------

TEST_F(FilesTest, OptionsFilesOfEveryShape) {
  struct Case {
    const char* what;
    std::string content;  // empty string with exists=false: no file
    bool exists;
    bool animation;
    int32_t volume;
    std::array<uint8_t, 3> reserved;
  };
  // Byte 0 is the flag, bytes 1 to 3 are kept as reserved, and bytes 4 to 7 hold the volume as a
  // little-endian int32, clamped to 1 .. 8. A file shorter than 8 bytes gives the defaults:
  // animation on and volume 6.
  const Case cases[] = {
      {"no file: defaults", "", false, true, 6, {0, 0, 0}},
      {"off, volume 3", Bytes({0, 0, 0, 0, 3, 0, 0, 0}), true, false, 3, {0, 0, 0}},
      {"on, volume 8, reserved kept", Bytes({1, 7, 8, 9, 8, 0, 0, 0}), true, true, 8, {7, 8, 9}},
      {"any non-zero flag is on", Bytes({5, 0, 0, 0, 1, 0, 0, 0}), true, true, 1, {0, 0, 0}},
      {"short: defaults", Bytes({0, 0, 0, 0, 3, 0, 0}), true, true, 6, {0, 0, 0}},
      {"empty: defaults", "", true, true, 6, {0, 0, 0}},
      {"long: the first 8 bytes", Bytes({0, 0, 0, 0, 2, 0, 0, 0, 9, 9, 9}), true, false, 2, {0, 0, 0}},
      {"volume 0 is 1", Bytes({1, 0, 0, 0, 0, 0, 0, 0}), true, true, 1, {0, 0, 0}},
      {"volume -1 is 1", Bytes({1, 0, 0, 0, 255, 255, 255, 255}), true, true, 1, {0, 0, 0}},
      {"volume 9 is 8", Bytes({1, 0, 0, 0, 9, 0, 0, 0}), true, true, 8, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir_.Path() / "Inf/Options.inf");
    if (c.exists) dir_.Write("Inf/Options.inf", c.content);
    // The volume is set to 4 first, so a load that left it untouched shows up against the expected
    // value.
    screens::Options().Volume = 4;
    screens::LoadOptions();
    EXPECT_EQ(screens::Options().AnimationOption, c.animation) << c.what;
    EXPECT_EQ(screens::Options().Volume, c.volume) << c.what;
    EXPECT_EQ(screens::Options().Reserved, c.reserved) << c.what;
    if (c.exists) {
      EXPECT_EQ(dir_.Read("Inf/Options.inf"), c.content) << c.what << ": reading changes nothing";
    }
  }
}

TEST_F(FilesTest, SavingOptionsWritesTheEightBytesOrKeepsTheOldFile) {
  // The file has 9 bytes; the reserved 7, 8, 9 are read in, and the ninth byte, 42, is not written
  // back.
  dir_.Write("Inf/Options.inf", Bytes({1, 7, 8, 9, 8, 0, 0, 0, 42}));
  screens::LoadOptions();
  screens::Options().AnimationOption = false;
  screens::Options().Volume = 5;
  ASSERT_TRUE(screens::SaveOptions());
  EXPECT_EQ(dir_.Read("Inf/Options.inf"), Bytes({0, 7, 8, 9, 5, 0, 0, 0}));

  // Three bytes read as defaults, and those defaults are what the later save writes.
  dir_.Write("Inf/Options.inf", Bytes({0, 0, 0}));  // damaged
  screens::LoadOptions();
  std::filesystem::create_directories(dir_.Path() / TemporaryOf("Inf/Options.inf"));
  EXPECT_FALSE(screens::SaveOptions());
  EXPECT_EQ(dir_.Read("Inf/Options.inf"), Bytes({0, 0, 0})) << "kept until a save succeeds";
  std::filesystem::remove(dir_.Path() / TemporaryOf("Inf/Options.inf"));
  ASSERT_TRUE(screens::SaveOptions());
  EXPECT_EQ(dir_.Read("Inf/Options.inf"), Bytes({1, 0, 0, 0, 6, 0, 0, 0})) << "the defaults it played with";
}

// ---- scores.inf ---------------------------------------------------------------------

std::string TableBytes(const HiscoreTable& table) {
  // Each entry's raw bytes are appended in table order; ten entries of 40 bytes give the 400
  // asserted below.
  std::string s;
  for (const screens::HiscoreEntry& e : table) s.append(reinterpret_cast<const char*>(e.bytes.data()), e.bytes.size());
  return s;
}

TEST_F(FilesTest, TheDefaultTableInItsFileLayout) {
  const HiscoreTable table = screens::DefaultHiscores();
  const char* names[] = {"Kavrel", "Tomsa",   "Brenquo", "Pell Wyr", "Durvash",
                         "Osko",   "Veltrim", "Luzeni",  "Abrach",   "Funwick"};
  const int32_t scores[] = {2000, 1500, 1000, 750, 500, 400, 300, 200, 100, 50};
  for (size_t e = 0; e < 10; ++e) {
    EXPECT_EQ(table[e].Name(), names[e]);
    EXPECT_EQ(table[e].Score(), scores[e]);
  }
  const std::string bytes = TableBytes(table);
  ASSERT_EQ(bytes.size(), 400u);
  // The second entry starts at byte 40, and its first byte holds the name's length.
  EXPECT_EQ(bytes.substr(40, 6), Bytes({5, 'T', 'o', 'm', 's', 'a'})) << "entry 2: length, then the name";
  // 1500 is 0x05DC, so its little-endian bytes are DC 05 00 00.
  EXPECT_EQ(bytes.substr(40 + 36, 4), Bytes({0xDC, 0x05, 0, 0})) << "1500 little-endian at byte 36";
}

TEST_F(FilesTest, ScoreFilesOfEveryShape) {
  HiscoreTable mine = screens::DefaultHiscores();
  mine[0].SetName("Ann");
  mine[0].SetScore(9999);
  // Its name reads as 32 characters, as the check after the loop shows.
  mine[3].bytes[0] = 200;  // a damaged name length reads as 32 characters
  const std::string full = TableBytes(mine);
  struct Case {
    const char* what;
    std::string content;
    bool exists;
    bool readsMine;
  };
  // A file of 400 bytes or more is read from its first 400. Anything shorter, empty included,
  // gives the default table.
  const Case cases[] = {
      {"no file", "", false, false},
      {"400 bytes", full, true, true},
      {"with a tail", full + "tail", true, true},
      {"one byte short", full.substr(0, 399), true, false},
      {"empty", "", true, false},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir_.Path() / "Inf/scores.inf");
    if (c.exists) dir_.Write("Inf/scores.inf", c.content);
    screens::LoadHiscores();
    const HiscoreTable expected = c.readsMine ? mine : screens::DefaultHiscores();
    EXPECT_EQ(screens::Hiscores(), expected) << c.what;
    if (c.exists) {
      EXPECT_EQ(dir_.Read("Inf/scores.inf"), c.content) << c.what << ": reading changes nothing";
    }
  }
  screens::Hiscores() = mine;
  EXPECT_EQ(screens::Hiscores()[3].Name().size(), 32u);
}

TEST_F(FilesTest, SavingScoresOverwritesTheFirst400BytesAndKeepsTheTail) {
  // The 400 bytes of 1 are replaced by the saved table; the tail after them stays as it was.
  dir_.Write("Inf/scores.inf", std::string(400, '\x01') + "tail bytes");
  screens::LoadHiscores();
  screens::Hiscores() = screens::DefaultHiscores();
  ASSERT_TRUE(screens::SaveHiscores());
  EXPECT_EQ(dir_.Read("Inf/scores.inf"), TableBytes(screens::DefaultHiscores()) + "tail bytes");

  // With the temporary name taken by a folder, the save fails and the file keeps the earlier save.
  std::filesystem::create_directories(dir_.Path() / TemporaryOf("Inf/scores.inf"));
  screens::Hiscores()[0].SetScore(1);
  EXPECT_FALSE(screens::SaveHiscores());
  EXPECT_EQ(dir_.Read("Inf/scores.inf"), TableBytes(screens::DefaultHiscores()) + "tail bytes");
}

// ---- Entering the table ---------------------------------------------------------------

TEST_F(FilesTest, ThePlaceAScoreEntersAt) {
  const HiscoreTable table = screens::DefaultHiscores();
  struct Case {
    int32_t score, place;
  };
  // A score equal to an entry lands below it: 100 ties entry 9 and gives place 10, and 1000 ties
  // entry 3 and gives place 4. A score of 50 ties the last entry and does not enter, so it gives
  // 0.
  const Case cases[] = {{50, 0},  {49, 0},   {-5, 0},   {51, 10},  {100, 10}, {101, 9},
                        {999, 4}, {1000, 4}, {1001, 3}, {2000, 2}, {2001, 1}, {1 << 30, 1}};
  for (const Case& c : cases) EXPECT_EQ(screens::PlaceForScore(table, c.score), c.place) << c.score;
}

TEST_F(FilesTest, ANewBestScoreMovesEveryEntryDown) {
  HiscoreTable table = screens::DefaultHiscores();
  const HiscoreTable before = table;
  // The name is cut to 32 characters. Entries 1 to 9 move down one place, and the last entry drops
  // off.
  screens::InsertHiscore(table, 1, "A name of more than thirty-two characters", 5000);
  EXPECT_EQ(table[0].Name(), "A name of more than thirty-two c");
  EXPECT_EQ(table[0].Score(), 5000);
  for (size_t e = 1; e < 10; ++e) EXPECT_EQ(table[e], before[e - 1]) << e;

  table = before;
  // Place 10 replaces only the last entry.
  screens::InsertHiscore(table, 10, "Last", 60);
  for (size_t e = 0; e < 9; ++e) EXPECT_EQ(table[e], before[e]) << e;
  EXPECT_EQ(table[9].Name(), "Last");
}

}  // namespace

namespace {

// ---- What a damaged file leaves in the log ---------------------------------------------

class FileLogTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    // Each test starts a log, and TearDown resets it before the modules are reset.
    core::CreateLog();
  }
  void TearDown() override {
    core::ResetLog();
    FilesTest::TearDown();
  }
  [[nodiscard]] int LinesWith(const std::string& text) const {
    const std::string log = dir_.Read("Log.txt");
    int n = 0;
    // The search restarts one byte after each match, so overlapping matches are counted too.
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }
};

TEST_F(FileLogTest, ACorrectedVolumeIsLoggedAGoodOneIsNot) {
  const struct {
    std::string content;
    const char* line;  // expected in the log, or null for none
  } cases[] = {
      {Bytes({1, 0, 0, 0, 9, 0, 0, 0}), "Inf\\Options.inf: volume 9 is outside 1 .. 8, 8 is used"},
      {Bytes({1, 0, 0, 0, 255, 255, 255, 255}), "Inf\\Options.inf: volume -1 is outside 1 .. 8, 1 is used"},
      {Bytes({1, 0, 0, 0, 8, 0, 0, 0}), nullptr},
  };
  for (const auto& c : cases) {
    dir_.Write("Inf/Options.inf", c.content);
    // A log is started for each case. The third case's count of zero lines with "volume" needs a
    // log without the lines from the two cases before.
    core::CreateLog();
    screens::LoadOptions();
    if (c.line)
      EXPECT_EQ(LinesWith(c.line), 1) << c.line;
    else
      EXPECT_EQ(LinesWith("volume"), 0);
  }
}

TEST_F(FileLogTest, ADamagedTableIsKeptAsReadAndLoggedOnceNamingTheFile) {
  HiscoreTable table = screens::DefaultHiscores();
  // Three faults are set: a length byte of 255, a negative score, and a score above the entries
  // before it. All three must appear in one log line.
  table[2].bytes[0] = 255;  // a name length beyond the format's 32
  table[5].SetScore(-7);
  table[8].SetScore(99999);  // above the entries before it
  dir_.Write("Inf/scores.inf", TableBytes(table));
  screens::LoadHiscores();
  EXPECT_EQ(screens::Hiscores(), table) << "shown as it is";
  EXPECT_EQ(LinesWith("Inf\\scores.inf: damaged (a name longer than 32 bytes, a negative score, scores out of order)"),
            1);
  // The default table has no damage, so its description is empty.
  EXPECT_EQ(screens::DescribeDamage(screens::DefaultHiscores()), "");

  // A new log is started, so the count below sees only what loading the default table writes.
  core::CreateLog();
  dir_.Write("Inf/scores.inf", TableBytes(screens::DefaultHiscores()));
  screens::LoadHiscores();
  EXPECT_EQ(LinesWith("scores.inf"), 0) << "a sound table says nothing";
}

}  // namespace
