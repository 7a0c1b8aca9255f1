// SPDX-License-Identifier: GPL-3.0-or-later
// The engine as it stood before rollouts, frozen here so that a seed bank can
// measure today's engine against it (zorvex-sim --player engine-v1).
// Do not tune: its figures in bench/ were measured with exactly this code.
#include "tools/zorvex-sim/EngineV1.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace sim_v1 {
using namespace game;
namespace {

// The engine works on a padded board: cell (x, y) is at (x + 1) * 10 + (y + 1),
// and the pad around the 8 x 8 board always holds 0, so neighbours need no
// bounds checks (the rules' CellAt is 0 outside the board, too).
constexpr int kStride = 10;
constexpr int kPadded = kStride * kStride;
constexpr int kStraight[4] = {-kStride, kStride, -1, 1};

constexpr int Index(int x, int y) { return (x + 1) * kStride + (y + 1); }

using Cells = std::array<uint8_t, kPadded>;
using Flags = std::array<bool, kPadded>;

// Tables over the padded board.
struct Geometry {
  std::array<int, 36> inner{};         // the inner cells, column by column
  Flags ring{};                        // the outer ring
  std::array<int, kKinds + 1> step{};  // where a kind points, as an index offset
  Geometry() {
    int n = 0;
    for (int x = kFirstInner; x <= kLastInner; ++x)
      for (int y = kFirstInner; y <= kLastInner; ++y) inner[static_cast<size_t>(n++)] = Index(x, y);
    for (int x = 0; x < kBoardCells; ++x)
      for (int y = 0; y < kBoardCells; ++y)
        ring[Index(x, y)] = x == 0 || y == 0 || x == kBoardCells - 1 || y == kBoardCells - 1;
    for (int k = 1; k <= kKinds; ++k) step[static_cast<size_t>(k)] = DirectionOf(k).dx * kStride + DirectionOf(k).dy;
  }
};
const Geometry kGeo;

// The engine's own random source (splitmix64); nothing of the game's generator.
class EngineRandom {
 public:
  explicit EngineRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A number in [0, n).
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(((Next() >> 32) * n) >> 32); }

 private:
  uint64_t state_;
};

uint64_t Mix(uint64_t a, uint64_t b) { return EngineRandom(a ^ (b * 0xD6E8FEB86659FD93ull)).Next(); }

// The match bonus of the rules: 10 up to 2 cells, else 10 * 2^(n - 2).
int MatchBonus(int matched) {
  if (matched <= 0) return 0;
  if (matched <= 2) return 10;
  return matched - 2 >= 24 ? 1 << 30 : 10 << (matched - 2);
}

int EmptyInner(const Cells& c) {
  int empty = 0;
  for (const int i : kGeo.inner) empty += c[static_cast<size_t>(i)] == 0 ? 1 : 0;
  return empty;
}

bool HasEqualNeighbour(const Cells& c, int i, int kind) {
  for (const int d : kStraight)
    if (c[static_cast<size_t>(i + d)] == kind) return true;
  return false;
}

// The rules' resolution over the whole board: removes matches and ring tiles;
// returns the points, and marks the emptied cells in *removed when given.
int ResolveAll(Cells& c, Flags* removed) {
  Flags marked{};
  int matched = 0;
  int points = 0;
  for (int x = 0; x < kBoardCells; ++x)
    for (int y = 0; y < kBoardCells; ++y) {
      const int i = Index(x, y);
      const int kind = c[static_cast<size_t>(i)];
      if (kind == 0) continue;
      if (HasEqualNeighbour(c, i, kind)) {
        marked[static_cast<size_t>(i)] = true;
        ++matched;
      }
      if (kGeo.ring[static_cast<size_t>(i)]) {
        marked[static_cast<size_t>(i)] = true;
        points += 2;
      }
    }
  for (int i = 0; i < kPadded; ++i)
    if (marked[static_cast<size_t>(i)]) c[static_cast<size_t>(i)] = 0;
  if (removed != nullptr) *removed = marked;
  return points + MatchBonus(matched);
}

// The swap of a move, without resolving.
void Swap(Cells& c, int from) {
  const int to = from + kGeo.step[c[static_cast<size_t>(from)]];
  std::swap(c[static_cast<size_t>(from)], c[static_cast<size_t>(to)]);
}

