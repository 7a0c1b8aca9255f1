// SPDX-License-Identifier: GPL-3.0-or-later
// Whole games: new boards, long random play, undo, and records from outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "tests/rules/BoardTestSupport.h"

namespace game::testing {
namespace {

// Every board byte that is not a cell stays 0.
bool PaddingIsZero(const GameRecord& record) {
  // Byte i belongs to column i / 22 and row i % 22, the same 22 * x + y offsets that the file
  // layout test checks. For example, byte 49 gives 49 / 22 = 2 and 49 % 22 = 5, the cell (2, 5).
  // Any byte whose row or column reaches kBoardCells is padding.
  for (std::size_t i = 0; i < record.Board.size(); ++i) {
    const bool isCell = i % 22 < kBoardCells && i / 22 < kBoardCells;
    if (!isCell && record.Board[i] != 0) return false;
  }
  return true;
}

// All three slots are checked, even when TilesToPlace is 2. So the three next kinds must be in 1
// to kKinds and pairwise different.
bool NextTilesAreValid(const GameRecord& record) {
  const auto& next = record.NextTiles;
  for (const int32_t kind : next) {
    if (kind < 1 || kind > kKinds) return false;
  }
  return next[0] != next[1] && next[0] != next[2] && next[1] != next[2];
}

// A resolved board: no tile on the ring and no two equal straight neighbours.
::testing::AssertionResult IsResolved(const GameRecord& record) {
  // The ring test comes before the neighbour reads, so the reads at x + 1 and y + 1 start only
  // from inner cells. Looking only right and down still sees each straight pair once.
  for (int x = 0; x < kBoardCells; ++x) {
    for (int y = 0; y < kBoardCells; ++y) {
      const int kind = CellAt(record, x, y);
      if (kind == 0) continue;
      if (!IsInnerCell(x, y)) return ::testing::AssertionFailure() << "ring tile\n" << BoardText(record);
      if (kind == CellAt(record, x + 1, y) || kind == CellAt(record, x, y + 1)) {
        return ::testing::AssertionFailure() << "unresolved match at " << x << "," << y << "\n" << BoardText(record);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(NewGame, KeepsItsPromisesOverManySeeds) {
  for (uint32_t i = 0; i < 3000; ++i) {
    // The multiply wraps in uint32_t, which spreads the 3000 seeds over the whole range instead of
    // using 0 to 2999.
    const uint32_t seed = i * 2654435761u + i;
    core::RandomGenerator random(seed);
    Game game;
    // The 0xAB fill also covers the padding bytes, so the later PaddingIsZero and empty-cell
    // checks prove that NewGame rewrites the whole array, not only the cells.
    game.Record.Board.fill(0xAB);  // leftovers of an earlier game must go
    game.Record.Score = 999;
    NewGame(game, random);
    const GameRecord& r = game.Record;
    // Every failing assertion below then reports the seed and the board that led to it.
    SCOPED_TRACE(::testing::Message() << "seed " << seed << "\n" << BoardText(r));

    int tiles = 0;
    for (int x = 0; x < kBoardCells; ++x) {
      for (int y = 0; y < kBoardCells; ++y) {
        const int kind = CellAt(r, x, y);
        if (kind == 0) continue;
        ++tiles;
        // Each starting tile is inner, a known kind, and points at an inner cell, so no tile can
        // be pushed onto the ring by its first move.
        ASSERT_TRUE(IsInnerCell(x, y));
        ASSERT_LE(kind, kKinds);
        const Direction d = DirectionOf(kind);
        ASSERT_TRUE(IsInnerCell(x + d.dx, y + d.dy)) << "points off the field at " << x << "," << y;
        // This checks all eight neighbours, diagonals included, which is stricter than the
        // straight-neighbour rule that resolution uses.
        for (int ny = y - 1; ny <= y + 1; ++ny) {
          for (int nx = x - 1; nx <= x + 1; ++nx) {
            if (nx != x || ny != y) {
              ASSERT_NE(CellAt(r, nx, ny), kind) << "equal neighbour at " << x << "," << y;
            }
          }
        }
      }
    }
    // 25 tiles and 11 empty cells add up to the 36 inner cells.
    ASSERT_EQ(tiles, 25);
    ASSERT_EQ(EmptyInnerCells(r), 11);
    ASSERT_TRUE(PaddingIsZero(r));
    ASSERT_EQ(r.MovesMade, 0);
    ASSERT_EQ(r.Score, 0);
    ASSERT_EQ(r.TilesCollected, 0);
    ASSERT_EQ(r.TilesToPlace, 2);
    ASSERT_TRUE(NextTilesAreValid(r));
    // The record carries the generator's state as it stands after the new game.
    ASSERT_EQ(r.RandomState, random.State());
    // The undo copy equals the fresh record, so an undo right after a new game changes nothing.
    ASSERT_TRUE(SameRecord(game.UndoRecord, r));
    ASSERT_TRUE(game.GameActive);
  }
}

TEST(NewGame, SameGeneratorStateSameGame) {
  core::RandomGenerator a(31337);
  core::RandomGenerator b(31337);
  Game first;
  Game second;
  NewGame(first, a);
  NewGame(second, b);
  EXPECT_TRUE(SameRecord(first.Record, second.Record));
  // The generator goes on from where the last game left it.
  Game third;
  // Generator a continues its stream instead of restarting, so the third game differs from the
  // first.
  NewGame(third, a);
  EXPECT_FALSE(SameRecord(first.Record, third.Record));
}

struct PlayStats {
  int games = 0;
  int ended = 0;
  long long moves = 0;
  // Counts moves on which undo and the replayed move were compared.
  int undoChecks = 0;
  int longest = 0;       // most moves made in one game
  // 26 is the move count from which three arriving tiles can be due.
  int pastThreeDue = 0;  // games that went past 26 moves
};

// Mostly the move that matches the most cells right away (games last long
// enough to reach three arrivals per move), sometimes any move.
std::pair<int, int> ChooseMove(const Game& game, const std::vector<std::pair<int, int>>& movable,
                               core::RandomGenerator& player) {
  // One draw picks a random candidate on every call, so the player stream advances the same way
  // whichever branch is taken.
  const auto any = movable[player.Next(static_cast<uint32_t>(movable.size()))];
  // When Next(4) gives 0, the random candidate is played without weighing the others.
  if (player.Next(4) == 0) return any;
  // If no move matches anything, bestMatched stays 0 and the random candidate is kept. A strict >
  // keeps the first of several equal best moves.
  std::pair<int, int> best = any;
  int bestMatched = 0;
  BoardObserver quiet;
  for (const auto& [x, y] : movable) {
    // Each trial works on a copy, so the weighing never touches the real game.
    Game trial = game;
    const int kind = CellAt(trial.Record, x, y);
    const Direction d = DirectionOf(kind);
    // This swaps the tile with its target by hand, the same exchange MakeMove makes, then counts
    // what the first resolution removes.
    SetCell(trial.Record, x, y, CellAt(trial.Record, x + d.dx, y + d.dy));
    SetCell(trial.Record, x + d.dx, y + d.dy, kind);
    const int matched = ResolveBoard(trial, quiet);
    if (matched > bestMatched) {
      bestMatched = matched;
      best = {x, y};
    }
  }
  return best;
}

// Moves a tile; on some moves also checks that undo and the same move
// again give the very same arrivals.
void PlayOneMove(Game& game, core::RandomGenerator& random, core::RandomGenerator& player, PlayStats& stats) {
  std::vector<std::pair<int, int>> movable;
  for (int x = kFirstInner; x <= kLastInner; ++x) {
    for (int y = kFirstInner; y <= kLastInner; ++y) {
      if (CanMove(game, x, y)) movable.emplace_back(x, y);
    }
  }
  // A running game must always offer at least one movable tile.
  ASSERT_FALSE(movable.empty()) << BoardText(game.Record);
  const auto [x, y] = ChooseMove(game, movable, player);
  const GameRecord before = game.Record;
  ASSERT_TRUE(MakeMove(game, x, y, random));
  // MakeMove must store exactly the record from before the move.
  ASSERT_TRUE(SameRecord(game.UndoRecord, before));
  // Nine draws in ten return here. Only on a 0 does the undo-and-replay check run.
  if (player.Next(10) != 0) return;

  const Game after = game;
  // Once the game has ended, undo is refused and the final record must stay as it is.
  if (!game.GameActive) {
    ASSERT_FALSE(Undo(game));
    ASSERT_TRUE(SameRecord(game.Record, after.Record));
    return;
  }
  ASSERT_TRUE(Undo(game));
  ASSERT_TRUE(SameRecord(game.Record, before));
  // The generator is scrambled on purpose. The replay must still match, because MakeMove reseeds
  // from the record's RandomState.
  random.SetState(player.Next(1000));  // whatever the generator held, RandomState rules
  ASSERT_TRUE(MakeMove(game, x, y, random));
  // An identical record proves the same arrivals and the same score after undo and replay.
  ASSERT_TRUE(SameRecord(game.Record, after.Record)) << BoardText(game.Record) << BoardText(after.Record);
  ASSERT_EQ(game.GameActive, after.GameActive);
  ++stats.undoChecks;
}

void PlayToTheEnd(uint32_t seed, PlayStats& stats) {
  constexpr int kMoveLimit = 5000;
  core::RandomGenerator random(seed);
  // The player has its own generator, seeded from ~seed, so its choices never consume the game's
  // draws.
  core::RandomGenerator player(~seed);
  Game game;
  NewGame(game, random);
  ++stats.games;
  // The loop stops at the move limit or when the game ends, whichever comes first.
  for (int move = 0; move < kMoveLimit && game.GameActive; ++move) {
    const GameRecord before = game.Record;
    PlayOneMove(game, random, player, stats);
    // A failed ASSERT inside PlayOneMove returns only from that helper, so the fatal failure must
    // be checked here.
    if (::testing::Test::HasFatalFailure()) return;
    ++stats.moves;
    const GameRecord& r = game.Record;
    // Score and TilesCollected never go down from one move to the next.
    ASSERT_GE(r.Score, before.Score);
    ASSERT_GE(r.TilesCollected, before.TilesCollected);
    ASSERT_TRUE(PaddingIsZero(r));
    // Every record reached in play must pass the same check that saved games pass.
    ASSERT_TRUE(IsLoadableRecord(r, nullptr));
    ASSERT_TRUE(NextTilesAreValid(r));
    if (game.GameActive) {
      ASSERT_EQ(r.MovesMade, before.MovesMade + 1);
      ASSERT_TRUE(IsResolved(r));
    } else {
      // The last placement filled the field and counted no move.
      ASSERT_EQ(r.MovesMade, before.MovesMade);
      // The game ends only when the field is full.
      ASSERT_EQ(EmptyInnerCells(r), 0);
    }
  }
  // Reaching kMoveLimit with the game still on counts as a failure.
  ASSERT_FALSE(game.GameActive) << "game " << seed << " still running after " << kMoveLimit << " moves";
  ++stats.ended;
  stats.longest = std::max(stats.longest, game.Record.MovesMade);
  stats.pastThreeDue += game.Record.MovesMade > 26 ? 1 : 0;
}

TEST(Play, ThousandsOfRandomGamesReachTheirEnd) {
  PlayStats stats;
  for (uint32_t seed = 1; seed <= 2000; ++seed) {
    SCOPED_TRACE(::testing::Message() << "game seed " << seed);
    PlayToTheEnd(seed, stats);
    // Stop at the first broken game instead of running the remaining seeds.
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(stats.ended, stats.games);
  // These floors show that the sampled undo checks and games beyond move 26 really occurred.
  EXPECT_GT(stats.undoChecks, 1000);
  EXPECT_GT(stats.pastThreeDue, 100);
  // RecordProperty writes these numbers into the test's XML output.
  RecordProperty("moves", std::to_string(stats.moves));
  RecordProperty("longest", std::to_string(stats.longest));
  RecordProperty("pastThreeDue", std::to_string(stats.pastThreeDue));
}

TEST(Undo, OnlyWhileTheGameIsOn) {
  core::RandomGenerator random(5);
  Game game;
  NewGame(game, random);
  const GameRecord start = game.Record;
  EXPECT_TRUE(Undo(game));  // right after a new game: nothing to go back to
  EXPECT_TRUE(SameRecord(game.Record, start));

  // With the game over, undo is refused even though the undo copy now differs, and the record
  // stays untouched.
  game.GameActive = false;
  game.UndoRecord.Score = 12345;
  EXPECT_FALSE(Undo(game));
  EXPECT_TRUE(SameRecord(game.Record, start));
}

// Damaged saved games: each must be refused with a reason.
struct DamageCase {
  // Used as the generated test name.
  const char* name;
  // Changes a freshly started record in place.
  void (*damage)(GameRecord&);
  // The verdict IsLoadableRecord must give.
  bool loadable;
};

// The first five cases are accepted: a ring tile of a valid kind, kind 8, an unused third slot,
// and counters of any value. The refused cases put 9 or 255 in a cell, set TilesToPlace to 0, 1, 4
// or INT_MIN, or put a next kind that is due outside 1 to 8.
const DamageCase kDamageCases[] = {
    {"FreshGame", [](GameRecord&) {}, true},
    {"TileOnTheRing", [](GameRecord& r) { SetCell(r, 0, 4, 3); }, true},
    {"KindEightInTheCorner", [](GameRecord& r) { SetCell(r, 7, 7, 8); }, true},
    {"UnusedThirdNextTile",
     [](GameRecord& r) {
       r.TilesToPlace = 2;
       // This is accepted only because just two tiles are due, so the third slot is never read.
       r.NextTiles[2] = -7;
     },
     true},
    {"HugeCounters",
     [](GameRecord& r) {
       // Counters are not range-checked, so INT_MAX and a negative TilesCollected still load.
       r.MovesMade = INT_MAX;
       r.Score = INT_MAX;
       r.TilesCollected = -5;
     },
     true},
    {"InnerCellNine", [](GameRecord& r) { SetCell(r, 3, 3, 9); }, false},
    {"RingCell255", [](GameRecord& r) { SetCell(r, 7, 0, 255); }, false},
    {"TilesToPlaceZero", [](GameRecord& r) { r.TilesToPlace = 0; }, false},
    {"TilesToPlaceOne", [](GameRecord& r) { r.TilesToPlace = 1; }, false},
    {"TilesToPlaceFour", [](GameRecord& r) { r.TilesToPlace = 4; }, false},
    {"TilesToPlaceNegative", [](GameRecord& r) { r.TilesToPlace = INT_MIN; }, false},
    {"FirstNextTileEmpty", [](GameRecord& r) { r.NextTiles[0] = 0; }, false},
    {"SecondNextTileNine", [](GameRecord& r) { r.NextTiles[1] = 9; }, false},
    {"ThirdNextTileBadWhenDue",
     [](GameRecord& r) {
       // With three tiles due, the third slot is checked and 1000 is refused.
       r.TilesToPlace = 3;
       r.NextTiles[2] = 1000;
     },
     false},
    {"NextTileNegative", [](GameRecord& r) { r.NextTiles[0] = -1; }, false},
};

class LoadableRecordTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(LoadableRecordTest, RefusesWhatWouldOverrun) {
  core::RandomGenerator random(2024);
  Game game;
  NewGame(game, random);
  GetParam().damage(game.Record);
  std::string why;
  EXPECT_EQ(IsLoadableRecord(game.Record, &why), GetParam().loadable) << why;
  // A reason is written exactly when the record is refused.
  EXPECT_EQ(why.empty(), GetParam().loadable);
  // Passing nullptr for the reason must give the same verdict.
  EXPECT_EQ(IsLoadableRecord(game.Record, nullptr), GetParam().loadable);
  if (!GetParam().loadable) return;

  // A loadable record plays on without overrun or undefined arithmetic.
  game.GameActive = true;
  // Each move is the first movable cell in column-by-column order. Up to 200 moves must each find
  // one.
  for (int move = 0; move < 200 && game.GameActive; ++move) {
    bool moved = false;
    for (int x = kFirstInner; x <= kLastInner && !moved; ++x) {
      for (int y = kFirstInner; y <= kLastInner && !moved; ++y) moved = MakeMove(game, x, y, random);
    }
    ASSERT_TRUE(moved);
  }
}

// Each instance is named after its case, for example Cases/LoadableRecordTest.HugeCounters/0.
INSTANTIATE_TEST_SUITE_P(Cases, LoadableRecordTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameRecord, FileLayoutIsLittleEndianAtTheFixedOffsets) {
  GameRecord record{};
  SetCell(record, 2, 5, 7);  // offset 22 * 2 + 5
  SetCell(record, 7, 7, 8);  // offset 161, the last cell
  // In little-endian order this is stored as the bytes 4, 3, 2, 1.
  record.MovesMade = 0x01020304;
  record.TilesToPlace = 3;
  record.TilesCollected = -2;
  record.Score = 0x7FFFFFFF;
  record.RandomState = 0xA1B2C3D4u;
  record.NextTiles = {5, 6, 7};
  const auto bytes = RecordBytes(record);
  // 49 = 22 * 2 + 5.
  EXPECT_EQ(bytes[49], 7);
  EXPECT_EQ(bytes[161], 8);
  // The 32 bytes from offset 308 hold eight 32-bit fields: MovesMade, TilesToPlace, TilesCollected
  // (-2 is FE FF FF FF), Score, RandomState and the three next tiles. 308 + 32 gives the 340-byte
  // saved game.
  const std::vector<uint8_t> tail(bytes.begin() + 308, bytes.end());
  EXPECT_EQ(tail,
            (std::vector<uint8_t>{4,    3,    2,    1,    3, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F,
                                  0xD4, 0xC3, 0xB2, 0xA1, 5, 0, 0, 0, 6,    0,    0,    0,    7,    0,    0,    0}));

  // The bytes must read back into an equal record.
  const core::ReadResult<GameRecord> back = ReadSavedGame(bytes);
  ASSERT_TRUE(back) << back.error().Describe();
  EXPECT_TRUE(SameRecord(*back, record));
}

TEST(GameRecord, OnlyWholeLoadableRecordsAreRead) {
  core::RandomGenerator random(8);
  Game game;
  NewGame(game, random);
  const auto bytes = RecordBytes(game.Record);
  // 339 bytes is one short of a whole record and is refused with both lengths named.
  const auto short1 = ReadSavedGame(std::span(bytes.data(), 339), "saved.inf");
  ASSERT_FALSE(short1);
  EXPECT_EQ(short1.error().Describe(), "saved.inf: a saved game is 340 bytes, this one has 339");
  EXPECT_FALSE(ReadSavedGame({}));
  auto damaged = bytes;
  // 22 * 4 + 4 = 92, the cell (4, 4). 12 lies beyond the kinds 0 to 8.
  damaged[22 * 4 + 4] = 12;
  const auto cell = ReadSavedGame(damaged, "saved.inf");
  ASSERT_FALSE(cell);
  EXPECT_EQ(cell.error().Describe(), "saved.inf: byte 92: cell (4, 4) holds 12, not a tile kind 0 to 8");
}

TEST(LoadableRecord, WholeBoardOfOneKindResolvesWithoutOverflow) {
  // Legal bytes, but no game ever gets here: 64 equal tiles match at once.
  Game game;
  // Clears the padding, since a default Game's board is not relied on here.
  game.Record.Board.fill(0);
  // The ring is filled too, so all 64 cells hold kind 4.
  for (int x = 0; x < kBoardCells; ++x) {
    for (int y = 0; y < kBoardCells; ++y) SetCell(game.Record, x, y, 4);
  }
  game.Record.TilesToPlace = 2;
  game.Record.NextTiles = {1, 2, 3};
  game.Record.Score = INT_MAX - 5;
  ASSERT_TRUE(IsLoadableRecord(game.Record, nullptr));
  game.GameActive = true;
  core::RandomGenerator random(0);
  RecordingObserver observer;
  // After the swap, every cell is still kind 4, so the first resolution removes the whole board.
  ASSERT_TRUE(MakeMove(game, 3, 3, random, observer));
  ASSERT_FALSE(observer.removals.empty());
  EXPECT_EQ(observer.events[2], "sound 15");
  // 64 collected in the first removal means every cell, ring included, went at once.
  EXPECT_EQ(observer.removals.front().record.TilesCollected, 64);
  // 64 cells: the 28 ring tiles' 56 points and the bonus 10 * 2^62 stop the score at its largest value.
  EXPECT_EQ(observer.removals.front().record.Score, INT_MAX);
}

}  // namespace
}  // namespace game::testing
