// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics dialog: its charts' geometry, its numbers, the game in play
// apart, choosing a game from its lists with keys and clicks, copying its
// board code; and the data the game fills it with from a history.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/BoardCode.h"
#include "game/History.h"
#include "game/PlayRequests.h"
#include "screens/UStats.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/history/HistoryTestSupport.h"

namespace {

using screens::ChartRect;

// ChartBars splits the area into equal slots, leaves a one-pixel gap in each, and stands bars on
// the base at y + h. In the first case four slots of 25 give bars 24 wide at x 100, 125 and 150.
// Values 10 and 5 against a largest value of 10 give heights 40 and 20, so y = 90 - h.
TEST(StatsCharts, BarsStandOnTheBaseScaledToTheLargestValue) {
  const ChartRect area{100, 50, 100, 40};  // base at y = 90
  struct Case {
    const char* what;
    std::vector<int64_t> values;
    int64_t scaleMax;
    int slots;
    std::vector<ChartRect> bars;
  };
  // When values are cut, the scale still uses the largest of all of them: 1 and 2 against 3 give
  // 40/3 = 13 and 80/3 = 26, truncated. A scale of 40 turns 10 into height 10. A value of 1
  // against 1000 still gets one pixel.
  const Case cases[] = {
      {"the largest fills the height", {10, 5, 0}, 0, 4, {{100, 50, 24, 40}, {125, 70, 24, 20}, {150, 90, 24, 0}}},
      {"a scale above the values", {10}, 40, 2, {{100, 80, 49, 10}}},
      {"a tiny value still shows", {1, 1000}, 0, 2, {{100, 89, 49, 1}, {150, 50, 49, 40}}},
      {"negative counts as nothing", {-5, 10}, 0, 2, {{100, 90, 49, 0}, {150, 50, 49, 40}}},
      {"all zero draws no height", {0, 0}, 0, 2, {{100, 90, 49, 0}, {150, 90, 49, 0}}},
      {"more values than slots are cut", {1, 2, 3}, 0, 2, {{100, 77, 49, 13}, {150, 64, 49, 26}}},
      {"no slots, no bars", {5}, 0, 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(screens::ChartBars(c.values, c.scaleMax, c.slots, area), c.bars) << c.what;
  // 50 bars fit a 404-pixel chart, every one inside it.
  const std::vector<int64_t> fifty(50, 7);
  const ChartRect wide{272, 84, 404, 96};
  for (const ChartRect& b : screens::ChartBars(fifty, 0, 50, wide)) {
    EXPECT_GE(b.x, wide.x);
    EXPECT_LE(b.x + b.w, wide.x + wide.w);
    EXPECT_GE(b.w, 1);
  }
  const auto line = screens::ChartLine({10, 20}, 0, 2, area);
  ASSERT_EQ(line.size(), 2u);
  // The second point sits in the middle of the second 49-wide slot, 150 + 24 = 174, and at the top
  // of the area because 20 is the largest value.
  EXPECT_EQ(line[1], (screens::ChartPoint{174, 50}));
}

// Fixed figures for the dialog: three recent rows, newest first with ids 31, 30 and 29, of which
// only 31 carries a race score. The best list holds rows 30 and 29.
screens::StatsData SampleData() {
  screens::StatsData d;
  d.gamesPlayed = 12;
  d.best = 940;
  d.mean = 312.25;
  d.median = 300;
  d.tilesCollected = 1234;
  d.longestGame = 88;
  d.hiscoreEntries = 3;
  d.lastScores = {100, 940, 20};
  d.runningBest = {100, 940, 940};
  d.histogram = {4, 6, 2};
  d.binWidth = 500;
  d.recent = {{31, "2026-12-17 10:00", "0K7M-3QPF", 20, 5, false, false, 15600},
              {30, "2026-12-16 09:00", "", 940, 80, true, false, std::nullopt},  // begun from a saved game: no code
              {29, "2026-12-15 08:00", "3T9H-HYTQ", 100, 12, false, true, std::nullopt}};
  d.bestGames = {{30, "2026-12-16 09:00", "", 940, 80, true, false, std::nullopt},
                 {29, "2026-12-15 08:00", "3T9H-HYTQ", 100, 12, false, true, std::nullopt}};
  d.playedToday = true;
  d.todayBest = 100;
  d.daysPlayed = 4;
  d.streak = 2;
  return d;
}

class StatsDialogTest : public screentest::ScreenFixture {
 protected:
  layers::PictureLoader StandInPictures() const override { return &dialogtest::DialogPicture; }
  void SetUp() override {
    ScreenFixture::SetUp();
    // Sets the fake step used by the screen fixture for these tests.
    screentest::FakeStep() = 20;
    dialogtest::WriteDialogFiles(dir_);
    dialogtest::ResetDialogs();
    screens::SwitchToMode(bottom_);
    // Dispatch is switched off before any test queues input.
    core::SetDispatch(false);
  }
  // A key goes in as a key-down message and, when a character is given, also as a char message.
  // Both are queued and only handled once the modal loop runs.
  void QueueKey(uint32_t vk, int character = -1) {
    Send(platform::kWmKeyDown, vk, 1);
    if (character >= 0) Send(platform::kWmChar, static_cast<uint32_t>(character), 1);
  }
  // Shows the dialog with the queued input, until it closes.
  screens::tStatsMode& Run(screens::StatsData data) {
    screens::tStatsMode& dialog = screens::StatsMode();
    dialog.Show(std::move(data));
    screens::ShowModal(dialog);
    return dialog;
  }
  static void Open(screens::tmode& m) { screentest::OpenWithoutPump(m); }
  // Texts come in drawing order, so the text after a label is its value. A missing label, or one
  // drawn last, gives "(no label)" so that a failed comparison shows what was looked for.
  static std::string TextAfter(const std::vector<screens::DialogText>& texts, const std::string& label) {
    for (size_t i = 0; i + 1 < texts.size(); ++i)
      if (texts[i].text == label) return texts[i + 1].text;
    return "(no " + label + ")";
  }

  testsupport::TempDir dir_;
  screentest::BottomMode bottom_{0x4208};
};

TEST_F(StatsDialogTest, ShowsTheNumbersTheGameHandsIt) {
  QueueKey(platform::kVkEscape, 27);
  screens::tStatsMode& dialog = Run(SampleData());
  const auto texts = dialog.Texts();
  const std::pair<const char*, const char*> expected[] = {
      {"Games played", "12"},    {"Best score", "940"},       {"Mean score", "312.2"},
      {"Median score", "300.0"}, {"Tiles collected", "1234"}, {"Most moves", "88"},
      {"Hiscore entries", "3"},  {"Days played", "4"},        {"Streak", "2 days"},
  };
  for (const auto& [label, value] : expected) EXPECT_EQ(TextAfter(texts, label), value) << label;
  EXPECT_EQ(dialog.Choice, screens::StatsChoice::kNone) << "Escape chooses nothing";
  // The histogram's range is three bins of 500, so it spans 0 to 3 * 500 - 1 = 1499.
  EXPECT_EQ(TextAfter(texts, "All scores"), "0 .. 1499");
  // Each row: its date, then its board code when it has one, then the score.
  EXPECT_EQ(TextAfter(texts, "2026-12-17 10:00"), "0K7M-3QPF");
  EXPECT_EQ(TextAfter(texts, "2026-12-16 09:00"), "940") << "a game without a code shows none";
  EXPECT_EQ(TextAfter(texts, "Recent games"), "Board code");
}

// The game on the board is shown apart, under the list, only while there is one.
TEST_F(StatsDialogTest, TheGameInPlayIsShownApartOnlyWhileThereIsOne) {
  screens::tStatsMode& dialog = screens::StatsMode();
  const auto inPlayLines = [&] {
    std::vector<std::string> lines;
    for (const auto& t : dialog.Texts())
      if (t.text.rfind("In play", 0) == 0) lines.push_back(t.text);
    return lines;
  };
  screens::StatsData d = SampleData();
  dialog.Show(d);
  EXPECT_TRUE(inPlayLines().empty()) << "no game in play, no line";
  d.inPlay = screens::StatsInPlay{12, 340};
  dialog.Show(d);
  EXPECT_EQ(inPlayLines(), std::vector<std::string>{"In play: 12 moves, 340"});
  d.inPlay = screens::StatsInPlay{1, 0};
  dialog.Show(d);
  // One move is written in the singular.
  EXPECT_EQ(inPlayLines(), std::vector<std::string>{"In play: 1 move, 0"});
}

// C copies the chosen game's code to the clipboard and the line under the
// list says so, until another game is chosen.
TEST_F(StatsDialogTest, CCopiesTheChosenGamesCodeAndSaysSo) {
  // The headless host stands for the clipboard: each case clears it and sets whether copying works
  // before pressing C.
  platform::HeadlessHost& host = *host_;
  struct Case {
    const char* what;
    std::vector<int> keys;  // before C
    bool clipboardWorks;
    std::string clipboard, status;
  };
  const int down = platform::kVkDown;
  const Case cases[] = {
      {"the newest game", {}, true, "0K7M-3QPF", "Board code 0K7M-3QPF copied."},
      {"a game without a code", {down}, true, "", "This game's board has no code."},
      {"the third game", {down, down}, true, "3T9H-HYTQ", "Board code 3T9H-HYTQ copied."},
      {"the best games' second", {platform::kVkTab, down}, true, "3T9H-HYTQ", "Board code 3T9H-HYTQ copied."},
      {"no clipboard", {}, false, "", "The code cannot be copied here."},
  };
  for (const Case& c : cases) {
    host.clipboard.clear();
    host.clipboardWorks = c.clipboardWorks;
    screens::tStatsMode& dialog = screens::StatsMode();
    // The dialog is shared between cases, so it is switched back to the recent games if the
    // previous case left the best list showing.
    if (dialog.ShowingBest()) dialog.Command(1);
    dialog.Show(SampleData());
    Open(dialog);
    for (const int key : c.keys) dialog.KeyPress(key, -1);
    dialog.KeyPress(screens::kCopyCodeKey, 'c');
    EXPECT_EQ(host.clipboard, c.clipboard) << c.what;
    EXPECT_EQ(dialog.CopyStatus(), c.status) << c.what;
    const auto texts = dialog.Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.text == c.status; }))
        << c.what << ": the line is drawn";
    EXPECT_EQ(screens::CurrentMode(), &dialog) << c.what << ": copying keeps the dialog open";
    // Moving up and then down again changes the chosen row, and that alone must clear the status
    // line.
    dialog.KeyPress(platform::kVkUp, -1);
    dialog.KeyPress(platform::kVkDown, -1);
    EXPECT_EQ(dialog.CopyStatus(), "") << c.what << ": another choice ends the line";
    dialog.Command(5);
  }
  host.clipboardWorks = true;
}