// A move on a resolved board (no equal straight neighbours, empty ring):
// only the two cells of the swap and their neighbours can match, so this
// looks at those alone. Returns the points; when `after` is given it receives
// the board after the resolution. Same result as Swap + ResolveAll there.
int QuickMove(const Cells& c, int from, Cells* after) {
  const int kind = c[static_cast<size_t>(from)];
  const int to = from + kGeo.step[static_cast<size_t>(kind)];
  const int other = c[static_cast<size_t>(to)];
  auto at = [&](int i) -> int { return i == from ? other : i == to ? kind : c[static_cast<size_t>(i)]; };

  int candidates[10] = {from, to};
  int count = 2;
  for (const int centre : {from, to})
    for (const int d : kStraight) {
      const int i = centre + d;
      if (std::find(candidates, candidates + count, i) == candidates + count) candidates[count++] = i;
    }
  int removed[10];
  int removedCount = 0;
  int matched = 0;
  for (int n = 0; n < count; ++n) {
    const int i = candidates[n];
    const int k = at(i);
    if (k == 0) continue;
    for (const int d : kStraight)
      if (at(i + d) == k) {
        removed[removedCount++] = i;
        ++matched;
        break;
      }
  }
  int points = MatchBonus(matched);
  const bool toRing = kGeo.ring[static_cast<size_t>(to)];
  if (toRing) points += 2;
  if (after != nullptr) {
    *after = c;
    (*after)[static_cast<size_t>(from)] = static_cast<uint8_t>(other);
    (*after)[static_cast<size_t>(to)] = toRing ? 0 : static_cast<uint8_t>(kind);
    for (int n = 0; n < removedCount; ++n) (*after)[static_cast<size_t>(removed[n])] = 0;
  }
  return points;
}

// ---- Where the next tiles land ----------------------------------------------
//
// The rules draw a cell at random and accept it at once when it is plain,
// rarely when the tile would point onto the ring or the cell was just emptied
// (1 in 5, and then the whole placement only 1 in 15), and almost never next
// to an equal tile. The engine samples from the same preferences by weight.
constexpr uint32_t kPlainWeight = 600;
constexpr uint32_t kAwkwardWeight = 8;

struct Arrivals {
  std::array<uint8_t, 3> kinds{};
  int count = 2;
};

// Places the arriving tiles at sampled cells, resolves what they match (the
// rules do too) and returns those points. There must be room for all of them.
int PlaceSample(Cells& c, const Arrivals& arrivals, const Flags& justEmptied, EngineRandom& random) {
  std::array<uint8_t, 3> order = arrivals.kinds;
  // The rules shuffle the order the same way: these two draws, always.
  if (random.Below(2) == 0 && arrivals.count > 2) std::swap(order[0], order[2]);
  if (random.Below(3) == 0 && arrivals.count > 1) std::swap(order[0], order[1]);
  bool matchPlaced = false;
  for (int t = 0; t < arrivals.count; ++t) {
    const int kind = order[static_cast<size_t>(t)];
    std::array<uint32_t, 36> weight{};
    uint32_t total = 0;
    int empties = 0;
    for (size_t n = 0; n < kGeo.inner.size(); ++n) {
      const int i = kGeo.inner[n];
      if (c[static_cast<size_t>(i)] != 0) continue;
      ++empties;
      if (HasEqualNeighbour(c, i, kind)) continue;
      const bool awkward = kGeo.ring[static_cast<size_t>(i + kGeo.step[static_cast<size_t>(kind)])] ||
                           justEmptied[static_cast<size_t>(i)];
      weight[n] = awkward ? kAwkwardWeight : kPlainWeight;
      total += weight[n];
    }
    if (empties == 0) break;
    if (total == 0) {  // every empty cell matches: one of them, evenly
      for (size_t n = 0; n < kGeo.inner.size(); ++n) weight[n] = c[static_cast<size_t>(kGeo.inner[n])] == 0 ? 1 : 0;
      total = static_cast<uint32_t>(empties);
      matchPlaced = true;
    }
    uint32_t pick = random.Below(total);
    for (size_t n = 0; n < kGeo.inner.size(); ++n) {
      if (pick < weight[n]) {
        c[static_cast<size_t>(kGeo.inner[n])] = static_cast<uint8_t>(kind);
        break;
      }
      pick -= weight[n];
    }
  }
  return matchPlaced ? ResolveAll(c, nullptr) : 0;
}

