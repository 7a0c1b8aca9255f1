// SPDX-License-Identifier: GPL-3.0-or-later
// The hiscores' proofs: their file read and written, each proof given to its
// entry, and "not verified" in the table for a score its proof does not reach.
#include <gtest/gtest.h>

#include "screens/HiscoreProofs.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

using screens::HiscoreProof;
using screens::MatchHiscoreProofs;
using screens::ReadHiscoreProofs;

// A stand-in for the rules: a code "P<score>" proves that score, anything else nothing.
std::optional<int32_t> FakeChecker(std::string_view code) {
  // Any code shorter than two characters, or not starting with 'P', proves nothing.
  if (code.size() < 2 || code[0] != 'P') return std::nullopt;
  return std::stoi(std::string(code.substr(1)));
}

class HiscoreProofsTest : public screentest::ScreenFixture {
 protected:
  layers::PictureLoader StandInPictures() const override { return &dialogtest::DialogPicture; }
  void SetUp() override {
    ScreenFixture::SetUp();
    dialogtest::WriteDialogFiles(dir_);
    dialogtest::ResetDialogs();
    // The fake checker is installed here and removed in TearDown, so no later test runs with it.
    screens::SetProofChecker(&FakeChecker);
  }
  void TearDown() override {
    screens::SetProofChecker(nullptr);
    ScreenFixture::TearDown();
  }
  // The score column of the table as drawn.
  static std::vector<std::string> Scores() {
    std::vector<std::string> scores;
    const std::vector<screens::DialogText> texts = screens::HiscoresMode().Texts();
    // The score is taken as every third text starting at index 2, which assumes each table row is
    // drawn as three texts with the score last.
    for (std::size_t i = 2; i < texts.size(); i += 3) scores.push_back(texts[i].text);
    return scores;
  }
  testsupport::TempDir dir_;
};

// Every proofs file written or read begins with this header line.
const std::string kHeader = "brimov-zorvex hiscore proofs 1\n";

TEST(HiscoreProofsFile, ReadsWhatItWritesAndRefusesDamage) {
  screens::HiscoreTable table = screens::DefaultHiscores();
  table[1].SetName("Ann Lee");
  table[4].SetName("");
  screens::HiscoreProofCodes codes;
  codes[1] = "1ABC";
  codes[4] = "1XYZ";
  const std::string text = screens::WriteHiscoreProofs(table, codes);
  // Ranks are written 1-based, so index 1 becomes rank 2. A name is written as hex of its bytes,
  // "Ann Lee" becoming 416e6e204c6565, and an empty name as "-". Entries with no code get no line.
  EXPECT_EQ(text, kHeader + "2 1500 416e6e204c6565 1ABC\n5 500 - 1XYZ\n");
  const auto read = ReadHiscoreProofs(text, "p");
  ASSERT_TRUE(read) << read.error().Describe();
  EXPECT_EQ(*read, (std::vector<HiscoreProof>{{2, 1500, "Ann Lee", "1ABC"}, {5, 500, "", "1XYZ"}}));
  EXPECT_EQ(MatchHiscoreProofs(table, *read), codes);

  const struct {
    std::string text, reason;
  } bad[] = {
      {"", "not a file of hiscore proofs"},
      {"brimov-zorvex replay 1\n", "not a file of hiscore proofs"},
      {kHeader + "1 10 41\n", "four words"},
      {kHeader + "0 10 41 1A\n", "the rank must be 1 to 10"},
      {kHeader + "11 10 41 1A\n", "the rank must be 1 to 10"},
      {kHeader + "1 -5 41 1A\n", "the score must be 0"},
      {kHeader + "1 99999999999 41 1A\n", "the score must be 0"},
      {kHeader + "1 10 4 1A\n", "hex of at most 32 bytes"},
      {kHeader + "1 10 zz 1A\n", "hex of at most 32 bytes"},
      {kHeader + "1 10 " + std::string(66, 'a') + " 1A\n", "hex of at most 32 bytes"},
      {kHeader + "1 10 41 1A!\n", "no code digit"},
      {kHeader + "1 10 41 " + std::string(screens::kProofCodeMaxChars + 1, '1') + "\n", "too long"},
      {kHeader + "1 10 41 1A\n1 20 42 1B\n", "a rank comes twice"},
      {std::string(screens::kProofsMaxBytes + 1, ' '), "too large"},
  };
  for (const auto& c : bad) {
    const auto refused = ReadHiscoreProofs(c.text, "p");
    ASSERT_FALSE(refused) << c.text.substr(0, 60);
    EXPECT_NE(refused.error().reason.find(c.reason), std::string::npos) << refused.error().Describe();
  }
  std::string eleven = kHeader;
  for (int r = 1; r <= 11; ++r) eleven += std::to_string(r) + " 1 41 1A\n";
  // Eleven lines are refused; the last one also carries rank 11, outside 1 to 10.
  EXPECT_FALSE(ReadHiscoreProofs(eleven, "p"));
}

