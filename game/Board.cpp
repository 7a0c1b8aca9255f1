// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/Board.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace game {
namespace {

// Indexed by tile kind, so entry k is the step that kind k moves by. Entry 0 is also what
// DirectionOf returns for any value outside 1 .. 8, which keeps every lookup inside the table.
constexpr std::array<Direction, kKinds + 1> kDirectionTable = {{
    {0, 0},    // empty
    {-1, 0},   // 1 left
    {1, 0},    // 2 right
    {0, -1},   // 3 up
    {0, 1},    // 4 down
    {-1, -1},  // 5 up-left
    {1, -1},   // 6 up-right
    {1, 1},    // 7 down-right
    {-1, 1},   // 8 down-left
}};

// NewGame redraws whole boards until one comes out with exactly this many tiles.
constexpr int kNewBoardTiles = 25;
// Points for each tile removed from the outer ring, on top of any match bonus.
constexpr int kRingPoints = 2;

// Counters are 32-bit and stop at their largest value: a game at the limit
// (a saved record can hold anything) plays on with the counter held there,
// never wrapping to a negative count that would read as "no moves made".
int32_t SaturatingAdd(int32_t value, uint32_t add) {
  // The sum is taken in 64 bits so it cannot overflow. For example, a value of INT32_MAX plus 1
  // gives 2^31, which is clamped back to INT32_MAX.
  const int64_t sum = static_cast<int64_t>(value) + add;
  return sum > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(sum);
}

bool IsKind(int value) { return value >= 1 && value <= kKinds; }

bool IsOnRing(int x, int y) { return x == 0 || y == 0 || x == kBoardCells - 1 || y == kBoardCells - 1; }

// The match bonus for n matched cells: 10 up to 2 cells, else 10 * 2^(n - 2),
// at most the largest score (only a hostile record matches that many at once).
uint32_t MatchBonus(int matched) {
  constexpr uint64_t kMaxScore = std::numeric_limits<int32_t>::max();
  // Worked values: 2 cells give 10, 3 give 20, 5 give 80, and 7 give 320. The cutoff at a shift of
  // 28 is needed because 10 << 28 already exceeds INT32_MAX, and a match of up to 64 cells would
  // otherwise shift a uint64 too far.
  if (matched <= 2) return 10;
  const int shift = matched - 2;
  return shift >= 28 ? static_cast<uint32_t>(kMaxScore)
                     : static_cast<uint32_t>(std::min(uint64_t{10} << shift, kMaxScore));
}

// One cell of a new board: Random(12) until the outcome is empty or a kind
// that neither points off the field nor equals an earlier neighbour.
int DrawNewBoardCell(const GameRecord& record, int x, int y, core::RandomGenerator& random) {
  // Random(12) gives 0 .. 11. Outcomes 8 .. 11 (4 in 12) leave the cell empty, so the loop ends
  // with probability 1.
  for (;;) {
    const int r = static_cast<int>(random.Next(12));
    if (r >= kKinds) return 0;
    const int kind = r + 1;
    const Direction d = DirectionOf(kind);
    // For example, kind 1 (left) is refused at x = 1, because its move would lead onto the ring.
    const bool offField = (x == kFirstInner && d.dx < 0) || (x == kLastInner && d.dx > 0) ||
                          (y == kFirstInner && d.dy < 0) || (y == kLastInner && d.dy > 0);
    // Only the left, up-left, up and up-right neighbours are compared, because the row-by-row fill
    // order means only those are drawn yet. Ring cells and cells not drawn yet hold 0, which never
    // equals a kind.
    const bool equalsNeighbour = kind == CellAt(record, x - 1, y) || kind == CellAt(record, x - 1, y - 1) ||
                                 kind == CellAt(record, x, y - 1) || kind == CellAt(record, x + 1, y - 1);
    if (!offField && !equalsNeighbour) return kind;
  }
}

// Fills the playing field once; returns how many tiles it stored.
int FillNewBoard(GameRecord& record, core::RandomGenerator& random) {
  // Clearing the board first matters because NewGame calls this again on the same record. Without
  // it, tiles left over from a refused board would feed the neighbour test and the count.
  record.Board.fill(0);
  int count = 0;
  // The loop runs y on the outside and x inside, which is the order DrawNewBoardCell's neighbour
  // test relies on.
  for (int y = kFirstInner; y <= kLastInner; ++y) {
    for (int x = kFirstInner; x <= kLastInner; ++x) {
      const int kind = DrawNewBoardCell(record, x, y, random);
      if (kind != 0) {
        SetCell(record, x, y, kind);
        ++count;
      }
    }
  }
  return count;
}

int DrawNextKind(core::RandomGenerator& random) {
  // One draw in five is limited to kinds 1 .. 4. Each straight kind therefore comes with chance
  // 0.2/4 + 0.8/8 = 0.15, and each diagonal kind with 0.1.
  if (random.Next(100) < 20) return static_cast<int>(random.Next(4)) + 1;
  return static_cast<int>(random.Next(8)) + 1;
}

bool HasEqualStraightNeighbour(const GameRecord& record, int x, int y, int kind) {
  // Only the four straight neighbours count. CellAt returns 0 off the board, so edge cells need no
  // special case.
  return CellAt(record, x - 1, y) == kind || CellAt(record, x + 1, y) == kind || CellAt(record, x, y - 1) == kind ||
         CellAt(record, x, y + 1) == kind;
}

// How welcome tile `kind` is in (x, y): 3 taken, 2 an immediate match,
// 1 pointing onto the ring or just emptied, 0 fine.
int ClassifyCell(const GameRecord& record, const CellFlags& marked, int kind, int x, int y) {
  if (CellAt(record, x, y) != 0) return 3;
  if (HasEqualStraightNeighbour(record, x, y, kind)) return 2;
  const Direction d = DirectionOf(kind);
  const int tx = x + d.dx;
  const int ty = y + d.dy;
  if (tx == 0 || tx == kBoardCells - 1 || ty == 0 || ty == kBoardCells - 1) return 1;
  // The marked cells are the ones emptied by the resolution that ran just before this placement.
  if (marked[x][y]) return 1;
  return 0;
}

// Finds a cell for one arriving tile and stores it; updates risk. Returns
// false, with nothing stored, once drawsLeft is spent.
bool PlaceOneTile(GameRecord& record, const CellFlags& marked, int kind, int& risk, core::RandomGenerator& random,
                  int64_t& drawsLeft) {
  for (;;) {
    // Each pass costs one draw from the shared budget, whether or not its cell is then taken.
    if (drawsLeft <= 0) return false;
    --drawsLeft;
    // Next(6) + 1 gives 1 .. 6, so only inner cells are ever drawn.
    const int x = static_cast<int>(random.Next(6)) + 1;
    const int y = static_cast<int>(random.Next(6)) + 1;
    const int cellClass = ClassifyCell(record, marked, kind, x, y);
    if (cellClass == 3) continue;
    if (cellClass == 2 && random.Next(100) != 0) continue;
    if (cellClass == 1 && random.Next(5) != 0) continue;
    SetCell(record, x, y, kind);
    // Risk depends on order. A class-1 tile followed by a class-2 tile gives 1 + 2 = 3. The
    // reverse order gives 2, because a class-1 tile only raises a risk that is still 0.
    if (cellClass == 2) {
      risk += 2;
    } else if (cellClass == 1 && risk == 0) {
      risk = 1;
    }
    return true;
  }
}

enum class Attempt { kKept, kRefused, kOutOfDraws };

// One attempt at placing the due tiles.
Attempt TryPlacement(GameRecord& record, const CellFlags& marked, core::RandomGenerator& random, int64_t& drawsLeft) {
  // Both numbers are drawn whatever is due: they only choose the order.
  const bool swapFirstAndThird = random.Next(2) == 0;
  if (swapFirstAndThird && record.TilesToPlace > 2) std::swap(record.NextTiles[0], record.NextTiles[2]);
  const bool swapFirstAndSecond = random.Next(3) == 0;
  if (swapFirstAndSecond && record.TilesToPlace > 1) std::swap(record.NextTiles[0], record.NextTiles[1]);

  int risk = 0;
  // TilesToPlace may have been lowered to the number of empty cells (0 or 1 included), and the cap
  // of 3 bounds the index into NextTiles.
  const int due = std::min<int32_t>(record.TilesToPlace, static_cast<int32_t>(record.NextTiles.size()));
  for (int i = 0; i < due; ++i) {
    if (!PlaceOneTile(record, marked, record.NextTiles[i], risk, random, drawsLeft)) return Attempt::kOutOfDraws;
  }

  // Acceptance chances: risk 1 is kept 1 time in 15, risk 2 one time in 600, and risk 6 (three
  // immediate matches) one time in 1800.
  if (risk == 0) return Attempt::kKept;
  if (risk == 1) return random.Next(15) == 0 ? Attempt::kKept : Attempt::kRefused;
  return random.Next(static_cast<uint32_t>(risk) * 300u) == 0 ? Attempt::kKept : Attempt::kRefused;
}

// The last resort once the sampling spent its draws: every due tile, in
// order, to the first free inner cell of the lowest class; no draws. The
// caller leaves at least as many free inner cells as tiles are due.
void PlaceWithoutChance(GameRecord& record, const CellFlags& marked) {
  const int due = std::min<int32_t>(record.TilesToPlace, static_cast<int32_t>(record.NextTiles.size()));
  for (int i = 0; i < due; ++i) {
    const int kind = record.NextTiles[i];
    // A cell is stored only when some cell rates below 3, i.e. is empty. Strict < keeps the first
    // cell of the best class in x-then-y order. A tile stored here counts as taken, and as a
    // neighbour, for the later tiles.
    int bestClass = 3;
    int bestX = 0;
    int bestY = 0;
    for (int x = kFirstInner; x <= kLastInner; ++x) {
      for (int y = kFirstInner; y <= kLastInner; ++y) {
        const int cellClass = ClassifyCell(record, marked, kind, x, y);
        if (cellClass < bestClass) {
          bestClass = cellClass;
          bestX = x;
          bestY = y;
        }
      }
    }
    if (bestClass < 3) SetCell(record, bestX, bestY, kind);
  }
}

void MarkChangedInnerCells(const GameRecord& before, const GameRecord& after, CellFlags& marked) {
  // Clearing first leaves every ring flag false. Placement only fills empty cells, so the changed
  // inner cells are exactly the new tiles.
  marked = {};
  for (int x = kFirstInner; x <= kLastInner; ++x) {
    for (int y = kFirstInner; y <= kLastInner; ++y) {
      marked[x][y] = CellAt(before, x, y) != CellAt(after, x, y);
    }
  }
}

// After a placement that leaves the game on: count the move, choose how many arrive next.
void AdvanceMove(GameRecord& record, core::RandomGenerator& random) {
  record.MovesMade = SaturatingAdd(record.MovesMade, 1);
  record.TilesToPlace = 2;
  if (record.MovesMade > 25) {
    // The extra draw happens only after move 25, so the draw sequence depends on MovesMade. At
    // move 26, r of 0 or 1 (2 in 80) brings 3 tiles. From move 104 on, every r qualifies.
    const int64_t r = random.Next(80);
    if (r <= static_cast<int64_t>(record.MovesMade) - 25) record.TilesToPlace = 3;
  }
  // The count is drawn before the new tiles, and that order is part of the fixed draw sequence.
  DrawNextTiles(record, random);
}

}  // namespace

