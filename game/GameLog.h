// SPDX-License-Identifier: GPL-3.0-or-later
// One account of a game's operations: its start, every move and undo that
// changed the game, and the record after each.
//
// The recorder keeps the player's game in one GameLog and writes to the
// history exactly what the log took, so a stored game replays by
// construction to what was played. The log decides what is a step: an undo
// that leaves the record as it was (right after a saved game was taken up,
// or a second undo in a row) is none. At a game's end the history's replay
// of the row is compared with the log, state by state (FirstDifference).
//
// A game taken up again continues its log when the history's replay of it
// reaches the saved record; otherwise the log starts from the saved record
// and knows the history's earlier steps only by their number (Offset). Pure:
// records in, records out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/Board.h"
#include "game/ReplayFile.h"

namespace game {

class GameLog {
 public:
  // A new game from start (seed: its board code's, when it has one).
  void Begin(const GameRecord& start, std::optional<uint32_t> seed);
  // A game taken up again: its stored replay continues when it ends on
  // saved, else the log starts at saved after `storedSteps` earlier steps.
  void Resume(const GameRecord& saved, const std::optional<Replay>& stored);
  // A move was made; after is the record it left.
  void Move(int x, int y, const GameRecord& after);
  // An undo was made; false (and nothing kept) when it changed nothing.
  bool Undo(const GameRecord& after);

  [[nodiscard]] const GameRecord& Start() const { return states_.front(); }
  [[nodiscard]] const GameRecord& Last() const { return states_.back(); }
  [[nodiscard]] const std::optional<uint32_t>& Seed() const { return seed_; }
  [[nodiscard]] const std::vector<ReplayMove>& Steps() const { return steps_; }
  // States()[0] is the start, States()[i] the record after step i.
  [[nodiscard]] const std::vector<GameRecord>& States() const { return states_; }
  // Stored steps before this log's start that it does not know (0 for a
  // game logged from its beginning).
  [[nodiscard]] size_t Offset() const { return offset_; }
  // The log as a replay (its score the last record's); complete only when Offset is 0.
  [[nodiscard]] Replay AsReplay() const;

 private:
  std::optional<uint32_t> seed_;
  std::vector<ReplayMove> steps_;
  std::vector<GameRecord> states_ = std::vector<GameRecord>(1);
  size_t offset_ = 0;
};

// Where a replay of the stored game leaves the log: the first state (a
// step number of the stored game, 0 = its start) whose 340 bytes differ, or
// where one side ends before the other; nullopt when every state agrees.
[[nodiscard]] std::optional<size_t> FirstDifference(const GameLog& log, const ReplayOutcome& replayed);

// Two records byte for byte.
[[nodiscard]] bool SameRecord(const GameRecord& a, const GameRecord& b);

}  // namespace game
