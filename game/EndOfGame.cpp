// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/EndOfGame.h"

#include "core/Language.h"
#include "core/Ulog.h"
#include "game/ChallengeCode.h"
#include "game/GameLog.h"
#include "game/Recorder.h"
#include "screens/HiscoreProofs.h"
#include "screens/UHiscores.h"
#include "screens/UMessage.h"
#include "screens/UModes.h"
#include "screens/UNewName.h"

namespace game {

// The history replays up to the record before the last move. The last move is then found by trying
// each inner cell from that record, and it is appended to the steps.
std::string ProofOfEndedGame(const Game& game) {
  History* history = CurrentHistory();
  if (!history || RecordedGameId() == 0) return {};
  std::optional<Replay> replay = history->LoadReplay(RecordedGameId());
  // A replay that loaded with a notice gives no proof.
  if (!replay || !replay->notice.empty()) return {};
  // The history ends at the record before the last move: the undo copy.
  replay->score = game.UndoRecord.Score;
  const ReplayOutcome before = PlayReplay(*replay);
  // The history must replay soundly and end exactly at the undo copy, or no last move could be
  // matched.
  if (!before.sound || !SameRecord(before.states.back(), game.UndoRecord)) return {};
  // The last move is the one cell whose move gives the record on the board.
  for (int y = kFirstInner; y <= kLastInner; ++y) {
    for (int x = kFirstInner; x <= kLastInner; ++x) {
      Game trial;
      trial.Record = game.UndoRecord;
      trial.UndoRecord = game.UndoRecord;
      trial.GameActive = true;
      // Each trial restores the generator from the undo copy's state, so every candidate cell
      // draws the tiles the real last move drew.
      core::RandomGenerator random(game.UndoRecord.RandomState);
      // Cells are tried row by row, column by column within a row, and the first whose move gives
      // the board's record is taken as the last move.
      if (!MakeMove(trial, x, y, random) || !SameRecord(trial.Record, game.Record)) continue;
      replay->moves.push_back({x, y, false});
      replay->score = game.Record.Score;
      return ChallengeCodeOf(*replay);
    }
  }
  return {};
}

std::optional<int32_t> ScoreProvedBy(std::string_view code) {
  // Reads with the default placement draw limit; any refusal gives no score.
  const core::ReadResult<Replay> read = ReadChallengeCode(code);
  if (!read) return std::nullopt;
  return read->score;
}

void RunEndOfGame(const Game& game, bool practice) {
  const int32_t score = game.Record.Score;
  screens::HiscoreTable& table = screens::Hiscores();
  // Place 0 sends every practice game to the GAME OVER box.
  const int32_t place = practice ? 0 : screens::PlaceForScore(table, score);
  if (place == 0) {
    // TRANSLATORS: the English text says "scores" for every number, 1 too.
    const char* format = NP_("You have got %d scores", "You have got %d scores", score);
    screens::ShowMessage(_("GAME OVER"), core::WithNumber(format, score), practice ? _(kPracticeNotInHiscores) : "");
    return;
  }
  screens::HiscorePlace() = place;
  screens::tnewnamemode& entry = screens::NewNameMode();
  entry.Score = score;
  screens::ShowModal(entry);
  // The proof is made after the name is typed. An empty proof is still stored with the new row.
  const std::string proof = ProofOfEndedGame(game);
  if (proof.empty()) core::WriteLog("Hiscores: the new entry has no proof (no board code or no whole history)");
  screens::InsertHiscore(table, place, entry.TypedName(), score);
  screens::InsertHiscoreProof(screens::TableProofs(), place, proof);
  (void)screens::SaveHiscores();
  screens::ShowModal(screens::HiscoresMode());
}

}  // namespace game