Direction DirectionOf(int kind) { return IsKind(kind) ? kDirectionTable[kind] : kDirectionTable[0]; }

bool IsInnerCell(int x, int y) { return x >= kFirstInner && x <= kLastInner && y >= kFirstInner && y <= kLastInner; }

int CellAt(const GameRecord& record, int x, int y) {
  if (x < 0 || y < 0 || x >= kBoardCells || y >= kBoardCells) return 0;
  // x has a stride of 22, so the highest cell, (7, 7), is byte 161 of the 308.
  return record.Board[22 * x + y];
}

void SetCell(GameRecord& record, int x, int y, int kind) { record.Board[22 * x + y] = static_cast<uint8_t>(kind); }

int EmptyInnerCells(const GameRecord& record) {
  int empty = 0;
  for (int x = kFirstInner; x <= kLastInner; ++x) {
    // This counts the 36 inner cells.
    for (int y = kFirstInner; y <= kLastInner; ++y) empty += CellAt(record, x, y) == 0 ? 1 : 0;
  }
  return empty;
}

void NewGame(Game& game, core::RandomGenerator& random) {
  GameRecord& record = game.Record;
  // Each try clears the board and spends a varying number of draws. Only a board with exactly 25
  // tiles is kept.
  while (FillNewBoard(record, random) != kNewBoardTiles) {}
  record.MovesMade = 0;
  record.Score = 0;
  record.TilesCollected = 0;
  game.GameActive = true;
  record.TilesToPlace = 2;
  DrawNextTiles(record, random);
  // The state is stored after the next tiles are drawn, so the first PlaceNewTiles continues from
  // here.
  record.RandomState = random.State();
  // This lets Undo before the first move return to the starting board.
  game.UndoRecord = record;
}