// ---- Valuing boards ------------------------------------------------------------

// Points a resolved board is worth beyond what was scored on the way.
struct Weights {
  double discount = 0.9;  // a point later is worth less than a point now: arrivals may spoil it
  double lostGame = 600;  // no room for the arriving tiles
  double perEmpty = 7;    // room, up to `roomCap` empty cells
  int roomCap = 14;
  double perTightEmpty = 12;  // extra for each empty cell below `tight`
  int tight = 8;
  double bestNext = 0.6;       // the best move one step away, as a share of its points
  double perMatchingMove = 2;  // moves that make a match, up to `matchCap`
  int matchCap = 6;
};
constexpr Weights kWeights;

// Counts evaluations, the engine's unit of work.
struct Work {
  int64_t done = 0;
};

double BoardPromise(const Cells& c, int arriving, Work& work) {
  const int empty = EmptyInner(c);
  if (empty < arriving) return -kWeights.lostGame;
  int best = 0;
  int matching = 0;
  for (const int i : kGeo.inner) {
    if (c[static_cast<size_t>(i)] == 0) continue;
    const int points = QuickMove(c, i, nullptr);
    ++work.done;
    best = std::max(best, points);
    if (points >= 10) ++matching;
  }
  return kWeights.perEmpty * std::min(empty, kWeights.roomCap) +
         kWeights.perTightEmpty * std::min(empty - kWeights.tight, 0) + kWeights.bestNext * best +
         kWeights.perMatchingMove * std::min(matching, kWeights.matchCap);
}

// The best follow-up move on a resolved board and what it leads to.
double BestFollowUp(const Cells& c, int arriving, Work& work) {
  double best = BoardPromise(c, arriving, work) - kWeights.lostGame;  // no tile at all
  Cells after;
  for (const int i : kGeo.inner) {
    if (c[static_cast<size_t>(i)] == 0) continue;
    const int points = QuickMove(c, i, &after);
    best = std::max(best, points + kWeights.discount * BoardPromise(after, arriving, work));
  }
  return best;
}

// ---- The search -------------------------------------------------------------------

struct Candidate {
  int from = 0;  // padded index of the tile
  EngineMove move;
  Cells after{};          // the board after the move's resolution
  Flags justEmptied{};    // the cells that resolution emptied
  bool lastMove = false;  // no room for the arrivals: the game ends with it
  double total = 0;       // sum of the sampled values
  int samples = 0;
  int round = 0;  // the last halving round it took part in
  [[nodiscard]] double Mean() const { return samples == 0 ? 0 : total / samples; }
};

Cells ToCells(const VisiblePosition& position) {
  Cells c{};
  for (int x = 0; x < kBoardCells; ++x)
    for (int y = 0; y < kBoardCells; ++y) c[static_cast<size_t>(Index(x, y))] = static_cast<uint8_t>(position.At(x, y));
  return c;
}

Arrivals ArrivalsOf(const VisiblePosition& position) {
  Arrivals arrivals;
  arrivals.count = std::clamp(position.arriving, 0, 3);
  for (int i = 0; i < arrivals.count; ++i)
    arrivals.kinds[static_cast<size_t>(i)] = position.nextTiles[static_cast<size_t>(i)];
  return arrivals;
}

std::vector<Candidate> LegalMoves(const VisiblePosition& position, const Arrivals& arrivals) {
  const Cells start = ToCells(position);
  std::vector<Candidate> moves;
  for (int x = kFirstInner; x <= kLastInner; ++x)
    for (int y = kFirstInner; y <= kLastInner; ++y) {
      const int kind = position.At(x, y);
      if (kind < 1 || kind > kKinds) continue;
      Candidate m;
      m.from = Index(x, y);
      m.move.x = x;
      m.move.y = y;
      m.after = start;
      Swap(m.after, m.from);
      // The start may come from a saved game that is not resolved: the whole board, as the rules do.
      m.move.immediateScore = ResolveAll(m.after, &m.justEmptied);
      m.lastMove = EmptyInner(m.after) < arrivals.count;
      moves.push_back(m);
    }
  return moves;
}

