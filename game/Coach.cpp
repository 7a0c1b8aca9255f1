// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/Coach.h"

#include <memory>
#include <thread>

#include "core/Language.h"
#include "core/Timing.h"
#include "core/Ulog.h"
#include "game/EngineRace.h"
#include "game/HintWords.h"
#include "game/Recorder.h"
#include "game/TakeOver.h"

namespace game {
namespace {

struct CoachModule {
  std::unique_ptr<EngineRace> race;
  int64_t gameId = 0;   // the history's row of the raced game; 0 when it has none
  GameRecord ended{};   // the ended record the race is for
  RaceProgress seen;    // what the line shows of it
  bool stored = false;  // done and its score in the history (or there is none to store it in)
  int32_t doneAt = 0;   // when that was: the score's line comes first for a whole turn
  int32_t lastProgressAt = 0;
  std::string lastLine;  // the line CoachLine gave last
};
CoachModule g_coach;

// The same ended game: its board and counters (the rules store the generator's
// state after the end was reported, so that part differs).
bool SameEnd(const GameRecord& a, const GameRecord& b) {
  return a.Board == b.Board && a.Score == b.Score && a.MovesMade == b.MovesMade;
}

// Whether the race's line belongs to the game on the board.
bool RaceOfThisGame(const Game& player) {
  return g_coach.race && !player.GameActive && SameEnd(player.Record, g_coach.ended);
}

}  // namespace

void CoachGameEnded(const Game& player) {
  const std::optional<uint32_t> seed = RecordedSeed();
  if (!seed || RecordedKind() == GameKind::Practice) return;
  g_coach.race.reset();  // a race still running for an older game stops here
  g_coach.race = std::make_unique<EngineRace>(*seed);
  g_coach.gameId = RecordedGameId();
  g_coach.ended = player.Record;
  g_coach.seen = {};
  g_coach.stored = false;
  core::WriteLog("Engine race on the board of seed " + std::to_string(*seed));
}

bool CoachIdle(const ReplayViewer* replay, const Game& player, bool demoShown, CellPos hint) {
  const int32_t now = core::GetTimeMs();
  if (g_coach.race && !g_coach.seen.done && now - g_coach.lastProgressAt >= kRaceLineEveryMs) {
    g_coach.seen = g_coach.race->Progress();
    g_coach.lastProgressAt = now;
  }
  if (g_coach.race && g_coach.seen.done && !g_coach.stored) {
    g_coach.stored = true;
    g_coach.doneAt = now;
    // The row is begun at the first move: a game that ended on its first
    // move has one only now.
    if (g_coach.gameId == 0 && RaceOfThisGame(player)) g_coach.gameId = RecordedGameId();
    if (History* history = CurrentHistory(); history && g_coach.gameId != 0)
      (void)history->SetEngineScore(g_coach.gameId, g_coach.seen.score);
    core::WriteLog("Engine race: " + std::to_string(g_coach.seen.score) + " in " + std::to_string(g_coach.seen.moves) +
                   " moves");
  }
  const std::string before = g_coach.lastLine;
  return CoachLine(replay, player, demoShown, hint) != before;
}

std::string RaceLine() {
  if (!g_coach.race) return "";
  if (g_coach.seen.done) return core::WithNumber(_("The engine scored %d on this board"), g_coach.seen.score);
  return core::WithNumber(_("The engine is playing this board: move %d"), g_coach.seen.moves);
}

std::string CoachLine(const ReplayViewer* replay, const Game& player, bool demoShown, CellPos hint) {
  const int32_t now = core::GetTimeMs();
  std::string line;
  if (replay) {
    const std::string takeOver = TakeOverHint(*replay);
    line = !takeOver.empty() && (now / kCoachTurnMs) % 2 == 1 ? takeOver : ViewerLine(*replay);
  } else if (demoShown)
    line = _(kDemoTakeOverLine);
  else if (player.GameActive && hint != CellPos{})
    line = HintLine(player.Record, hint.column, hint.row);
  else if (RaceOfThisGame(player) && (!g_coach.stored || core::MsSince(g_coach.doneAt) / kCoachTurnMs % 2 == 0))
    line = RaceLine();
  g_coach.lastLine = line;
  return line;
}

void FinishRaceForTests() {
  if (!g_coach.race) return;
  while (!g_coach.race->Progress().done) std::this_thread::yield();
  g_coach.seen = g_coach.race->Progress();
}

void ResetCoach() { g_coach = CoachModule{}; }

}  // namespace game