void DrawNextTiles(GameRecord& record, core::RandomGenerator& random) {
  auto& next = record.NextTiles;
  do {
    // All three are redrawn, even when only two will arrive, until they are pairwise different.
    for (auto& kind : next) kind = DrawNextKind(random);
  } while (next[0] == next[1] || next[0] == next[2] || next[1] == next[2]);
}

bool CanMove(const Game& game, int x, int y) {
  return game.GameActive && IsInnerCell(x, y) && IsKind(CellAt(game.Record, x, y));
}

bool MakeMove(Game& game, int x, int y, core::RandomGenerator& random, BoardObserver& observer) {
  if (!CanMove(game, x, y)) return false;
  // The copy is taken before any change, so Undo also restores RandomState, and the same arrivals
  // come again.
  game.UndoRecord = game.Record;
  const int kind = CellAt(game.Record, x, y);
  const Direction d = DirectionOf(kind);
  const int tx = x + d.dx;
  const int ty = y + d.dy;
  observer.MoveStarting(game, x, y, tx, ty);
  // The target may be a ring cell. A tile moved there is removed by ResolveBoard and scores ring
  // points.
  SetCell(game.Record, x, y, CellAt(game.Record, tx, ty));
  SetCell(game.Record, tx, ty, kind);
  observer.TilesSwapped(game, x, y, tx, ty);
  ResolveBoard(game, observer);
  // The second resolution removes matches made by the new tiles. It runs only while the game goes
  // on and does not place again.
  if (!PlaceNewTiles(game, random, observer)) ResolveBoard(game, observer);
  return true;
}