// One sampled future of a candidate: the arrivals of sample `index`, then the best follow-up.
double SampleValue(const Candidate& m, const Arrivals& arrivals, uint64_t seed, int index, Work& work) {
  EngineRandom random(Mix(seed, static_cast<uint64_t>(index) + 1));
  Cells c = m.after;
  const int arrivalPoints = PlaceSample(c, arrivals, m.justEmptied, random);
  // The arrivals after the next move are unknown; assume as many as now.
  return kWeights.discount * (arrivalPoints + BestFollowUp(c, std::max(arrivals.count, 2), work));
}

// Work of one sample of one candidate, in evaluations: about tiles^2.
int64_t SampleCost(const Candidate& m) {
  int tiles = 0;
  for (const int i : kGeo.inner) tiles += m.after[static_cast<size_t>(i)] != 0 ? 1 : 0;
  return static_cast<int64_t>(tiles + 3) * (tiles + 4);
}

// Evaluations one millisecond buys on the reference machine.
constexpr int64_t kEvaluationsPerMs = 7000;
constexpr int kFirstRoundSamples = 4;

void Search(std::vector<Candidate>& moves, const Arrivals& arrivals, uint64_t seed, int budgetMs) {
  std::vector<Candidate*> alive;
  for (Candidate& m : moves) {
    if (m.lastMove) {
      m.move.value = m.move.immediateScore - kWeights.lostGame;
    } else {
      alive.push_back(&m);
    }
  }
  const int64_t budget = std::max<int64_t>(budgetMs, 0) * kEvaluationsPerMs;
  Work work;
  int samples = kFirstRoundSamples;
  for (int round = 1; !alive.empty(); ++round) {
    int64_t roundCost = 0;
    for (const Candidate* m : alive) roundCost += SampleCost(*m) * samples;
    // The first round always runs, with one sample when the budget is tiny.
    if (round == 1 && work.done + roundCost > budget)
      samples = 1;
    else if (round > 1 && work.done + roundCost > budget)
      break;
    for (Candidate* m : alive) {
      for (int s = m->samples; s < m->samples + samples; ++s) m->total += SampleValue(*m, arrivals, seed, s, work);
      m->samples += samples;
      m->round = round;
      m->move.value = m->move.immediateScore + m->Mean();
    }
    if (alive.size() == 1) break;
    std::stable_sort(alive.begin(), alive.end(),
                     [](const Candidate* a, const Candidate* b) { return a->move.value > b->move.value; });
    alive.resize((alive.size() + 1) / 2);
    samples *= 2;
  }
}

uint64_t PositionSeedV1(const VisiblePosition& position) {
  uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a
  auto add = [&hash](uint8_t byte) {
    hash ^= byte;
    hash *= 0x100000001B3ull;
  };
  for (const uint8_t cell : position.cells) add(cell);
  add(static_cast<uint8_t>(position.arriving));
  for (int i = 0; i < std::clamp(position.arriving, 0, 3); ++i) add(position.nextTiles[static_cast<size_t>(i)]);
  return hash;
}

}  // namespace

std::vector<EngineMove> RankMovesV1(const VisiblePosition& position, const EngineOptions& options) {
  const Arrivals arrivals = ArrivalsOf(position);
  std::vector<Candidate> moves = LegalMoves(position, arrivals);
  Search(moves, arrivals, Mix(PositionSeedV1(position), options.salt), options.budgetMs);
  // Survivors of later rounds first: their values rest on more samples.
  std::stable_sort(moves.begin(), moves.end(), [](const Candidate& a, const Candidate& b) {
    if (a.round != b.round) return a.round > b.round;
    return a.move.value > b.move.value;
  });
  std::vector<EngineMove> ranked;
  ranked.reserve(moves.size());
  for (const Candidate& m : moves) ranked.push_back(m.move);
  return ranked;
}

EngineMove BestMoveV1(const VisiblePosition& position, const EngineOptions& options) {
  const std::vector<EngineMove> ranked = RankMovesV1(position, options);
  return ranked.empty() ? EngineMove{} : ranked.front();
}

}  // namespace sim_v1
