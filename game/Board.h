// SPDX-License-Identifier: GPL-3.0-or-later
// The board rules: the game itself, apart from its screen.
//
// A game is a `Game`: the 340-byte `GameRecord` (also the saved game
// "inf\game.inf", written and read as raw bytes), the one-level undo copy,
// the `GameActive` flag and the `MarkedCells` of the last step. The rules
// draw every random number from the generator they are given, in a fixed
// order, and keep its state in `GameRecord::RandomState`, so a saved or
// undone game continues with exactly the same arrivals. The game passes
// `core::Generator()`; tests and zorvex-sim pass their own.
//
// The rules never draw or play anything. They call a `BoardObserver` at the
// points where the main game screen shows a step or a sound is due:
//
//   main game screen MouseDown      rules                      observer call
//   ------------------------------  -------------------------  ---------------------
//   PlaySound(10) itself
//   (undo copy, in MakeMove)        MakeMove: UndoRecord := ..
//   erase cells, slide animation    MakeMove, before the swap   MoveStarting
//   deselect, Redraw, 100 ms pump   MakeMove, after the swap    TilesSwapped
//                                   ResolveBoard: match sound   PlaySound(11..15)
//   flash + glow removed cells      ResolveBoard, at its end    CellsRemoved
//                                   PlaceNewTiles: arrival      PlaySound(20)
//   flash + glow new tiles          PlaceNewTiles, after mark   TilesPlaced
//   end-of-game flow (hiscores)     PlaceNewTiles, game over    GameEnded
//                                   second ResolveBoard         PlaySound, CellsRemoved
//   MouseMove, Redraw(Scene::Recompose)
//
// During CellsRemoved `game.MarkedCells` holds every removed cell (ring
// included; the screen flashes only the inner ones); during TilesPlaced it
// holds the cells of the new tiles. Counters in `game.Record` are already
// updated at both points. GameEnded runs before `RandomState` is stored, as
// the end-of-game flow does in the game.
//
// A saved game is outside input: read it with ReadSavedGame (or check it
// with IsLoadableRecord) before playing it. The step functions assume a
// loadable record; counters stop at the largest 32-bit value rather than overflow.
//
// Placing new tiles is rejection sampling: cells are drawn until every due
// tile is stored, and the whole attempt is redrawn until its risk is
// accepted. Near the end of a game that is costly: when the only free cells
// would match, a tile is taken one draw in 100 and the attempt one in 600 to
// 1800, some 12 million cell draws on average. Real games need up to about
// 35 million in one placement (4,000 games of the random and the greedy
// player). Nothing guarantees that this generator ever accepts, so one
// placement stops after `Game::PlacementDrawLimit` cell draws (2^28 unless
// lowered, some seconds of work): the attempt is dropped and the due tiles go,
// in their order, each to the first free inner cell (x, then y) of the lowest
// class (no match, then pointing out or just emptied, then a match), with no
// further draws. In the costliest position a real game reaches the limit with
// a chance of about e^-22 (were the generator chance itself).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/Random.h"
#include "core/ReadResult.h"