// The chosen game's race, under the list; a game without one shows none.
TEST_F(StatsDialogTest, TheChosenGamesRaceIsToldUnderTheList) {
  screens::tStatsMode& dialog = screens::StatsMode();
  if (dialog.ShowingBest()) dialog.Command(1);
  dialog.Show(SampleData());
  Open(dialog);
  auto raceLines = [&] {
    std::vector<std::string> lines;
    for (const screens::DialogText& t : dialog.Texts())
      if (t.text.rfind("The engine scored", 0) == 0) lines.push_back(t.text);
    return lines;
  };
  // Only the newest row has a race score, 15600, and it is chosen when the dialog opens.
  EXPECT_EQ(raceLines(), std::vector<std::string>{"The engine scored 15600 on this board"});
  dialog.KeyPress(platform::kVkDown, -1);
  EXPECT_TRUE(raceLines().empty()) << "the second game had no race";
}

TEST_F(StatsDialogTest, AGameWhoseMovesDoNotReachItsScoreIsNotVerified) {
  auto history = game::History::Open(game::History::kFileName);
  ASSERT_TRUE(history);
  // Plays a game from a fixed seed and keeps the record after each move, so RecordMove and
  // RecordUndo can store the same states the game went through.
  const historytest::PlayedGame played = historytest::PlayRandomGame(21, 10, 3);
  // The same game twice; the second ends on a score 100 above what its moves reach.
  for (const int32_t extra : {0, 100}) {
    const int64_t id = history->BeginGame(played.replay.start, played.replay.seed, game::GameKind::Normal, 1797508800);
    for (std::size_t i = 0; i < played.replay.moves.size(); ++i) {
      const game::ReplayMove& m = played.replay.moves[i];
      ASSERT_TRUE(m.undo ? history->RecordUndo(id, played.states[i])
                         : history->RecordMove(id, m.x, m.y, played.states[i]));
    }
    game::GameRecord last = played.states.back();
    last.Score += extra;
    // Both copies are ended as abandoned with the same times. The second ends on a score 100 above
    // what its moves reach, so CollectStats should mark it unverified.
    ASSERT_TRUE(history->EndGame(id, game::EndHow::Abandoned, last, 1797508900));
  }
  const screens::StatsData data = game::CollectStats(history.get(), 20261217);
  ASSERT_EQ(data.recent.size(), 2u);
  // The newest row comes first, and that is the copy with the raised score.
  EXPECT_TRUE(data.recent[0].unverified);
  EXPECT_FALSE(data.recent[1].unverified);
  QueueKey(platform::kVkEscape, 27);
  const auto texts = Run(data).Texts();
  // After the date (and the board code, when the game has one) comes the score's place.
  const std::string& before = data.recent[0].code.empty() ? data.recent[0].date : data.recent[0].code;
  EXPECT_EQ(TextAfter(texts, before), "not verified");
  std::size_t scores = 0;
  // Counts texts equal to the real score, which the first copy must still show.
  for (const auto& t : texts) scores += t.text == std::to_string(played.replay.score);
  EXPECT_GE(scores, 1u) << "the sound game shows its score";
}

