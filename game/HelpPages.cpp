// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/HelpPages.h"

#include "core/Language.h"

namespace game {
namespace {

// clang-format off
constexpr HelpPage kPages[] = {
    {N_("A tile and its arrow"),
     {N_("Every tile points one way."), N_("Click a tile, or pick it with the"), N_("arrow keys and press Enter: it"), N_("swaps with the cell it points at.")},
     {"........",
      "..5.....",
      ".....8..",
      "...26...",
      "......3.",
      ".1......",
      "....4...",
      "........"},
     {3, 7, 1}, 0x2468ACE1u, {3, 3}},
    {N_("Equal tiles that touch"),
     {N_("Equal tiles side by side, or"), N_("one above the other, vanish."), N_("Two score 10 points, three 20;"), N_("each tile more doubles it."),
      // The arrow, not only the colour, tells two kinds apart.
      N_("Tiles with the same arrow are"), N_("equal: the arrow tells the kind"), N_("as surely as the colour does.")},
     {"........",
      "........",
      "..2.2...",
      "...2....",
      "..7..1..",
      ".4....3.",
      "...8....",
      "........"},
     {5, 6, 8}, 0x13579BDFu, {2, 2}},
    {N_("Off the board"),
     {N_("A tile pushed onto the outer"), N_("ring leaves the board and"), N_("scores 2 points."), nullptr},
     {"........",
      "...6....",
      "........",
      ".1...4..",
      "....3...",
      "..8.....",
      "......5.",
      "........"},
     {2, 4, 7}, 0x0BADF00Du, {1, 3}},
    {N_("New tiles"),
     {N_("After every move two new"), N_("tiles arrive; later in the"), N_("game, three. The next ones"), N_("wait under the board.")},
     {"........",
      "..3.....",
      "....1...",
      ".7....2.",
      "...5....",
      "......8.",
      ".4..6...",
      "........"},
     {6, 2, 8}, 0x5EED1234u, {4, 2}},
    {N_("The end of the game"),
     {N_("When the board has no room"), N_("for the arriving tiles, the"), N_("game ends: a good score"), N_("goes into the hiscores.")},
     {"........",
      ".456781.",
      ".678123.",
      ".812345.",
      ".234567.",
      ".456781.",
      ".67812..",
      "........"},
     {4, 6, 3}, 0x0C0FFEE5u, {5, 6}},
};
// clang-format on

// Keeps a frame of every step the rules show.
class FrameRecorder : public BoardObserver {
 public:
  // Holds a reference to the caller's vector, which must outlive the recorder.
  explicit FrameRecorder(std::vector<HelpFrame>& frames) : frames_(frames) {}
  void TilesSwapped(const Game& game, int x, int y, int tx, int ty) override {
    // A swap frame marks both ends: the moved tile's cell and the cell it swapped with.
    HelpFrame& f = Add(HelpFrame::kSwapped, game);
    f.marked[x][y] = f.marked[tx][ty] = true;
  }
  void CellsRemoved(const Game& game, int) override {
    // A resolution pass with no marked cells adds no frame, so only passes that remove something
    // get shown.
    if (AnyMarked(game.MarkedCells)) Add(HelpFrame::kRemoved, game).marked = game.MarkedCells;
  }
  // The marked cells here are taken as the arrivals to highlight.
  void TilesPlaced(const Game& game) override { Add(HelpFrame::kPlaced, game).marked = game.MarkedCells; }
  void GameEnded(const Game& game) override { Add(HelpFrame::kEnded, game); }

 private:
  static bool AnyMarked(const CellFlags& cells) {
    for (const auto& column : cells)
      for (const bool c : column)
        if (c) return true;
    return false;
  }
  // The reference returned is used at once, before the next push_back can reallocate the vector
  // and leave it dangling.
  HelpFrame& Add(HelpFrame::Step step, const Game& game) {
    frames_.push_back({step, game.Record, {}});
    return frames_.back();
  }
  std::vector<HelpFrame>& frames_;
};

}  // namespace

std::span<const HelpPage> HelpPages() { return kPages; }

// The record starts all zero, so every cell that is not '1' .. '8' stays empty. For example, row 1
// "..5....." puts kind 5 at (2, 1). TilesToPlace is 2, matching the two due next tiles.
GameRecord HelpStart(const HelpPage& page) {
  GameRecord r{};
  for (int y = 0; y < kBoardCells; ++y)
    for (int x = 0; x < kBoardCells; ++x) {
      const char c = page.rows[static_cast<size_t>(y)][x];
      if (c >= '1' && c <= '8') SetCell(r, x, y, c - '0');
    }
  r.TilesToPlace = 2;
  r.NextTiles = page.next;
  r.RandomState = page.randomState;
  return r;
}

// The Game is set up by hand from the page: active, with its undo record at the start, so no board
// code or seed is needed.
std::vector<HelpFrame> HelpFrames(const HelpPage& page) {
  std::vector<HelpFrame> frames;
  Game game;
  game.Record = HelpStart(page);
  game.UndoRecord = game.Record;
  game.GameActive = true;
  HelpFrame& start = frames.emplace_back();
  start.record = game.Record;
  // Marks are indexed [column][row], the same [x][y] order the recorder uses, so the tile to move
  // is lit in the first frame.
  start.marked[page.move.column][page.move.row] = true;
  FrameRecorder recorder(frames);
  // Seeded with the same state the record carries, so the arrivals, and thus every frame, are the
  // same each time the page is built.
  core::RandomGenerator random(page.randomState);
  (void)MakeMove(game, page.move.column, page.move.row, random, recorder);
  return frames;
}

}  // namespace game
