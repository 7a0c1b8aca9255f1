// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GameLog.h"

#include <cstring>

namespace game {

bool SameRecord(const GameRecord& a, const GameRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void GameLog::Begin(const GameRecord& start, std::optional<uint32_t> seed) {
  *this = GameLog{};
  seed_ = seed;
  states_.front() = start;
}

void GameLog::Resume(const GameRecord& saved, const std::optional<Replay>& stored) {
  *this = GameLog{};
  states_.front() = saved;
  if (!stored) return;
  const ReplayOutcome played = PlayReplay(*stored);
  if (played.fault.empty() && played.states.size() == stored->moves.size() + 1 &&
      SameRecord(played.states.back(), saved)) {
    seed_ = stored->seed;
    steps_ = stored->moves;
    states_ = played.states;
    return;
  }
  offset_ = stored->moves.size();  // the stored steps stay unknown; the log goes on from the saved record
}

void GameLog::Move(int x, int y, const GameRecord& after) {
  steps_.push_back({x, y, false});
  states_.push_back(after);
}

bool GameLog::Undo(const GameRecord& after) {
  // Stored, an undo that changed nothing would undo a real move on replay.
  if (SameRecord(after, Last())) return false;
  steps_.push_back({0, 0, true});
  states_.push_back(after);
  return true;
}

Replay GameLog::AsReplay() const {
  Replay replay;
  replay.seed = seed_;
  replay.start = Start();
  replay.moves = steps_;
  replay.score = Last().Score;
  return replay;
}

std::optional<size_t> FirstDifference(const GameLog& log, const ReplayOutcome& replayed) {
  const std::vector<GameRecord>& mine = log.States();
  const size_t offset = log.Offset();
  for (size_t i = 0; i < mine.size(); ++i) {
    const size_t step = offset + i;
    if (step >= replayed.states.size() || !SameRecord(mine[i], replayed.states[step])) return step;
  }
  if (offset + mine.size() != replayed.states.size()) return offset + mine.size();  // the stored game goes on
  return std::nullopt;
}

}  // namespace game
