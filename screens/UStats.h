// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics dialog: the player's games in numbers, two charts and lists.
//
// The dialog (modes\Stats) shows what the game hands it in StatsData, a
// plain record (the history itself is the game's): games played, best, mean
// and median score, tiles collected, the longest game, hiscore entries; the
// daily board's results (today's best, days played, the streak); a chart of
// the last 50 scores with the running best as a line over the bars; a
// histogram of all scores; a list of the recent or the best games (date,
// board code, score, moves, "A" for an assisted game, "D" for a daily board),
// where a game whose moves do not replay to its score shows "not verified"
// instead of a score; and, under the list, the game in play (kept out of every
// figure above, its score still growing) and what the last copy of a code did,
// or else the engine's score on the chosen game's board when its race ran.
//
// A row of the list is chosen with Up and Down or a click. Its game can be
// watched (button 2, W or Enter), its board played again (button 3, P) or it
// can be exported as a replay file (button 4, E); the dialog then closes and
// the caller reads Choice and ChosenGame. C copies its board code to the
// desktop's clipboard and says so under the list. Button 1 (Tab) switches
// between the recent and the best games; button 5 (Escape) closes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "screens/KeyTable.h"
#include "screens/UWindowedMode.h"

namespace screens {

// The main screen's key for the dialog.
inline constexpr int kStatsKey = platform::kVkF1 + 5;  // F6
// Rows the list shows.
inline constexpr int kStatsListRows = 7;

// One game of a list.
struct StatsGame {
  int64_t id = 0;
  std::string date;  // "2026-12-17 13:05"
  std::string code;  // "0K7M-3QPF"; "" for a game begun from a saved game
  int32_t score = 0;
  int32_t moves = 0;
  bool assisted = false;
  bool daily = false;
  // What the engine scored on the game's board, when its race ran.
  std::optional<int32_t> engineScore;
  // Its moves do not replay to its score: "not verified" stands for the score.
  bool unverified = false;
  bool operator==(const StatsGame&) const = default;
};

// The game on the board, shown apart from the figures.
struct StatsInPlay {
  int32_t moves = 0;
  int32_t score = 0;
  bool operator==(const StatsInPlay&) const = default;
};

// What the dialog shows.
struct StatsData {
  int64_t gamesPlayed = 0;
  int32_t best = 0;
  double mean = 0, median = 0;
  int64_t tilesCollected = 0;
  int32_t longestGame = 0;
  int64_t hiscoreEntries = 0;
  std::vector<int32_t> lastScores;   // oldest first, at most 50
  std::vector<int32_t> runningBest;  // beside lastScores
  std::vector<int64_t> histogram;    // games per bin
  int32_t binWidth = 1;              // scores per bin
  std::vector<StatsGame> recent, bestGames;
  bool playedToday = false;
  int32_t todayBest = 0;
  int daysPlayed = 0, streak = 0;
  std::optional<StatsInPlay> inPlay;  // none when no game with a move is on the board
  std::string problem;                // what is wrong with the history; "" when nothing
};

// The line under the list for the game in play: "In play: 12 moves, 340".
[[nodiscard]] std::string InPlayLine(const StatsInPlay& game);

// A chart's bars and line, in screen pixels.
struct ChartRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ChartRect&) const = default;
};
struct ChartPoint {
  int x = 0, y = 0;
  bool operator==(const ChartPoint&) const = default;
};
// Bars for values inside area, left to right, each as wide as area.w / slots
// allows (one pixel apart), as high as its value against the largest of
// values and scaleMax; a bar of a positive value is at least one pixel high.
// Values below 0 count as 0. Nothing when there are no slots.
[[nodiscard]] std::vector<ChartRect> ChartBars(const std::vector<int64_t>& values, int64_t scaleMax, int slots,
                                               ChartRect area);
// The running best as a line: one point at the top centre of each slot's bar height.
[[nodiscard]] std::vector<ChartPoint> ChartLine(const std::vector<int64_t>& values, int64_t scaleMax, int slots,
                                                ChartRect area);

enum class StatsChoice { kNone, kWatch, kPlayBoard, kExport };

class tStatsMode : public tWindowedMode {
 public:
  tStatsMode();

  void Load() override;
  void ComposeScene() override;
  void KeyPress(int key, int character) override;
  void MouseDown(int button, int x, int y) override;
  void Command(int n) override;

  // The data to show from now on; the choice is reset and the first row chosen.
  void Show(StatsData data);
  [[nodiscard]] const StatsData& Data() const { return data_; }
  // The games the list shows: the recent or the best.
  [[nodiscard]] const std::vector<StatsGame>& Listed() const;
  [[nodiscard]] bool ShowingBest() const { return showBest_; }
  // The chosen row, 0 .. rows - 1; -1 when the list is empty.
  [[nodiscard]] int ChosenRow() const { return chosen_; }
  // Copies the chosen game's board code to the clipboard (key C); the line
  // under the list says what came of it until another row is chosen.
  void CopyChosenCode();
  [[nodiscard]] const std::string& CopyStatus() const { return copyStatus_; }

  // The texts as drawn (numbers, headings, rows).
  [[nodiscard]] std::vector<DialogText> Texts() const;
  // Where the two charts go on the screen.
  [[nodiscard]] ChartRect ScoresChartArea() const;
  [[nodiscard]] ChartRect HistogramArea() const;
  // The list row at screen point (x, y), or -1.
  [[nodiscard]] int RowAt(int x, int y) const;

  StatsChoice Choice = StatsChoice::kNone;
  int64_t ChosenGame = 0;

 private:
  void Choose(StatsChoice choice);
  void ChooseRow(int row);
  void DrawCharts() const;

  StatsData data_;
  bool showBest_ = false;
  int chosen_ = -1;
  std::string copyStatus_;  // already translated; "" when nothing was copied
};

// Module set-up: creates the statistics mode.
void CreateStatsMode();
[[nodiscard]] tStatsMode& StatsMode();
// Drops the mode (a test starts without one; the next use makes it again).
void ResetStatsMode();

}  // namespace screens