TEST_F(StatsDialogTest, AGameIsChosenWithKeysOrAClickAndTheChoiceCloses) {
  struct Case {
    const char* what;
    std::vector<int> keys;  // virtual keys, handled one after the other
    int clickRow;           // clicked before the keys; -1 none
    screens::StatsChoice choice;
    int64_t game;
  };
  const int down = platform::kVkDown, up = platform::kVkUp;
  // Down stops at the last row and Up at the first, so both choices clamp instead of wrapping. Tab
  // starts the best list on its first row, game 30.
  const Case cases[] = {
      {"Enter watches the newest", {platform::kVkReturn}, -1, screens::StatsChoice::kWatch, 31},
      {"Down twice, W", {down, down, 'W'}, -1, screens::StatsChoice::kWatch, 29},
      {"Down past the end stays on the last", {down, down, down, 'P'}, -1, screens::StatsChoice::kPlayBoard, 29},
      {"Up at the top stays", {up, 'E'}, -1, screens::StatsChoice::kExport, 31},
      {"Tab lists the best, E exports", {platform::kVkTab, 'E'}, -1, screens::StatsChoice::kExport, 30},
      {"a click on the second row, then Enter", {platform::kVkReturn}, 1, screens::StatsChoice::kWatch, 30},
      {"a click below the list chooses nothing", {platform::kVkReturn}, 5, screens::StatsChoice::kWatch, 31},
  };
  for (const Case& c : cases) {
    screens::tStatsMode& dialog = screens::StatsMode();
    if (dialog.ShowingBest()) dialog.Command(1);  // each case starts on the recent games
    dialog.Show(SampleData());
    Open(dialog);
    if (c.clickRow >= 0) {
      // Rows are 18 pixels tall and start 326 pixels below the dialog's top. The extra 5 puts the
      // click inside a row. Row 5 lies below the three rows, so that click leaves row 0, game 31,
      // chosen.
      const int x = dialog.X + 100, y = dialog.Y + 326 + 18 * c.clickRow + 5;
      dialog.MouseDown(1, x, y);
      dialog.MouseUp(1, x, y);
    }
    for (const int key : c.keys) dialog.KeyPress(key, -1);
    EXPECT_EQ(dialog.Choice, c.choice) << c.what;
    EXPECT_EQ(dialog.ChosenGame, c.game) << c.what;
    // Any choice closes the dialog and returns to bottom_.
    EXPECT_EQ(screens::CurrentMode(), &bottom_) << c.what << ": the choice closes the dialog";
  }
}