bool MakeMove(Game& game, int x, int y, core::RandomGenerator& random) {
  BoardObserver quiet;
  return MakeMove(game, x, y, random, quiet);
}

int ResolveBoard(Game& game, BoardObserver& observer) {
  GameRecord& record = game.Record;
  CellFlags& marked = game.MarkedCells;
  marked = {};
  int matched = 0;
  // Every cell is marked before any is emptied, so a removal cannot hide a neighbour another cell
  // matches with. For example, three equal tiles in a row mark all three: sound 13 and a bonus of
  // 20.
  for (int x = 0; x < kBoardCells; ++x) {
    for (int y = 0; y < kBoardCells; ++y) {
      const int kind = CellAt(record, x, y);
      if (kind == 0) continue;
      if (HasEqualStraightNeighbour(record, x, y, kind)) {
        marked[x][y] = true;
        ++matched;
      }
      // A ring tile that also matches is counted in `matched` and also scores ring points.
      if (IsOnRing(x, y)) {
        marked[x][y] = true;
        record.Score = SaturatingAdd(record.Score, kRingPoints);
      }
    }
  }
  if (matched > 0) observer.PlaySound(std::min(kFirstMatchSound + matched - 1, kLastMatchSound));
  if (matched > 0) record.Score = SaturatingAdd(record.Score, MatchBonus(matched));
  for (int x = 0; x < kBoardCells; ++x) {
    for (int y = 0; y < kBoardCells; ++y) {
      if (!marked[x][y]) continue;
      SetCell(record, x, y, 0);
      // Every emptied cell counts, ring cells included.
      record.TilesCollected = SaturatingAdd(record.TilesCollected, 1);
    }
  }
  // This is called even when nothing was matched.
  observer.CellsRemoved(game, matched);
  return matched;
}

