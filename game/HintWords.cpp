// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/HintWords.h"

#include <algorithm>
#include <vector>

#include "core/Language.h"

namespace game {
namespace {

// A cell in the first or last column or row, where a pushed tile leaves the board.
bool IsOnRing(int x, int y) { return x == 0 || y == 0 || x == kBoardCells - 1 || y == kBoardCells - 1; }

// Only the four orthogonal neighbours count, which tells a matched cell apart from a lone tile
// pushed onto the ring.
bool HasEqualNeighbour(const GameRecord& r, int x, int y, int kind) {
  return CellAt(r, x - 1, y) == kind || CellAt(r, x + 1, y) == kind || CellAt(r, x, y - 1) == kind ||
         CellAt(r, x, y + 1) == kind;
}

// "makes %d <colour>", by kind; English adjectives have one form, other
// languages agree them with the count.
std::string ColourWords(int kind, int n) {
  // The unsigned count selects the plural form; n is the number printed.
  const auto count = static_cast<uint64_t>(n);
  switch (kind) {
    case 1: return core::WithNumber(NP_("makes %d red", "makes %d red", count), n);
    case 2: return core::WithNumber(NP_("makes %d blue", "makes %d blue", count), n);
    case 3: return core::WithNumber(NP_("makes %d green", "makes %d green", count), n);
    case 4: return core::WithNumber(NP_("makes %d orange", "makes %d orange", count), n);
    case 5: return core::WithNumber(NP_("makes %d purple", "makes %d purple", count), n);
    case 6: return core::WithNumber(NP_("makes %d teal", "makes %d teal", count), n);
    case 7: return core::WithNumber(NP_("makes %d pink", "makes %d pink", count), n);
    // Kind 8, and any value past the seven named cases, reads as yellow.
    default: return core::WithNumber(NP_("makes %d yellow", "makes %d yellow", count), n);
  }
}

// The effect of a move; with lookAhead, also whether a next move then matches.
MoveEffect Effect(const GameRecord& record, int x, int y, bool lookAhead) {
  MoveEffect effect;
  const int kind = CellAt(record, x, y);
  // An outer cell or one without a valid kind yields the all-zero effect.
  if (!IsInnerCell(x, y) || kind < 1 || kind > kKinds) return effect;
  Game copy;
  copy.Record = record;
  const Direction d = DirectionOf(kind);
  // The swap is done by hand instead of through a full move, so no new tiles arrive and the
  // generator is not touched.
  SetCell(copy.Record, x, y, CellAt(record, x + d.dx, y + d.dy));
  SetCell(copy.Record, x + d.dx, y + d.dy, kind);
  // Kept because resolution empties the removed cells; their kinds and neighbours are read from
  // this board.
  const GameRecord swapped = copy.Record;
  BoardObserver quiet;
  (void)ResolveBoard(copy, quiet);
  for (int cx = 0; cx < kBoardCells; ++cx)
    for (int cy = 0; cy < kBoardCells; ++cy) {
      if (!copy.MarkedCells[cx][cy]) continue;
      const int k = CellAt(swapped, cx, cy);
      // Each removed cell is counted by kind when it touched an equal tile, and separately when it
      // sat on the ring. A tile swapped onto the ring next to no equal tile adds only to
      // pushedOff.
      if (HasEqualNeighbour(swapped, cx, cy, k)) ++effect.matched[static_cast<size_t>(k)];
      if (IsOnRing(cx, cy)) ++effect.pushedOff;
    }
  effect.score = copy.Record.Score - record.Score;
  effect.freeAfter = EmptyInnerCells(copy.Record);
  // The look-ahead runs only for moves that score nothing. The inner call passes false, so it
  // searches one level deep and stops at the first next move that matches anything, on the
  // resolved board without arrivals.
  if (lookAhead && effect.score == 0) {
    for (int nx = kFirstInner; nx <= kLastInner && !effect.setsUp; ++nx)
      for (int ny = kFirstInner; ny <= kLastInner && !effect.setsUp; ++ny) {
        const MoveEffect next = Effect(copy.Record, nx, ny, false);
        for (const int n : next.matched) effect.setsUp = effect.setsUp || n > 0;
      }
  }
  return effect;
}

}  // namespace

MoveEffect EffectOfMove(const GameRecord& record, int x, int y) { return Effect(record, x, y, true); }

std::string HintWords(const MoveEffect& effect) {
  std::vector<int> kinds;
  for (int k = 1; k <= kKinds; ++k)
    if (effect.matched[static_cast<size_t>(k)] > 0) kinds.push_back(k);
  // Most cells first; stable_sort keeps lower kinds first on ties. With 3 blue and 3 purple, blue
  // leads.
  std::stable_sort(kinds.begin(), kinds.end(), [&](int a, int b) {
    return effect.matched[static_cast<size_t>(a)] > effect.matched[static_cast<size_t>(b)];
  });
  std::vector<std::string> parts;
  if (!kinds.empty()) {
    // The colour of the most cells by name; the rest (a swap that matches at
    // both ends) only counted, so the line stays short.
    std::string colour = ColourWords(kinds[0], effect.matched[static_cast<size_t>(kinds[0])]);
    int others = 0;
    // Example: 3 blue and 2 green give "makes 3 blue and 2 more".
    for (size_t i = 1; i < kinds.size(); ++i) others += effect.matched[static_cast<size_t>(kinds[i])];
    if (others > 0)
      colour += " " + core::WithNumber(NP_("and %d more", "and %d more", static_cast<uint64_t>(others)), others);
    parts.push_back(std::move(colour));
  }
  if (effect.pushedOff > 0)
    parts.push_back(core::WithNumber(NP_("sends %d off", "sends %d off", static_cast<uint64_t>(effect.pushedOff)),
                                     effect.pushedOff));
  if (effect.score == 0) parts.emplace_back(effect.setsUp ? _("sets up a match") : _("no points now"));
  // The free-cell count is always the last part, so the words are never empty.
  parts.push_back(core::WithNumber(
      NP_("keeps %d free cell", "keeps %d free cells", static_cast<uint64_t>(effect.freeAfter)), effect.freeAfter));
  std::string words;
  // The parts are joined with ", ", and there is no separator before the first.
  for (const std::string& part : parts) words += (words.empty() ? "" : ", ") + part;
  return words;
}

std::string HintLine(const GameRecord& record, int x, int y) {
  const int kind = CellAt(record, x, y);
  // The same guard as Effect's, so a cell without a tile gives "" and not a line of zero counts.
  if (!IsInnerCell(x, y) || kind < 1 || kind > kKinds) return "";
  return core::WithText(_("Hint: %s"), HintWords(EffectOfMove(record, x, y)));
}

}  // namespace game