TEST_F(StatsDialogTest, WithoutGamesNothingCanBeChosenAndAProblemIsShown) {
  screens::StatsData empty;
  empty.problem = "database or disk is full";
  // With no games, Return and W must choose nothing. Only Escape closes the dialog and lets Run
  // return.
  QueueKey(platform::kVkReturn, 13);
  QueueKey('W', 'w');
  QueueKey(platform::kVkEscape, 27);
  screens::tStatsMode& dialog = Run(empty);
  EXPECT_EQ(dialog.Choice, screens::StatsChoice::kNone);
  // With nothing in the list, no row is chosen and ChosenRow is -1.
  EXPECT_EQ(dialog.ChosenRow(), -1);
  const auto texts = dialog.Texts();
  bool problem = false, noGames = false;
  for (const auto& t : texts) {
    problem = problem || t.text == "database or disk is full";
    noGames = noGames || t.text.rfind("No games yet", 0) == 0;
  }
  EXPECT_TRUE(problem);
  EXPECT_TRUE(noGames);
  // SampleData's playedToday is left unset here, so today's best reads "not played".
  EXPECT_EQ(TextAfter(texts, "Today's best"), "not played");
}

// The data the game hands the dialog: the game in play apart from the
// figures, each row's board code.
TEST(StatsData, TheGameInPlayAndTheCodesComeFromTheHistory) {
  testsupport::TempDir dir;
  auto history = game::History::Open(game::History::kFileName);
  ASSERT_TRUE(history);
  const auto record = [](int32_t score, int32_t moves) {
    game::GameRecord r{};
    r.Score = score;
    r.MovesMade = moves;
    return r;
  };
  constexpr int64_t kNoon = 1797508800;  // 2026-12-17 12:00 UTC
  // The first game has seed 7 and is finished at score 50. It is the only game counted in the
  // figures.
  const int64_t done = history->BeginGame(record(0, 0), 7u, game::GameKind::Normal, kNoon);
  ASSERT_TRUE(history->RecordMove(done, 1, 1, record(50, 1)));
  ASSERT_TRUE(history->EndGame(done, game::EndHow::Finished, record(50, 1), kNoon + 60));
  EXPECT_FALSE(game::CollectStats(history.get(), 20261217).inPlay) << "nothing on the board";

  // The second game has no seed and is never ended, so CollectStats reports it as the game in
  // play, with its last record of 12 moves and 340 points.
  const int64_t playing = history->BeginGame(record(0, 0), std::nullopt, game::GameKind::Normal, kNoon + 120);
  ASSERT_TRUE(history->RecordMove(playing, 2, 2, record(340, 12)));
  const screens::StatsData d = game::CollectStats(history.get(), 20261217);
  ASSERT_TRUE(d.inPlay);
  EXPECT_EQ(*d.inPlay, (screens::StatsInPlay{12, 340}));
  EXPECT_EQ(d.gamesPlayed, 1) << "the game in play stays out of the figures";
  EXPECT_EQ(d.best, 50);
  // The recent list still holds both games, the one in play first. It has an empty code because it
  // began without a seed.
  ASSERT_EQ(d.recent.size(), 2u);
  EXPECT_EQ(d.recent[0].code, "") << "the game in play began without a code";
  EXPECT_EQ(d.recent[1].code, game::BoardCodeFromSeed(7u));
  // Without a history there is no game in play.
  EXPECT_FALSE(game::CollectStats(nullptr, 20261217).inPlay);
}

}  // namespace