bool PlaceNewTiles(Game& game, core::RandomGenerator& random, BoardObserver& observer) {
  GameRecord& record = game.Record;
  // The saved count is put back after placing. This keeps TilesToPlace at 2 or 3, which
  // FindRecordFault requires, even after the game ends with fewer cells.
  const int32_t savedTilesToPlace = record.TilesToPlace;
  // Restarting from the record makes the placement depend only on the record, not on earlier use
  // of the generator.
  random.SetState(record.RandomState);
  const int empty = EmptyInnerCells(record);
  // For example, 1 empty cell with 2 due places one tile and ends the game. With 0 empty cells
  // nothing is placed, and the attempt is kept at risk 0.
  const bool ends = empty < record.TilesToPlace;
  if (ends) record.TilesToPlace = empty;

  const GameRecord snapshot = record;
  // The budget is shared by all attempts, so the limit holds for the whole placement.
  int64_t drawsLeft = game.PlacementDrawLimit;
  for (;;) {
    // Each attempt starts from the snapshot again, undoing both the tiles it stored and its swaps
    // of NextTiles.
    record = snapshot;
    const Attempt attempt = TryPlacement(record, game.MarkedCells, random, drawsLeft);
    if (attempt == Attempt::kKept) break;
    if (attempt == Attempt::kOutOfDraws) {
      record = snapshot;
      // Due tiles never outnumber the empty cells here, so every due tile finds a cell.
      PlaceWithoutChance(record, game.MarkedCells);
      break;
    }
  }

  observer.PlaySound(kSoundNewTiles);
  // The swaps only chose the placing order; the saved next tiles keep their drawn order.
  record.NextTiles = snapshot.NextTiles;
  record.TilesToPlace = savedTilesToPlace;
  // This must come after placing, because ClassifyCell read the removed cells from MarkedCells.
  MarkChangedInnerCells(snapshot, record, game.MarkedCells);
  observer.TilesPlaced(game);

  if (ends) {
    game.GameActive = false;
    observer.GameEnded(game);
  } else {
    // A move that ends the game is not counted and draws no new tiles.
    AdvanceMove(record, random);
  }
  // The state is stored after every draw, including AdvanceMove's, so the next placement continues
  // the sequence.
  record.RandomState = random.State();
  return ends;
}

bool Undo(Game& game) {
  if (!game.GameActive) return false;
  // There is one level only: a second Undo restores the same record. MarkedCells is left as it
  // was.
  game.Record = game.UndoRecord;
  return true;
}

std::array<uint8_t, kGameRecordSize> RecordBytes(const GameRecord& record) {
  std::array<uint8_t, kGameRecordSize> bytes;
  // The raw copy relies on the layout pinned down by the header's static_asserts.
  std::memcpy(bytes.data(), &record, bytes.size());
  return bytes;
}

namespace {

// The first value of a record that cannot be played: its byte and what is wrong.
struct RecordFault {
  // Byte position in the 340-byte record, e.g. cell (2, 3) is byte 47 of Board.
  size_t offset;
  std::string reason;
};

std::optional<RecordFault> FindRecordFault(const GameRecord& record) {
  for (int x = 0; x < kBoardCells; ++x) {
    for (int y = 0; y < kBoardCells; ++y) {
      const int kind = CellAt(record, x, y);
      // Cells are uint8_t, so only values above 8 can be wrong. Only the 64 cells that CellAt
      // reads are checked.
      if (kind > kKinds) {
        return RecordFault{offsetof(GameRecord, Board) + static_cast<size_t>(22 * x + y),
                           "cell (" + std::to_string(x) + ", " + std::to_string(y) + ") holds " + std::to_string(kind) +
                               ", not a tile kind 0 to 8"};
      }
    }
  }
  // This must be checked before the loop below, which uses TilesToPlace as its bound on the
  // 3-entry NextTiles.
  if (record.TilesToPlace != 2 && record.TilesToPlace != 3) {
    return RecordFault{offsetof(GameRecord, TilesToPlace),
                       "TilesToPlace is " + std::to_string(record.TilesToPlace) + ", not 2 or 3"};
  }
  for (int i = 0; i < record.TilesToPlace; ++i) {
    if (!IsKind(record.NextTiles[i])) {
      // Each entry is 4 bytes from byte 328, e.g. NextTiles[1] is byte 332. The message counts
      // from 1.
      return RecordFault{offsetof(GameRecord, NextTiles) + sizeof(int32_t) * static_cast<size_t>(i),
                         "NextTiles[" + std::to_string(i + 1) + "] is " + std::to_string(record.NextTiles[i]) +
                             ", not a tile kind 1 to 8"};
    }
  }
  return std::nullopt;
}

}  // namespace

core::ReadResult<GameRecord> ReadSavedGame(std::span<const uint8_t> bytes, std::string_view file) {
  // The size is checked first, so the memcpy below reads exactly the record's 340 bytes.
  if (bytes.size() != kGameRecordSize) {
    return core::ReadError::InFile(std::string(file),
                                   "a saved game is 340 bytes, this one has " + std::to_string(bytes.size()));
  }
  GameRecord record;
  std::memcpy(&record, bytes.data(), sizeof record);
  if (auto fault = FindRecordFault(record))
    return core::ReadError::AtByte(std::string(file), fault->offset, fault->reason);
  return record;
}

bool IsLoadableRecord(const GameRecord& record, std::string* why) {
  auto fault = FindRecordFault(record);
  // On success, *why is left untouched.
  if (fault && why != nullptr) *why = std::move(fault->reason);
  return !fault;
}

}  // namespace game
