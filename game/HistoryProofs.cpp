// SPDX-License-Identifier: GPL-3.0-or-later
// The history's proofs: every game replayed through the rules, its verdict
// kept beside it under a hash of what was replayed.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "core/Language.h"
#include "game/HistoryDb.h"

namespace game {
namespace {

// FNV-1a, 64 bits: the verdict's key, not a seal (the file is the player's).
class Fnv {
 public:
  void Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 0x100000001b3ull;
  }
  void Add(int64_t v) { Add(&v, sizeof v); }
  [[nodiscard]] uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

// One stored game as the scan reads it.
struct StoredGame {
  int64_t id = 0;
  Replay replay;
  int resumes = 0;
  std::optional<GameRecord> last;
  std::optional<int64_t> proofHash;
  std::optional<bool> proof;
};

uint64_t HashOf(const StoredGame& g) {
  Fnv h;
  h.Add(g.replay.seed ? int64_t{1} << 32 | *g.replay.seed : -1);
  h.Add(&g.replay.start, sizeof g.replay.start);
  h.Add(g.replay.score);
  h.Add(g.resumes);
  if (g.last) h.Add(&*g.last, sizeof *g.last);
  for (const ReplayMove& m : g.replay.moves) h.Add(int64_t{m.x} << 8 | m.y);
  return h.Value();
}

// Whether the steps play through the rules and reach the replay's score: what
// PlayReplay finds, without keeping every state, for thousands of games at a
// time. A move can be played again from the same record only after its undo,
// so only moves that were undone are kept, and a repeated one is not replayed
// (a hostile row of "move, undo" pairs costs each placement once).
bool ReachesScore(const Replay& replay) {
  if (!IsLoadableRecord(replay.start, nullptr)) return false;
  Game g;
  g.PlacementDrawLimit = kPlacementDrawLimit;
  g.Record = replay.start;
  g.UndoRecord = replay.start;
  g.GameActive = true;
  core::RandomGenerator random(replay.start.RandomState);
  struct Undone {
    GameRecord before;
    ReplayMove move;
    GameRecord after;
    bool active;
  };
  std::vector<Undone> undone;
  // By the record's counter, generator state and the cell: a few candidates, however many undos.
  const auto key = [](const GameRecord& r, const ReplayMove& m) {
    return static_cast<uint64_t>(r.RandomState) << 32 ^ static_cast<uint64_t>(static_cast<uint32_t>(r.MovesMade)) << 8 ^
           static_cast<uint64_t>(m.x * 8 + m.y);
  };
  std::unordered_multimap<uint64_t, std::size_t> undoneAt;
  bool afterUndo = false;
  bool moved = false;  // the last step was a move, from g.UndoRecord
  ReplayMove lastMove;
  for (const ReplayMove& m : replay.moves) {
    if (m.undo) {
      const GameRecord after = g.Record;
      const bool active = g.GameActive;
      if (!Undo(g)) return false;
      if (moved) {
        undoneAt.emplace(key(g.Record, lastMove), undone.size());
        undone.push_back({g.Record, lastMove, after, active});
      }
      moved = false;
      afterUndo = true;
      continue;
    }
    if (!IsInnerCell(m.x, m.y) || !g.GameActive || CellAt(g.Record, m.x, m.y) == 0) return false;
    const Undone* again = nullptr;
    if (afterUndo) {
      for (auto [it, end] = undoneAt.equal_range(key(g.Record, m)); it != end && !again; ++it) {
        const Undone& u = undone[it->second];
        if (u.move == m && std::memcmp(&u.before, &g.Record, sizeof g.Record) == 0) again = &u;
      }
    }
    if (again) {
      g.UndoRecord = g.Record;
      g.Record = again->after;
      g.GameActive = again->active;
    } else {
      (void)MakeMove(g, m.x, m.y, random);
    }
    moved = true;
    lastMove = m;
    afterUndo = false;
  }
  return g.Record.Score == replay.score;
}

// Whether the stored steps replay to the stored score, as LoadReplay gives them back.
bool Replays(StoredGame& g) {
  const int32_t stored = g.replay.score;
  if (g.last) MendStoredGame(g.replay, *g.last, g.resumes);
  if (!g.replay.notice.empty() || g.replay.score != stored) return false;
  return ReachesScore(g.replay);
}

}  // namespace

int64_t History::VerifyGames() {
  struct Update {
    int64_t id;
    uint64_t hash;
    bool sound;
  };
  std::vector<Update> updates;
  int64_t replayed = 0;
  {
    Statement games =
        Prepare("SELECT id, seed, start_record, score, resumes, last_record, proof_hash, proof FROM games ORDER BY id");
    Statement steps = Prepare("SELECT game, x, y FROM steps ORDER BY game, n");
    // The steps are read beside the games, both in id order.
    int stepRc = steps.Step();
    int rc;
    while ((rc = games.Step()) == SQLITE_ROW) {
      StoredGame g;
      g.id = games.Int(0);
      if (!games.IsNull(1)) g.replay.seed = static_cast<uint32_t>(games.Int(1));
      const std::optional<GameRecord> start = games.Record(2);
      g.replay.score = static_cast<int32_t>(games.Int(3));
      g.resumes = static_cast<int>(std::clamp<int64_t>(games.Int(4), 0, 1000));
      g.last = games.Record(5);
      if (!games.IsNull(6)) g.proofHash = games.Int(6);
      if (!games.IsNull(7)) g.proof = games.Int(7) != 0;
      while (stepRc == SQLITE_ROW && steps.Int(0) < g.id) stepRc = steps.Step();  // steps of no game
      for (; stepRc == SQLITE_ROW && steps.Int(0) == g.id; stepRc = steps.Step()) {
        if (g.replay.moves.size() == kReplayMaxMoves) continue;
        const auto x = static_cast<int>(std::clamp<int64_t>(steps.Int(1), -1, 99));
        const auto y = static_cast<int>(std::clamp<int64_t>(steps.Int(2), -1, 99));
        g.replay.moves.push_back({x, y, x == 0 && y == 0});
      }
      if (!start) {
        // No start to replay from: nothing can be proved.
        verdicts_[g.id] = {0, false};
        continue;
      }
      g.replay.start = *start;
      const uint64_t hash = HashOf(g);
      if (const auto known = verdicts_.find(g.id); known != verdicts_.end() && known->second.hash == hash) continue;
      if (g.proof && g.proofHash && static_cast<uint64_t>(*g.proofHash) == hash) {
        verdicts_[g.id] = {hash, *g.proof};
        continue;
      }
      const bool sound = Replays(g);
      ++replayed;
      verdicts_[g.id] = {hash, sound};
      updates.push_back({g.id, hash, sound});
    }
    if (rc != SQLITE_DONE || (stepRc != SQLITE_DONE && stepRc != SQLITE_ROW)) {
      Fail(_("the games cannot be checked"));
      return replayed;
    }
  }
  // Kept for the next time; a history that cannot be written has them for this run.
  if (updates.empty() || readOnly_ || !Begin()) return replayed;
  Statement update = Prepare("UPDATE games SET proof_hash = ?2, proof = ?3 WHERE id = ?1");
  for (const Update& u : updates) {
    update.Bind(1, u.id).Bind(2, static_cast<int64_t>(u.hash)).Bind(3, u.sound ? 1 : 0);
    if (update.Step() != SQLITE_DONE) {
      Fail(_("the checked games cannot be recorded"));
      Rollback();
      return replayed;
    }
    update.Reset();
  }
  (void)Commit();
  return replayed;
}

}  // namespace game
