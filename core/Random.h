// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one pseudo-random generator. It needs no platform, so the
// rules and the tools use it alone; seeding from the clock is in core/Timing.
//
// Every random choice of the game (transition noise, board generation, tile
// placement) draws from the global generator in a fixed order, and saved games
// store its state, so the arithmetic here is exact and must never change:
// state := state * 134775813 + 1 (mod 2^32); a draw in [0, n) is the upper
// 32 bits of the 64-bit product of the new state and n.
#pragma once

#include <cstdint>

namespace core {

// A generator value: copy it to replay the same draws.
class RandomGenerator {
 public:
  explicit constexpr RandomGenerator(uint32_t state = 0) : state_(state) {}

  // Advances the state and returns a number in [0, n); 0 when n is 0.
  constexpr uint32_t Next(uint32_t n) {
    state_ = state_ * 134775813u + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(state_) * n) >> 32);
  }
  [[nodiscard]] constexpr uint32_t State() const { return state_; }
  constexpr void SetState(uint32_t state) { state_ = state; }

 private:
  uint32_t state_;
};

// The program's generator; it starts at state 0 (the transition maps rely on that).
[[nodiscard]] RandomGenerator& Generator();

// A draw from the program's generator.
inline uint32_t Random(uint32_t n) { return Generator().Next(n); }

// Back to the start state: state 0.
void ResetRandom();

}  // namespace core