// Across the cases, a proof follows its name and score when the entry moves down a row. It stays
// with its rank when the name there matches, even if the score changed. It is lost when another
// name holds that rank.
TEST(HiscoreProofsFile, EachProofFindsItsEntry) {
  const screens::HiscoreTable defaults = screens::DefaultHiscores();
  // Ann's 1200 was proved at rank 3 and Bob's 600 at rank 5.
  const std::vector<HiscoreProof> proofs = {{3, 1200, "Ann", "A"}, {5, 600, "Bob", "B"}};
  const auto table = [&](std::vector<std::pair<std::string, int32_t>> rows) {
    screens::HiscoreTable t = defaults;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      t[i].SetName(rows[i].first);
      t[i].SetScore(rows[i].second);
    }
    return t;
  };
  const struct {
    const char* what;
    screens::HiscoreTable table;
    std::vector<std::string> codes;  // the first rows' codes
  } cases[] = {
      {"as written",
       table({{"K", 2000}, {"T", 1500}, {"Ann", 1200}, {"P", 750}, {"Bob", 600}}),
       {"", "", "A", "", "B"}},
      {"moved down by an older build's entry",
       table({{"K", 2000}, {"Old", 1800}, {"T", 1500}, {"Ann", 1200}, {"P", 750}, {"Bob", 600}}),
       {"", "", "", "A", "", "B"}},
      {"a score changed in place",
       table({{"K", 2000}, {"T", 1500}, {"Ann", 9999}, {"P", 750}, {"Bob", 600}}),
       {"", "", "A", "", "B"}},
      {"another name in the rank of a lost proof",
       table({{"K", 2000}, {"T", 1500}, {"Cy", 1200}, {"P", 750}, {"Bob", 600}}),
       {"", "", "", "", "B"}},
      {"the default table", defaults, {"", "", "", "", ""}},
  };
  for (const auto& c : cases) {
    const screens::HiscoreProofCodes codes = MatchHiscoreProofs(c.table, proofs);
    // Only the first rows given in c.codes are compared; the remaining codes are not checked.
    EXPECT_EQ(std::vector<std::string>(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(c.codes.size())),
              c.codes)
        << c.what;
  }
}

TEST_F(HiscoreProofsTest, AScoreItsProofDoesNotReachIsNotVerified) {
  screens::HiscoresMode().Load();
  screens::HiscoreTable& table = screens::Hiscores();
  screens::InsertHiscore(table, 2, "Ann", 1800);
  screens::InsertHiscoreProof(screens::TableProofs(), 2, "P1800");
  screens::InsertHiscore(table, 4, "Bob", 1200);
  screens::InsertHiscoreProof(screens::TableProofs(), 4, "P1200");
  ASSERT_TRUE(screens::SaveHiscores());
  EXPECT_EQ(dir_.Read("inf/proofs.inf"), kHeader + "2 1800 416e6e P1800\n4 1200 426f62 P1200\n");
  screens::LoadHiscores();
  EXPECT_EQ(Scores()[1], "1800");
  EXPECT_EQ(Scores()[3], "1200");

  // Ann's score raised in the file, byte by byte: her proof still reaches 1800 only.
  std::string file = dir_.Read("inf/scores.inf");
  // This byte of Ann's stored score turns 1800 (0x708) into 0x740, which is 1856, above the 1800
  // her P1800 proves.
  file[40 + 36] = static_cast<char>(0x40);  // 1800 = 0x708 -> 0x740
  dir_.Write("inf/scores.inf", file);
  screens::LoadHiscores();
  EXPECT_EQ(Scores()[1], "not verified");
  EXPECT_EQ(Scores()[3], "1200");
  EXPECT_EQ(Scores()[0], "2000") << "an entry without a proof shows as it always did";

  // A proof that proves nothing at all.
  dir_.Write("inf/proofs.inf", kHeader + "4 1200 426f62 Q\n");
  screens::LoadHiscores();
  EXPECT_EQ(Scores()[3], "not verified");
  EXPECT_EQ(Scores()[1], "1856") << "without its proof, an old entry";

  // Clearing leaves no proof behind.
  screens::TableProofs() = {};
  screens::Hiscores() = screens::DefaultHiscores();
  ASSERT_TRUE(screens::SaveHiscores());
  // With the table reset and no codes left, the file is written as the header alone.
  EXPECT_EQ(dir_.Read("inf/proofs.inf"), kHeader);
}

TEST_F(HiscoreProofsTest, ADamagedProofFileLeavesTheTableAsItWas) {
  screens::HiscoresMode().Load();
  dir_.Write("inf/scores.inf", std::string(400, '\0'));
  // The second line repeats rank 1, so the whole proofs file is refused and no proof reaches the
  // table.
  dir_.Write("inf/proofs.inf", kHeader + "1 0 - Q\n1 0 - Q\n");
  screens::LoadHiscores();
  EXPECT_EQ(Scores()[0], "0");
  EXPECT_EQ(screens::TableProofs(), screens::HiscoreProofCodes{});
}

}  // namespace
