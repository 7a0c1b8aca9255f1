// SPDX-License-Identifier: GPL-3.0-or-later
// The engine: ranks the moves of a position the way a strong player would.
//
// It sees only what the player sees (`VisiblePosition`): the board, the next
// tiles shown in the preview and how many of them arrive. It never reads the
// game's generator state, the move count or the tiles not yet shown, so where
// the new tiles land is unknown to it; it estimates each move by its own
// sampling of placements. Its random source is seeded from the visible
// position alone (plus an optional salt), so the same position always gets the
// same answer, whatever the generator state of the record it came from.
//
// How a move is valued, in points:
//   - the score the move makes now (matches, tiles pushed onto the ring);
//   - for each sampled arrival of the next tiles, the best follow-up move:
//     its score, then what its board promises (room left, the best match
//     one move away, how many moves make a match);
//   - a board with no room for the arriving tiles is worth a large loss.
// The samples are shared between moves (sample i draws the same numbers for
// every move) so that moves are compared on the same luck. The budget is
// work, not time: every move first gets a few samples, then the better half
// gets more, round after round, until the budget's evaluations are spent.
// One millisecond of budget buys a fixed number of evaluations, measured on
// the reference machine, so the answer never depends on how busy the machine is.
//
// Then the best three of that ranking are played on by rollouts: ten moves
// each, the tiles drawn as the rules draw them, every move picked by a softmax
// over the one-move value above; a lost game costs heavily. Rollout r draws the
// same numbers for each of the three. The rollouts get the other half of the
// budget, and at budget 0 (one sample a move) a fixed share that keeps the
// answer in a few milliseconds. On a roomy board (20 or more empty cells after
// the best move) there is nothing to survive and the rollouts are skipped.
// On a seed bank at budget 0 (zorvex-sim --bank, bench/bank) the rollouts cut
// the games lost per 1,000 moves to about a quarter, for some 6 times the work.
//
// Also here: the two baseline players the engine is measured against
// (random and greedy).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/Board.h"

namespace game {

// What the player sees of a game.
struct VisiblePosition {
  // Cell (x, y) of the 8 x 8 board is cells[8 * x + y]; 0 empty, 1 .. 8 a kind.
  std::array<uint8_t, kBoardCells * kBoardCells> cells{};
  // The preview: the first `arriving` kinds; the others are 0 (not shown).
  std::array<uint8_t, 3> nextTiles{};
  // How many tiles arrive after the next move: 2 or 3.
  int arriving = 2;

  [[nodiscard]] int At(int x, int y) const { return cells[static_cast<size_t>(kBoardCells * x + y)]; }
  bool operator==(const VisiblePosition&) const = default;
};

// The visible part of a record; nothing else of it reaches the engine.
[[nodiscard]] VisiblePosition SeenByPlayer(const GameRecord& record);

// One legal move with what the engine thinks of it.
struct EngineMove {
  int x = 0;  // the inner cell of the tile to move, 1 .. 6; 0 = no move
  int y = 0;
  double value = 0;        // expected points from here; higher is better
  int immediateScore = 0;  // points the move scores before new tiles arrive
  bool operator==(const EngineMove&) const = default;
};

// How much the engine may think; 40 ms take about 40 ms on the reference machine.
inline constexpr int kDefaultBudgetMs = 40;

struct EngineOptions {
  int budgetMs = kDefaultBudgetMs;  // 0 or less: one sample per move
  uint64_t salt = 0;                // mixed into the seed; other salts give other samples
};

// Every legal move (an inner cell holding a tile), best first; ties keep
// column-then-row order. Empty when no tile can be moved.
[[nodiscard]] std::vector<EngineMove> RankMoves(const VisiblePosition& position, const EngineOptions& options = {});
// The first of RankMoves, or x = y = 0 when there is none.
[[nodiscard]] EngineMove BestMove(const VisiblePosition& position, const EngineOptions& options = {});

// The seed of the engine's random source for a position: a hash of the
// visible position only.
[[nodiscard]] uint64_t PositionSeed(const VisiblePosition& position);

// Points the move of the tile in (x, y) scores by its swap and resolution,
// before new tiles arrive; 0 for an empty or outer cell.
[[nodiscard]] int ImmediateScore(const VisiblePosition& position, int x, int y);

// Baselines. The random player takes any legal move; the greedy player takes
// the move with the best immediate score (ties broken at random). Both draw
// from a source seeded by the position and the salt.
[[nodiscard]] EngineMove RandomPlayerMove(const VisiblePosition& position, uint64_t salt);
[[nodiscard]] EngineMove GreedyPlayerMove(const VisiblePosition& position, uint64_t salt);

}  // namespace game