namespace game {

// The board is 8 x 8 cells; x and y run 0 .. 7, y grows downwards.
inline constexpr int kBoardCells = 8;
// The playing field is x, y in 1 .. 6; the rest is the outer ring.
inline constexpr int kFirstInner = 1;
inline constexpr int kLastInner = 6;
// Tile kinds are 1 .. 8; 0 is an empty cell.
inline constexpr int kKinds = 8;
// Cell draws one placement may spend before it places without chance.
inline constexpr int64_t kPlacementDrawLimit = int64_t{1} << 28;
// The size of the record and of the saved-game file.
inline constexpr std::size_t kGameRecordSize = 340;

// Sound numbers the rules ask for (the move sound 10 is the screen's own):
// new tiles, and one for a resolution of n matched cells, kFirstMatchSound +
// n - 1, up to kLastMatchSound for five or more.
inline constexpr int kSoundNewTiles = 20;
inline constexpr int kFirstMatchSound = 11;
inline constexpr int kLastMatchSound = 15;

// The whole state of a game, byte for byte the saved-game file (little-endian).
struct GameRecord {
  // Cell (x, y) is Board[22 * x + y]; every other byte stays 0.
  std::array<uint8_t, 308> Board;
  // Completed moves in this game.
  int32_t MovesMade;
  // How many next tiles arrive after the next move: 2 or 3.
  int32_t TilesToPlace;
  // Tiles removed so far.
  int32_t TilesCollected;
  // The score.
  int32_t Score;
  // The generator state for the next placement.
  uint32_t RandomState;
  // Three pairwise different kinds; the first TilesToPlace arrive next.
  std::array<int32_t, 3> NextTiles;
};
static_assert(sizeof(GameRecord) == kGameRecordSize);
static_assert(std::is_trivially_copyable_v<GameRecord>);
static_assert(std::is_standard_layout_v<GameRecord>);
static_assert(offsetof(GameRecord, MovesMade) == 308);
static_assert(offsetof(GameRecord, TilesToPlace) == 312);
static_assert(offsetof(GameRecord, TilesCollected) == 316);
static_assert(offsetof(GameRecord, Score) == 320);
static_assert(offsetof(GameRecord, RandomState) == 324);
static_assert(offsetof(GameRecord, NextTiles) == 328);
static_assert(std::endian::native == std::endian::little, "the record is saved as raw bytes");

// One flag per board cell, indexed [x][y].
using CellFlags = std::array<std::array<bool, kBoardCells>, kBoardCells>;

// A game in progress: the record plus the state that is not saved.
struct Game {
  // The current game.
  GameRecord Record{};
  // The record before the last move (or as the game began): one level of undo.
  GameRecord UndoRecord{};
  // On from NewGame until PlaceNewTiles finds no room for the arriving tiles.
  bool GameActive = false;
  // Cells removed by the last resolution, or placed by the last placement.
  CellFlags MarkedCells{};
  // Cell draws one placement may spend (see above); tests and the fuzzer lower it.
  int64_t PlacementDrawLimit = kPlacementDrawLimit;
};

// Where a tile kind points.
struct Direction {
  int dx;
  int dy;
};

// Hooks for the screen and the sound; every call defaults to nothing.
class BoardObserver {
 public:
  virtual ~BoardObserver() = default;
  // A sound effect is due: 11 .. 15 for a match of 1 .. 5+ cells, 20 for arrivals.
  virtual void PlaySound(int /*number*/) {}
  // The tile at (x, y) is about to change places with (tx, ty); nothing moved yet.
  virtual void MoveStarting(const Game& /*game*/, int /*x*/, int /*y*/, int /*tx*/, int /*ty*/) {}
  // The two cells of the move have been swapped.
  virtual void TilesSwapped(const Game& /*game*/, int /*x*/, int /*y*/, int /*tx*/, int /*ty*/) {}
  // A resolution ended: MarkedCells are the emptied cells, matched = its n (may be 0).
  virtual void CellsRemoved(const Game& /*game*/, int /*matched*/) {}
  // New tiles were stored: MarkedCells are their cells.
  virtual void TilesPlaced(const Game& /*game*/) {}
  // The placement found too little room: GameActive is off now.
  virtual void GameEnded(const Game& /*game*/) {}
};

// The direction of a kind 1 .. 8; (0, 0) for anything else.
[[nodiscard]] Direction DirectionOf(int kind);
// True for x and y both in 1 .. 6.
[[nodiscard]] bool IsInnerCell(int x, int y);
// The kind in cell (x, y), or 0 when x or y lies outside 0 .. 7.
[[nodiscard]] int CellAt(const GameRecord& record, int x, int y);
// Stores a kind in cell (x, y) of the board; x and y must be in 0 .. 7.
void SetCell(GameRecord& record, int x, int y, int kind);
// The number of empty cells in the playing field.
[[nodiscard]] int EmptyInnerCells(const GameRecord& record);

// A new board with 25 tiles, new next tiles, counters at 0; GameActive on.
void NewGame(Game& game, core::RandomGenerator& random);
// Draws three pairwise different NextTiles.
void DrawNextTiles(GameRecord& record, core::RandomGenerator& random);

// Whether the player may move the tile in (x, y): game on, inner cell, a kind 1 .. 8.
[[nodiscard]] bool CanMove(const Game& game, int x, int y);
// One whole move: undo copy, swap, resolve, place, resolve again while the game
// goes on. Does nothing and returns false when CanMove is false.
bool MakeMove(Game& game, int x, int y, core::RandomGenerator& random, BoardObserver& observer);
bool MakeMove(Game& game, int x, int y, core::RandomGenerator& random);
// Removes matches and ring tiles, scores them; returns n, the matched cells.
int ResolveBoard(Game& game, BoardObserver& observer);
// Places the next tiles from RandomState; returns true when the game ended.
bool PlaceNewTiles(Game& game, core::RandomGenerator& random, BoardObserver& observer);
// Back to the record before the last move; only while the game is on.
bool Undo(Game& game);

// The record in its file form: the 340 raw bytes of "inf\game.inf".
[[nodiscard]] std::array<uint8_t, kGameRecordSize> RecordBytes(const GameRecord& record);
// Reads a saved game: exactly 340 bytes holding a loadable record. An error
// names the file (as given) and the byte of the first value that is wrong.
[[nodiscard]] core::ReadResult<GameRecord> ReadSavedGame(std::span<const uint8_t> bytes,
                                                         std::string_view file = "inf\\game.inf");

// Whether a record from outside (a saved game) can be played without running
// past a table: cells 0 .. 8, TilesToPlace 2 or 3, the next tiles due 1 .. 8.
// On false, *why (when given) says what is wrong.
[[nodiscard]] bool IsLoadableRecord(const GameRecord& record, std::string* why);

}  // namespace game
